// The statistics commands of the demo: the data folder keeps no traffic counters, so every
// service counts zero, the chart has no bars, each mailbox of a domain is listed with zero
// traffic and a mailbox's detail lists are empty.
#include "tests/support/demo/DemoReplies.h"

#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "tests/support/demo/DemoStatements.h"

namespace {

using namespace demo;
using storesql::DomainValue;

std::string MailboxStatistics(const StandInRequest& r) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::string xml;
  if (!DemoListXml(kTableMailUser, "name,domain", "domain=?",
                   {DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, "name", xml))
    return DemoRefusal();
  return ListReply("stat", xml);
}

}  // namespace

void AddDemoMonitoringCommands(DemoCommands& commands) {
  commands["12115"] = [](const StandInRequest&) { return StandInSuccessReply("<stat></stat>\r\n"); };
  commands["12113"] = [](const StandInRequest&) { return StandInSuccessReply("<stat></stat>\r\n"); };
  commands["13713"] = MailboxStatistics;
  commands["13718"] = [](const StandInRequest&) {
    return StandInSuccessReply("<visit></visit>\r\n<send></send>\r\n<recv></recv>\r\n");
  };
}
