/*
 * Sends the requests for two kinds of mail rule, signing and monitoring, through the same code.
 * Each kind is a constant record with its module number, element names and field table, and the
 * request functions take all that differs from it. Replies pass CheckRequestReply before anything
 * else is done with them.
 */
#include "admin/connection/RuleRequests.h"

#include "admin/connection/Connection.h"

namespace {
// Both kinds fill the same record members; only the element names differ.
FieldTable<MailRuleRecord> Fields(const char* id, const char* mailboxes, const char* a,
                                  const char* b) {
  using R = MailRuleRecord;
  return FieldTable<R>{RF(id, &R::id), RF("name", &R::name, R::kNameLen),
                       RF(mailboxes, &R::mailboxes), RF(a, &R::managersA),
                       RF(b, &R::managersB)};
}
}  // namespace

// Built at the first call and shared from then on, so the reference stays valid. The element names
// given to Fields repeat those above it and must be changed together.
const RuleKind& SignRuleKind() {
  static const RuleKind kind{133,
                             "signid",
                             "mailsign",
                             "needsign",
                             "remotemanager",
                             "localmanager",
                             {"send", "receive", "notify"},
                             {1, 0, 0},
                             Fields("signid", "needsign", "remotemanager", "localmanager")};
  return kind;
}

const RuleKind& MonitorRuleKind() {
  static const RuleKind kind{132,
                             "monitorid",
                             "monitor",
                             "monitored",
                             "sendmanager",
                             "recvmanager",
                             {"local", "remote", "chgsubject"},
                             {1, 1, 0},
                             Fields("monitorid", "monitored", "sendmanager", "recvmanager")};
  return kind;
}

ListOutcome GetMailRules(const RuleKind& kind, std::string& result,
                         std::vector<MailRuleRecord>& rows) {
  std::string text = SendCommand(kind.module, kRuleList);
  std::string ignored;
  const ReplyState state = CheckRequestReply(text, ignored);
  // Rows from an earlier call are dropped here, while result keeps the caller's value. Other
  // states, a refusal included, go on to ReadRecordList.
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(std::move(text), kind.listElement, result, rows, kind.fields, false);
}

ReplyState SendRuleRequest(const RuleKind& kind, int operation, const std::wstring& body,
                           std::string& result, std::string* reply) {
  std::string text = SendCommand(kind.module, operation, body);
  const ReplyState state = CheckRequestReply(text, result);
  // Moved only after the check has read it, and handed over whatever the state; reply may be null.
  if (reply) *reply = std::move(text);
  return state;
}

std::wstring RuleIdElement(const RuleKind& kind, std::uint64_t id) {
  // Widens the name char by char, which is right for ASCII names only. With "signid" and id 7 the
  // result is "<signid>7</signid>".
  const std::wstring tag(kind.idElement, kind.idElement + std::char_traits<char>::length(kind.idElement));
  return L"<" + tag + L">" + std::to_wstring(id) + L"</" + tag + L">";
}
