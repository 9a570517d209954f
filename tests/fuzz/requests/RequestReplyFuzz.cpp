// Replies to the request functions: the reply checks agree with each other on any bytes, and
// the list reader fills the records of the user, domain, group, mail queue and session lists
// within their field widths, with room reserved for the items read.
#include "admin/connection/Command.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/Records.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class R>
void CheckWidths(const R& rec, const FieldTable<R>& table) {
  for (const RecordField<R>& f : table.Fields())
    if (f.kind == FieldKind::Text && f.cap) Check((rec.*f.text).size() <= f.cap);
}

// One list through the generic reader into records, as the request functions read it.
template <class R>
void ReadAs(const std::string& reply, const char* list, bool required, const FieldTable<R>& table,
            int expectedUnlessRead, const std::string& refusal) {
  std::vector<R> out;
  std::string result;
  std::size_t count = 0;
  bool countBeforeItems = true;
  const int outcome = ReadListForm(
      reply, list, result,
      [&](const ItemChildren& item) {
        if (out.empty() && count) out.reserve(count);
        countBeforeItems = countBeforeItems && count <= kMaxReservedItems;
        R rec;
        ReadRecord(rec, table, item);
        CheckWidths(rec, table);
        out.push_back(std::move(rec));
      },
      required, &count);
  Check(outcome >= 0 && outcome <= 3);
  if (outcome == kListRefused) Check(result == refusal);
  Check(count <= kMaxReservedItems && countBeforeItems);
  if (outcome != kListRead)
    Check(out.empty());
  else
    Check(count == out.size());  // room for the items read, no more
  // Refusal, no reply and an unusable reply come out the same for every list.
  if (expectedUnlessRead >= 0)
    Check(outcome == expectedUnlessRead);
  else if (reply.find('\0') == std::string::npos)
    Check(outcome == kListRead || (required && outcome == kListMalformed));
  else
    // a NUL neither in an item nor between elements makes any list malformed, whether it must
    // be there or not; with the items holding one taken out the reply may be a refusal (its
    // text the reply check's, above)
    Check(outcome == kListRead || outcome == kListMalformed || outcome == kListRefused);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string reply(reinterpret_cast<const char*>(data), size);

  std::string refusal;
  const ReplyState state = CheckRequestReply(reply, refusal);
  std::string text;
  const int textForm = TextForm(reply, text);
  const int passFail = PassFailForm(reply);
  const int errorCode = ErrorCodeForm(reply, 7);
  switch (state) {
    case ReplyState::NoReply:
      Check(reply.empty() && textForm == 3 && passFail == 1 && errorCode == 1);
      break;
    case ReplyState::Unusable: Check(textForm == 1 && passFail == 1 && errorCode == 1); break;
    case ReplyState::NoResult:
      Check(HasReplyEnd(reply) && textForm == 1 && passFail == 1 && errorCode == 7);
      break;
    case ReplyState::Success:
      Check(textForm == 0 && passFail == 0 && errorCode == 0 && refusal.empty());
      break;
    case ReplyState::Refused:
      Check(refusal != "success" && textForm == 2 && text == refusal && passFail == 1);
      Check(errorCode == RefusalErrorCode(reply, 1));
      break;
  }

  // What every list reader must answer when the check already decides.
  int decided = -1;
  if (state == ReplyState::NoReply)
    decided = kListNoReply;
  else if (state == ReplyState::Unusable)
    decided = kListMalformed;
  else if (state == ReplyState::Refused)
    decided = kListRefused;
  // a NUL byte is judged by the list readers themselves (items holding one are left out, one
  // elsewhere makes the list malformed), not by the reply check
  if (reply.find('\0') != std::string::npos) decided = -1;

  {
    std::vector<UserRecord> users;
    std::string result;
    const int outcome = ReadUserListReply(reply, result, users);
    if (decided >= 0) Check(outcome == decided);
    if (outcome == kListRefused) Check(result == refusal);
    for (const UserRecord& u : users) {
      CheckWidths(u, UserFields());
      Check(u.password.size() <= UserRecord::kPasswordLen);
    }
  }
  ReadAs(reply, "domain", true, DomainFields(), decided, refusal);
  ReadAs(reply, "group", true, GroupFields(), decided, refusal);
  ReadAs(reply, "mailqueue", false, MailQueueFields(), decided, refusal);
  ReadAs(reply, "stat", false, SessionFields(), decided, refusal);
  return 0;
}
