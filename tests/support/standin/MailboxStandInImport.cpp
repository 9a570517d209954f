// The import commands for the stand-in mailbox server: the users of a directory path, the
// member texts of the "everyone" groups, and add-mailbox refusals with any error code.
#include "tests/support/standin/MailboxStandIn.h"

bool MailboxStandIn::HandleImport(const StandInRequest& r, StandInReply& reply) {
  const std::string& c = r.code;
  if (c == "10410" && m_addCode) {
    if (std::optional<int> code = m_addCode(r)) {
      reply = "<protocol>\r\n<result>failure</result>\r\n<errorcode>" + std::to_string(*code) +
              "</errorcode>\r\n</protocol>\r\n";
      return true;
    }
    return false;
  }
  if (c == "10419") {
    if (m_directoryResult != 0) {
      reply = StandInRefusalReply("failure", m_directoryResult);
      return true;
    }
    reply = StandInSuccessReply(StandInListElement("ntuser", m_directory));
    return true;
  }
  if (c == "11919") {
    m_memberTexts[r.Value("name") + "@" + r.Value("domain")].push_back(r.Value("members"));
    reply = StandInSuccessReply();
    return true;
  }
  return false;
}
