// The contact import's requests: one add per contact, on the active connection.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/groups/ContactImport.h"

bool AddContact(const ContactRecord& rec) {
  std::wstring item;
  if (!BuildContactItem(rec, item)) return false;
  const std::string reply = SendCommand(129, 10, L"<account>" + item + L"</account>\r\n", 120);
  std::string result;
  // a reply without a result is no acceptance here
  return CheckRequestReply(reply, result) == ReplyState::Success;
}

std::vector<ContactRecord> RunImport(const std::vector<ContactRecord>& contacts) {
  std::vector<ContactRecord> accepted;
  for (const ContactRecord& c : contacts)
    if (AddContact(c)) accepted.push_back(c);
  return accepted;
}
