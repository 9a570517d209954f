#include "admin/connection/Pop3Requests.h"

#include <cstring>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kPop3Module = 112;
constexpr std::size_t kParseFieldChars = 11;
}  // namespace

const FieldTable<Pop3AccountRecord>& Pop3AccountFields() {
  using R = Pop3AccountRecord;
  static const FieldTable<R> table{RF("pop3id", &R::pop3id),
                                   RF("host", &R::host, R::kTextLen),
                                   RF("port", &R::port),
                                   RF("username", &R::username, R::kTextLen),
                                   RF("enable", &R::enable),
                                   RF("deliverytype", &R::deliverytype),
                                   RF("deliveryaddr", &R::deliveryaddr, R::kTextLen)};
  return table;
}

int Pop3SizeDigits(int unit) { return unit == kUnitKB ? 6 : unit == kUnitB ? 9 : 3; }

Pop3Account NewPop3Account() {
  Pop3Account a;
  a.enable = true;
  a.deliverytype = L"0";
  a.port = L"110";
  a.maxsize = L"0";
  a.maxtotal = L"0";
  return a;
}

std::uint32_t Pop3MaxSizeBytes(const std::wstring& text, int unit) {
  const std::uint32_t v = static_cast<std::uint32_t>(ParseInt64(text));
  if (unit == kUnitMB) return v * 1048576u;
  if (unit == kUnitKB) return v * 1024u;
  return v;
}

void Pop3SplitMaxSize(std::uint32_t bytes, std::wstring& text, int& unit) {
  if (bytes == 0) {
    unit = kUnitMB;
  } else if (bytes % 1048576u == 0) {
    unit = kUnitMB;
    bytes /= 1048576u;
  } else if (bytes % 1024u == 0) {
    unit = kUnitKB;
    bytes /= 1024u;
  } else {
    unit = kUnitB;
  }
  text = std::to_wstring(bytes);
}

std::string EncodePop3Password(const std::wstring& password, const std::wstring& username) {
  if (password.empty()) return {};
  return EncodeAesField(BstrToString(username), EncodeBase64Value(BstrToString(password)));
}

std::wstring DecodePop3Password(const std::string& value, const std::wstring& username) {
  const std::string plain = DecodeAesField(BstrToString(username), value);
  return Utf8ToWide(DecodeBase64ValueToString(plain));
}

std::wstring Pop3Body(const Pop3Account& a, bool modify) {
  std::wstring b;
  if (modify) b += ElementLine(L"pop3id", a.pop3id);
  b += ElementLine(L"host", a.host);
  b += ElementLine(L"port", a.port);
  b += ElementLine(L"username", a.username);
  b += ElementLine(L"password", Utf8ToWide(EncodePop3Password(a.password, a.username)));
  b += ElementLine(L"timeout", a.timeout);
  b += ElementLine(L"maxsize", Pop3MaxSizeBytes(a.maxsize, a.sizeUnit));
  b += ElementLine(L"maxtotal", a.maxtotal);
  b += SwitchLine(L"deliverytype", a.deliverytype == L"1");
  b += ElementLine(L"deliveryaddr", a.deliveryaddr);
  b += ElementLine(L"errordeal", a.errordeal);
  b += ElementLine(L"errordeliveryaddr", a.errordeliveryaddr);
  b += SwitchLine(L"savecopy", a.savecopy);
  b += ElementLine(L"savedays", a.savedays);
  b += SwitchLine(L"enable", a.enable);
  b += SwitchLine(L"autoreplace", a.autoreplace);
  b += SwitchLine(L"usessl", a.usessl);
  b += ElementLine(L"parsefield", a.parsefield);
  b += ElementLine(L"userfield", a.userfield);
  return b;
}

