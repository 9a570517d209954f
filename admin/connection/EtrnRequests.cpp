#include "admin/connection/EtrnRequests.h"

#include <cctype>

#include "admin/connection/Connection.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"

namespace {
constexpr int kModuleEtrn = 113;

bool StartsNoCase(const std::string& s, const char* mark) {
  size_t n = std::char_traits<char>::length(mark);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != mark[i]) return false;
  return true;
}

std::wstring IdElement(std::uint32_t id) {
  return L"<etrnid>" + std::to_wstring(id) + L"</etrnid>";
}

TextOutcome ChangeForm(const std::string& reply, std::string& result) {
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kTextNoReply;
    case ReplyState::Refused: return kTextRefused;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  return kTextSuccess;
}
}  // namespace

const FieldTable<EtrnHostRecord>& EtrnHostFields() {
  using R = EtrnHostRecord;
  static const FieldTable<R> table{RF("etrnid", &R::etrnid),
                                   RF("domain", &R::domain, R::kDomainLen),
                                   RF("host", &R::host, R::kHostLen), RF("enable", &R::enable),
                                   RF("description", &R::description, R::kDescriptionLen)};
  return table;
}

bool EtrnEntryBody(const EtrnEntry& e, std::wstring& body) {
  std::wstring password;
  if (!e.password.empty()) {
    // "{aes}" of the "{BASE64}" form of the UTF-8 text, keyed by the UTF-8 user name
    const std::string base64 = EncodeBase64Value(WideToUtf8(e.password));
    const std::string aes = EncodeAesField(WideToUtf8(e.user), base64);
    if (aes == base64 || !StartsNoCase(aes, "{aes}")) return false;
    password = Utf8ToWide(aes);
  } else if (!e.keptPassword.empty()) {
    password = Utf8ToWide(e.keptPassword);
  }
  body = ElementLine(L"domain", e.domain) + ElementLine(L"host", e.host) +
         ElementLine(L"description", e.description) + ElementLine(L"timeout", e.timeout) +
         SwitchLine(L"enable", e.enable) + SwitchLine(L"isauth", e.isauth) +
         ElementLine(L"authuser", e.user) + L"<authpwd>" + password + L"</authpwd>\r\n";
  return true;
}

bool EtrnModifyBody(const EtrnEntry& e, std::wstring& body) {
  std::wstring entry;
  if (!EtrnEntryBody(e, entry)) return false;
  body = ElementLine(L"etrnid", e.etrnid) + entry;  // a line of its own, unlike read and delete
  return true;
}

void ReadEtrnEntry(const ReplyItem& children, EtrnEntry& e) {
  std::string stored;
  bool hasPassword = false;
  for (const auto& [tag, data] : children) {
    if (tag == "etrnid")
      e.etrnid = ParseUInt32(data);
    else if (tag == "domain")
      e.domain = ReplyText(data);
    else if (tag == "host")
      e.host = ReplyText(data);
    else if (tag == "description")
      e.description = ReplyText(data);
    else if (tag == "timeout")
      e.timeout = ReplyText(data);
    else if (tag == "authuser")
      e.user = ReplyText(data);
    else if (tag == "authpwd") {
      stored = data;
      hasPassword = true;
    } else if (tag == "enable")
      e.enable = data == "1";
    else if (tag == "isauth")
      e.isauth = data == "1";
  }
  if (!hasPassword) return;
  // decoded last, under the user name read with it; a value that does not decipher is kept
  // as it came and the box stays empty
  e.password.clear();
  e.keptPassword.clear();
  std::string v = stored;
  if (StartsNoCase(v, "{aes}")) {
    std::string plain = DecodeAesField(WideToUtf8(e.user), v);
    if (plain == v) {
      e.keptPassword = stored;
      return;
    }
    v = std::move(plain);
  }
  e.password = Utf8ToWide(DecodeBase64ValueToString(v));
}

ListOutcome GetEtrnHosts(std::string& result, std::vector<EtrnHostRecord>& rows) {
  std::string reply = SendCommand(kModuleEtrn, 15, {}, kDefaultReceiveTimeout);
  std::string ignored;
  const ReplyState state = CheckRequestReply(reply, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(std::move(reply), "etrn", result, rows, EtrnHostFields(), false);
}

TextOutcome AddEtrnHost(std::string& result, const std::wstring& body) {
  return ChangeForm(SendCommand(kModuleEtrn, 10, body), result);
}

TextOutcome ModifyEtrnHost(std::string& result, const std::wstring& body) {
  return ChangeForm(SendCommand(kModuleEtrn, 12, body), result);
}

TextOutcome DeleteEtrnHosts(std::string& result, const std::vector<std::uint32_t>& ids) {
  std::wstring body;
  for (std::uint32_t id : ids) body += IdElement(id);
  return ChangeForm(SendCommand(kModuleEtrn, 11, body), result);
}

ReadOutcome ReadEtrnHost(std::string& result, std::uint32_t id, ReplyItem& children) {
  return ProtocolChildrenForm(SendCommand(kModuleEtrn, 13, IdElement(id)), result, children);
}
