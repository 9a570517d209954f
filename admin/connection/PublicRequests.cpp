#include "admin/connection/PublicRequests.h"

#include "admin/connection/Connection.h"
#include "admin/connection/Records.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

#include <array>
#include <string_view>

namespace {

constexpr int kPubMailboxModule = 130;
constexpr int kContactModule = 129;

PublicOutcome FromList(ListOutcome outcome) {
  switch (outcome) {
    case kListRead: return kPublicDone;
    case kListRefused: return kPublicRefused;
    default: return kPublicNoResponse;
  }
}

void AppendBare(std::wstring& out, std::wstring_view tag, const std::wstring& value) {
  out += L'<';
  out += tag;
  out += L'>';
  out += XmlEscape(value);
  out += L"</";
  out += tag;
  out += L'>';
}

void AppendNumber(std::wstring& out, std::wstring_view tag, std::uint64_t value) {
  AppendBare(out, tag, std::to_wstring(value));
}

std::wstring Cut(std::wstring text, std::size_t len) {
  if (text.size() > len) text.resize(len);
  return text;
}

// The contact texts by element name, with their lengths.
struct ContactText {
  std::string_view name;
  std::wstring ContactRecord::*member;
  std::size_t len;
};

const auto& ContactTexts() {
  static const std::array table{
#define VELMORA_CONTACT_ENTRY(n, len) ContactText{#n, &ContactRecord::n, len},
      VELMORA_CONTACT_TEXTS(VELMORA_CONTACT_ENTRY)
#undef VELMORA_CONTACT_ENTRY
  };
  return table;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void StoreContactChild(ContactRecord& rec, std::string_view tag, std::string_view utf8) {
  if (SameIgnoringAsciiCase(tag, "type")) {
    rec.type = ReadDecimal32(utf8);
    return;
  }
  for (const ContactText& t : ContactTexts())
    if (SameIgnoringAsciiCase(tag, t.name)) {
      rec.*t.member = Cut(Utf8ToWide(utf8.data(), int(utf8.size())), t.len);
      return;
    }
}

}  // namespace

PublicOutcome JudgePublicReply(const std::string& reply, std::string& resultText) {
  switch (CheckRequestReply(reply, resultText)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kPublicNoResponse;
    case ReplyState::Refused: return kPublicRefused;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  return kPublicDone;
}

// ---------------------------------------------------------------------------
// Public mail folders
// ---------------------------------------------------------------------------

std::wstring MakePubMailboxCommand(int operation, const std::wstring& body) {
  const bool withBody = operation == 10 || operation == 11 || operation == 12;
  return MakeCommand(kPubMailboxModule, operation, withBody ? body : std::wstring());
}

void WritePubMailboxItem(std::wstring& out, const PubMailboxRecord& rec) {
  out += L"<item>";
  AppendBare(out, L"name", rec.name);
  AppendNumber(out, L"maxcount", rec.maxcount);
  AppendNumber(out, L"maxsize", rec.maxsize);
  AppendBare(out, L"readlist", rec.readlist);
  AppendBare(out, L"writelist", rec.writelist);
  AppendBare(out, L"allowlist", rec.allowlist);
  out += L"</item>";
}

void ReadPubMailboxFields(const ItemChildren& children, PubMailboxRecord& rec) {
  for (const auto& [tag, data] : children) {
    if (tag == "name")
      rec.name = ReplyText(data);
    else if (tag == "maxcount")
      rec.maxcount = static_cast<std::uint32_t>(ReadDecimal32(data));
    else if (tag == "maxsize")
      rec.maxsize = static_cast<std::uint64_t>(ReadDecimal64(data));
    else if (tag == "readlist")
      rec.readlist = ReplyText(data);
    else if (tag == "writelist")
      rec.writelist = ReplyText(data);
    else if (tag == "allowlist")
      rec.allowlist = ReplyText(data);
  }
}

std::wstring ShownFolderName(const std::wstring& wireName) {
  return AnsiToWide(ImapUtf7ToAnsi(WideToAnsi(wireName)));
}

std::wstring WireFolderName(const std::wstring& shownName) {
  return AnsiToWide(AnsiToImapUtf7(WideToAnsi(shownName)));
}

PublicOutcome ReadPubMailboxReply(std::string reply, std::string& result,
                                  const std::function<void(const ItemChildren&)>& onItem) {
  return FromList(ReadListForm(std::move(reply), "pubmailbox", result, onItem, false));
}

PublicOutcome GetPubMailboxList(std::string& result,
                                const std::function<void(const ItemChildren&)>& onItem) {
  return ReadPubMailboxReply(SendRequest(MakePubMailboxCommand(15), nullptr, kDefaultReceiveTimeout),
                             result, onItem);
}

PublicOutcome AddPubMailbox(std::string& result, const PubMailboxRecord& rec) {
  std::wstring body;
  WritePubMailboxItem(body, rec);
  return JudgePublicReply(
      SendRequest(MakePubMailboxCommand(10, body), nullptr, kDefaultReceiveTimeout), result);
}

PublicOutcome ModifyPubMailbox(std::string& result, const PubMailboxRecord& rec) {
  std::wstring body;
  WritePubMailboxItem(body, rec);
  return JudgePublicReply(
      SendRequest(MakePubMailboxCommand(12, body), nullptr, kDefaultReceiveTimeout), result);
}

std::wstring PubMailboxDeleteBody(const std::vector<std::wstring>& wireNames) {
  std::wstring body;
  for (const std::wstring& n : wireNames) AppendBare(body, L"name", n);
  return body;
}

PublicOutcome DeletePubMailboxes(std::string& result, const std::vector<std::wstring>& wireNames) {
  return JudgePublicReply(SendRequest(MakePubMailboxCommand(11, PubMailboxDeleteBody(wireNames)),
                                      nullptr, kDefaultReceiveTimeout),
                          result);
}

// ---------------------------------------------------------------------------
// Public contacts
// ---------------------------------------------------------------------------

std::wstring MakeContactCommand(int operation, const std::wstring& body) {
  if (operation == 10 || operation == 12)
    return MakeCommand(kContactModule, operation, L"<account>" + body + L"</account>\r\n");
  return MakeCommand(kContactModule, operation, operation == 11 ? body : std::wstring());
}

bool WriteContactItem(std::wstring& out, const ContactRecord& rec) {
  if (rec.cn.empty()) return false;
  out += L"<item>";
  AppendBare(out, L"dn", rec.dn);
  out += rec.type == kOutsideContact ? L"<type>1</type>" : L"<type>0</type>";
  AppendBare(out, L"uid", rec.uid);
  AppendBare(out, L"cn", rec.cn);
  for (const auto& [tag, member] : kContactAttributes)
    if (!(rec.*member).empty()) AppendBare(out, tag, rec.*member);
  out += L"</item>";
  return true;
}

bool ReadContactItem(const std::string& itemMarkup, ContactRecord& rec) {
  rec.Clear();
  CXmlDB x;
  x.SetDoc(std::string_view(itemMarkup));
  if (!x.FindElem("item")) return false;
  if (x.IntoElem()) {
    while (x.FindElem()) {
      const std::string tag = x.GetTagName();
      const std::string data = x.GetData();
      StoreContactChild(rec, tag, data);
    }
  }
  return !rec.cn.empty();
}

bool ReadContactFields(const ItemChildren& children, ContactRecord& rec) {
  rec.Clear();
  for (const auto& [tag, data] : children) StoreContactChild(rec, tag, data);
  return !rec.cn.empty();
}

PublicOutcome ReadContactListReply(std::string reply, std::string& result,
                                   const std::function<void(ContactRecord&&)>& onContact) {
  ContactRecord rec;
  const ListOutcome outcome = ReadListGroups(
      std::move(reply), {"account", "sysaccount"}, result,
      [&](size_t list, const ItemChildren& children) {
        if (!ReadContactFields(children, rec)) return;
        rec.type = list == 0 ? kOutsideContact : kMailboxContact;
        if (onContact) onContact(std::move(rec));
      });
  return FromList(outcome);
}

PublicOutcome GetContactList(std::string& result,
                             const std::function<void(ContactRecord&&)>& onContact) {
  return ReadContactListReply(
      SendRequest(MakeContactCommand(15), nullptr, kDefaultReceiveTimeout), result, onContact);
}

PublicOutcome AddContact(std::string& result, ContactRecord& rec) {
  std::wstring item;
  if (!WriteContactItem(item, rec)) return kPublicNotSent;
  const std::string reply =
      SendRequest(MakeContactCommand(10, item), nullptr, kDefaultReceiveTimeout);
  const PublicOutcome outcome = JudgePublicReply(reply, result);
  if (outcome != kPublicDone) return outcome;
  std::string dn;
  rec.dn = FindReplyElement(reply, "dn", dn) ? Cut(Utf8ToWide(dn), ContactRecord::dnLen)
                                             : std::wstring();
  return outcome;
}

PublicOutcome ModifyContact(std::string& result, const ContactRecord& rec) {
  std::wstring item;
  if (!WriteContactItem(item, rec)) return kPublicNotSent;
  return JudgePublicReply(
      SendRequest(MakeContactCommand(12, item), nullptr, kDefaultReceiveTimeout), result);
}

std::wstring ContactDeleteBody(const std::vector<std::wstring>& dns) {
  std::wstring body;
  for (const std::wstring& dn : dns) AppendBare(body, L"dn", dn);
  return body;
}

PublicOutcome DeleteContacts(std::string& result, const std::vector<std::wstring>& dns) {
  return JudgePublicReply(
      SendRequest(MakeContactCommand(11, ContactDeleteBody(dns)), nullptr, kDefaultReceiveTimeout),
      result);
}