void LoadPop3Reply(const std::string& reply, Pop3Account& a) {
  CXmlDB x;
  x.SetDoc(std::string_view(reply));
  if (!x.FindElem("protocol") || !x.IntoElem()) return;
  bool havePassword = false;
  std::string password;
  while (x.FindElem()) {
    const std::string tag = x.GetTagName();
    const std::string data = x.GetData();
    const std::wstring text = Utf8ToWide(data);
    std::wstring* field = tag == "host"                ? &a.host
                          : tag == "port"              ? &a.port
                          : tag == "timeout"           ? &a.timeout
                          : tag == "username"          ? &a.username
                          : tag == "maxtotal"          ? &a.maxtotal
                          : tag == "deliverytype"      ? &a.deliverytype
                          : tag == "deliveryaddr"      ? &a.deliveryaddr
                          : tag == "errordeal"         ? &a.errordeal
                          : tag == "errordeliveryaddr" ? &a.errordeliveryaddr
                          : tag == "userfield"         ? &a.userfield
                                                       : nullptr;
    if (field)
      *field = text;
    else if (tag == "pop3id")
      a.pop3id = ParseUInt32(std::string_view(data));
    else if (tag == "password")
      havePassword = true, password = data;
    else if (tag == "maxsize")
      Pop3SplitMaxSize(ParseUInt32(std::string_view(data)), a.maxsize, a.sizeUnit);
    else if (tag == "enable")
      a.enable = data == "1";
    else if (tag == "savecopy")
      a.savecopy = data == "1";
    else if (tag == "savedays") {
      if (!text.empty()) a.savedays = text;
    } else if (tag == "autoreplace")
      a.autoreplace = ReadDecimal32(data) != 0;
    else if (tag == "usessl")
      a.usessl = ReadDecimal32(data) != 0;
    else if (tag == "parsefield")
      a.parsefield = text.substr(0, kParseFieldChars);
  }
  // deciphered once the whole reply is read: the key is the user name
  if (havePassword) a.password = DecodePop3Password(password, a.username);
}

bool Pop3ExportText(const std::string& listReply, std::string& out) {
  out.clear();
  if (listReply.empty()) return false;
  // an account holding a NUL is left out of the file (and noted), not every one after it
  std::string prepared = listReply;
  return PrepareListReply(prepared) && FindReplyElement(prepared, "pop3", out, true);
}

std::vector<std::wstring> Pop3ImportBodies(const std::string& fileText) {
  std::vector<std::wstring> bodies;
  if (fileText.empty()) return bodies;
  CXmlDB x;
  x.SetDoc(std::string_view(fileText));
  if (!x.FindElem("pop3") || !x.IntoElem()) return bodies;
  static const char* const kEnvelope[] = {"protocol", "command", "session", "result"};
  while (x.FindElem("item")) {
    std::wstring body;
    if (x.IntoElem()) {
      while (x.FindElem()) {
        const std::string tag = x.GetTagName();
        bool envelope = false;
        for (const char* e : kEnvelope) envelope = envelope || tag == e;
        // an element holding elements is not a value: it would carry its markup along
        bool nested = false;
        if (x.IntoElem()) {
          nested = x.FindElem();
          x.OutOfElem();
        }
        if (envelope || nested) continue;
        // built in place: an import of thousands of accounts has tens of thousands of values
        const std::wstring wideTag = Utf8ToWide(tag);
        body += L'<';
        body += wideTag;
        body += L'>';
        body += XmlEscape(Utf8ToWide(x.GetData()));
        body += L"</";
        body += wideTag;
        body += L">\r\n";
      }
      x.OutOfElem();
    }
    if (!body.empty()) bodies.push_back(std::move(body));
  }
  return bodies;
}

ListOutcome GetPop3Accounts(std::string& result, std::vector<Pop3AccountRecord>& rows,
                            std::string& reply) {
  reply = SendCommand(kPop3Module, 15, {}, kDefaultReceiveTimeout);
  if (reply.find('\0') == std::string::npos) {
    // without a NUL the list reader's own checks are the reply check's: one parse does
    const ListOutcome read =
        ReadRecordList(reply, "pop3", result, rows, Pop3AccountFields(), false);
    return read == kListMalformed ? kListNoReply : read;
  }
  std::string ignored;
  const ReplyState state = CheckRequestReply(reply, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(reply, "pop3", result, rows, Pop3AccountFields(), false);
}

namespace {
TextOutcome Pop3Form(const std::string& reply, std::string& result, TextOutcome noResult) {
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kTextNoReply;
    case ReplyState::NoResult: return noResult;
    case ReplyState::Success: return kTextSuccess;
    case ReplyState::Refused: break;
  }
  return kTextRefused;
}
}  // namespace

TextOutcome AddPop3Account(std::string& result, const std::wstring& body) {
  return Pop3Form(SendCommand(kPop3Module, 10, body), result, kTextSuccess);
}

TextOutcome ModifyPop3Account(std::string& result, const std::wstring& body) {
  return Pop3Form(SendCommand(kPop3Module, 12, body), result, kTextUnusable);
}

TextOutcome DeletePop3Accounts(std::string& result, const std::vector<std::uint32_t>& ids) {
  std::wstring body;
  for (std::uint32_t id : ids) body += L"<pop3id>" + std::to_wstring(id) + L"</pop3id>";
  return Pop3Form(SendCommand(kPop3Module, 11, body), result, kTextUnusable);
}

ReadOutcome ReadPop3Account(std::string& result, std::uint32_t id, std::string& reply) {
  reply = SendCommand(kPop3Module, 13, L"<pop3id>" + std::to_wstring(id) + L"</pop3id>");
  return RecordReplyForm(reply, result);
}
