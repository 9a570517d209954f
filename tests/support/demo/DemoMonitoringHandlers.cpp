// The monitoring commands of the demo: the mail queue (120), the sessions (138), the 14 logs
// (117), the service statistics and traffic chart (121), the per-mailbox statistics (137),
// the quarantine list and spam statistics (140, 13915) and the system information (19615).
// The queue, sessions, logs, quarantine and counters are records of the demo table; the
// demo writes a small set of them, marked as demo data, when it first starts on a folder.
// The stand-ins of these areas answer over the records.
#include "tests/support/demo/DemoReplies.h"

#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "platform/system/Clock.h"
#include "tests/support/antispam/QuarantineStandIn.h"
#include "tests/support/demo/DemoState.h"
#include "tests/support/demo/DemoStatements.h"
#include "tests/support/standin/LogStandIn.h"
#include "tests/support/standin/MailboxStatStandIn.h"
#include "tests/support/standin/MonitorStandIn.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <fstream>
#include <map>

namespace {

using namespace demo;
using storesql::DomainValue;
using storesql::ParseDecimal;

// Put into queued messages, session infos, log lines and quarantined messages, so a record can be
// recognised as demo content wherever it is displayed.
const char kDemoMark[] = "demo data";

// Formats in the local time zone. The result has to fit 32 bytes with its terminator, because
// strftime leaves the buffer unspecified when it does not; the longest format used here gives 19
// characters.
std::string Day(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The mailboxes of the store, as "name" and "domain" ("" for the primary domain).
DbRowList Mailboxes() {
  // A store that is not open gives an empty list, the same result as a store without mailboxes, so
  // callers cannot tell the two apart.
  StoreConnection c(kTableMailUser);
  DbRowList rows;
  if (c.Db() && c.Db()->IsOpen())
    c.Db()->QueryParams("SELECT " + c.Name("name") + "," + c.Name("domain") + " FROM " +
                            c.Table(kTableMailUser) + " ORDER BY " + c.Name("name"),
                        {}, rows);
  return rows;
}

std::string AddressOfRow(const DbRow& row) {
  const std::string domain = storesql::Column(row, "domain");
  return storesql::Column(row, "name") + "@" +
         (domain.empty() || domain == "*" ? GetPrimaryDomainName() : domain);
}

// ---- the mail queue and sessions ------------------------------------------------------------

DemoRecords SeedQueue() {
  // Times are stored as absolute seconds computed back from the moment of seeding, so the messages
  // grow older as the demo folder is kept.
  const std::time_t now = platform::WallClockNow();
  // Without a configured primary domain the addresses fall back to example.com, so that none of
  // them ends in a bare "@".
  const std::string primary = GetPrimaryDomainName().empty() ? "example.com" : GetPrimaryDomainName();
  struct Seed {
    const char *id, *from, *to, *subject, *result, *info;
    // The age is in seconds before now and drives both stored times: an age of 1800 gives a
    // message created 30 minutes ago with a retry time 15 minutes ago.
    int flag, size, age;
  } seeds[] = {
      {"D0000001", "newsletter@lists.example.net", "postmaster", "Demo data: weekly newsletter",
       "451", "greylisted, will retry", 0, 18432, 1800},
      {"D0000002", "postmaster", "partner@remote.example.org", "Demo data: quarterly report",
       "421", "remote host busy", 1, 245760, 5400},
      {"D0000003", "billing@shop.example.com", "postmaster", "Demo data: your invoice",
       "", "waiting for delivery", 0, 9216, 300},
      {"D0000004", "postmaster", "unknown@nowhere.example", "Demo data: meeting notes", "550",
       "no such domain", 4, 4096, 86400},
  };
  DemoRecords out;
  for (const Seed& s : seeds) {
    // Completes the bare word "postmaster" with the primary domain and leaves full addresses as
    // they are, since the seed table is written before that domain is known.
    auto who = [&](const char* a) {
      return std::string(a) == "postmaster" ? "postmaster@" + primary : std::string(a);
    };
    const std::string from = who(s.from), to = who(s.to);
    // The headers and the body are separated by an empty CRLF line, so the content reads as a
    // complete mail message.
    const std::string content = "From: <" + from + ">\r\nTo: <" + to + ">\r\nSubject: " +
                                s.subject + "\r\nX-Demo: " + kDemoMark + "\r\n\r\nThis message is " +
                                kDemoMark + " written by admin-demo-server.\r\n";
    out.push_back({{"mailid", s.id},
                   {"createtime", std::to_string(now - s.age)},
                   {"retrytime", std::to_string(now - s.age / 2)},
                   {"mailsize", std::to_string(s.size)},
                   {"mailfrom", from},
                   {"rcptto", to},
                   {"flag", std::to_string(s.flag)},
                   {"authuser", s.flag == 1 ? from : ""},
                   {"clientip", s.flag == 1 ? "192.0.2.10" : "198.51.100.25"},
                   {"content", content},
                   {"rcpt.rcptto", to},
                   {"rcpt.result", s.result},
                   {"rcpt.info", s.info}});
  }
  return out;
}

DemoRecords SeedSessions() {
  // As with the queue, session times are counted back from the moment of seeding and then stay
  // fixed in the record.
  const std::time_t now = platform::WallClockNow();
  const std::string primary = GetPrimaryDomainName().empty() ? "example.com" : GetPrimaryDomainName();
  struct Seed {
    const char *uid, *service, *ip, *user;
    int secure, port, age;
  } seeds[] = {
      {"S1", "imap4ssl", "192.0.2.10", "postmaster", 1, 51022, 1200},
      {"S2", "smtpmsa", "192.0.2.11", "postmaster", 1, 50214, 40},
      {"S3", "pop3", "198.51.100.25", "", 0, 40112, 15},
      {"S4", "webmail", "203.0.113.8", "postmaster", 1, 443, 600},
  };
  DemoRecords out;
  // Incremented before use, so the four sessions get the thread ids 4101 to 4104.
  int thread = 4100;
  for (const Seed& s : seeds) {
    // The test looks at the first character, so the pop3 session with an empty user stays without
    // one instead of becoming "@" plus the domain.
    const std::string user = *s.user ? std::string(s.user) + "@" + primary : "";
    // One age feeds three fields. For S1 with 1200 seconds, time lies 1200 seconds back, lasttime
    // 300 seconds back, and keep is 1200.
    out.push_back({{"uid", s.uid},
                   {"time", std::to_string(now - s.age)},
                   {"lasttime", std::to_string(now - s.age / 4)},
                   {"service", s.service},
                   {"secure", std::to_string(s.secure)},
                   {"threadid", std::to_string(++thread)},
                   {"ip", s.ip},
                   {"ipgeo", "documentation range"},
                   {"port", std::to_string(s.port)},
                   {"keep", std::to_string(s.age)},
                   {"user", user},
                   {"info", std::string(kDemoMark) + ": " + s.service + " session"}});
  }
  return out;
}

// Narrows to 32 bits, which suits sizes, flags, ports and ids. The time fields do not go through
// here but take the ParseDecimal result directly.
int32_t Int(const DemoRecord& r, const char* name) {
  return static_cast<int32_t>(ParseDecimal(DemoField(r, name)));
}

std::string Monitor(const StandInRequest& r) {
  // The command's first three digits choose the area: 138 means sessions, and the other codes
  // registered for this handler belong to the queue. Just one of the model's two lists is filled
  // per request.
  const bool sessions = r.code.compare(0, 3, "138") == 0;
  const char* area = sessions ? "sessions" : "queue";
  // Kept unchanged until the end, where it is compared with the records rebuilt from the model.
  const DemoRecords before = DemoLoadOrSeed(area, sessions ? SeedSessions : SeedQueue);
  MonitorStandIn model;
  for (const DemoRecord& rec : before) {
    if (sessions) {
      StandInSession s;
      s.uid = DemoField(rec, "uid");
      s.time = ParseDecimal(DemoField(rec, "time"));
      s.lasttime = ParseDecimal(DemoField(rec, "lasttime"));
      s.service = DemoField(rec, "service");
      s.secure = Int(rec, "secure");
      s.threadid = Int(rec, "threadid");
      s.ip = DemoField(rec, "ip");
      s.ipgeo = DemoField(rec, "ipgeo");
      s.port = Int(rec, "port");
      s.keep = Int(rec, "keep");
      s.user = DemoField(rec, "user");
      s.info = DemoField(rec, "info");
      model.sessions.push_back(s);
      // Session records have no recipients and must not fall through into the queue conversion
      // below.
      continue;
    }
    StandInQueueMessage m;
    m.mailid = DemoField(rec, "mailid");
    m.createtime = ParseDecimal(DemoField(rec, "createtime"));
    m.retrytime = ParseDecimal(DemoField(rec, "retrytime"));
    m.mailsize = Int(rec, "mailsize");
    m.mailfrom = DemoField(rec, "mailfrom");
    m.rcptto = DemoField(rec, "rcptto");
    m.flag = Int(rec, "flag");
    m.authuser = DemoField(rec, "authuser");
    m.clientip = DemoField(rec, "clientip");
    m.content = DemoField(rec, "content");
    // Collects repeated recipient triples from the flat field list. With two recipients the second
    // rcpt.rcptto sits three fields after the first. The bound i + 2 keeps a triple cut off at the
    // end of the record from being read past its last field.
    for (size_t i = 0; i < rec.size(); ++i)
      if (rec[i].first == "rcpt.rcptto" && i + 2 < rec.size())
        m.recipients.push_back(
            {{"rcptto", rec[i].second}, {"result", rec[i + 1].second}, {"info", rec[i + 2].second}});
    model.queue.push_back(m);
  }
  // The list shows the webmail sessions when asked for them, the others otherwise.
  if (r.code == "13813") {
    // A value other than "1", including a missing one if that reads as empty, selects the sessions
    // that are not webmail.
    const bool webmail = r.Value("webmail") == "1";
    // Drops the sessions whose kind differs from the one asked for. On the seeded data "1" leaves
    // S4, and other values leave S1, S2 and S3. The prefix test ignores case and also accepts
    // longer service names that start with "webmail".
    std::erase_if(model.sessions, [&](const StandInSession& s) {
      return (Lower(s.service).rfind("webmail", 0) == 0) != webmail;
    });
    // Returns before the write-back on purpose: the model has just lost the sessions that were
    // filtered out, and saving it would delete them from the demo table.
    return model.Handle(r).text;
  }
  // The request has to be handled before the records are rebuilt, because handling it may change
  // the lists in the model.
  const std::string reply = model.Handle(r).text;
  DemoRecords out;
  for (const StandInSession& s : model.sessions) out.push_back(MonitorStandIn::SessionFields(s));
  for (const StandInQueueMessage& m : model.queue) {
    // The content and then the recipients are appended in the order the seeds use. The comparison
    // below works on whole records, so a different field order would count as a change.
    DemoRecord rec = MonitorStandIn::QueueFields(m);
    rec.push_back({"content", m.content});
    for (const auto& rc : m.recipients) {
      // A name the recipient does not carry yields an empty string, so three fields are written
      // per recipient and the positional reading at load time keeps working.
      auto value = [&](const char* n) {
        for (const auto& [k, v] : rc)
          if (k == n) return v;
        return std::string();
      };
      rec.push_back({"rcpt.rcptto", value("rcptto")});
      rec.push_back({"rcpt.result", value("result")});
      rec.push_back({"rcpt.info", value("info")});
    }
    out.push_back(rec);
  }
  // Commands that merely read leave the records equal and cause no write.
  if (out != before) DemoSaveState(area, DemoRecordsText(out));
  return reply;
}

// ---- logs -----------------------------------------------------------------------------------

const char* const kLogFiles[] = {"system.log",  "smtp.log",    "smtpmsa.log", "smtpssl.log",
                                 "pop3.log",    "pop3ssl.log", "imap.log",    "imapssl.log",
                                 "queue.log",   "webmail.log", "webmailssl.log", "ftp.log",
                                 "ftpssl.log",  "admin.log"};

// Builds four lines for one day. The day argument has to be the start of that day in seconds,
// because the hours are added to it.
std::string LogLines(const std::string& file, std::time_t day) {
  // The service name is the part before the first dot, so "smtpssl.log" gives "smtpssl".
  const std::string service = file.substr(0, file.find('.'));
  std::string text;
  const int hours[] = {8, 9, 12, 16};
  int n = 0;
  for (int h : hours) {
    // The minutes move on by 7 per line, so the entries fall at 08:00, 09:07, 12:14 and 16:21 on a
    // day without a clock change.
    const std::time_t t = day + h * 3600 + (n * 7 % 60) * 60;
    text += Day(t, "%Y-%m-%d %H:%M:%S") + " [" + service + "] " + kDemoMark +
            ": " +
            (n == 0   ? "service started"
             : n == 1 ? "connection from 192.0.2.10 accepted"
             : n == 2 ? "session for postmaster ended normally"
                      : "connection from 198.51.100.25 closed") +
            "\r\n";
    ++n;
  }
  return text;
}

// One record per service: its own file, the days kept, its files and the file of each day;
// then one record per file with its content.
DemoRecords SeedLogs() {
  const std::time_t now = platform::WallClockNow();
  std::tm local{};
  localtime_r(&now, &local);
  // Clearing the time of day and converting back gives local midnight, which plain arithmetic on
  // UTC seconds would miss in most time zones.
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  // Lets mktime work out whether summer time applies at midnight, which can differ from the
  // current moment on the day of a change.
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  DemoRecords services, files;
  for (const char* own : kLogFiles) {
    DemoRecord rec = {{"record", "service"}, {"own", own}, {"days", "30"}};
    for (int back = 0; back < 3; ++back) {
      // The extra hour keeps the date right after a 23-hour day: going back 86400 seconds from
      // midnight would then land at 23:00 two dates earlier, and one hour more reaches the
      // intended date.
      const std::time_t day = midnight - back * 86400 + 3600;
      const std::string date = Day(day, "%Y%m%d");
      // Today's file keeps the plain name, and the two older ones get the date as a suffix, as in
      // "smtp.log." followed by eight digits.
      const std::string name = back == 0 ? own : std::string(own) + "." + date;
      // File and day are written as neighbours because Logs recognises a file by this pair of
      // adjacent fields.
      rec.push_back({"file", name});
      rec.push_back({"day", date});
      // LogLines expects the start of the day, so the hour added above is taken off again.
      files.push_back({{"record", "file"}, {"name", name}, {"content", LogLines(own, day - 3600)}});
    }
    services.push_back(rec);
  }
  services.insert(services.end(), files.begin(), files.end());
  return services;
}

// Works like Monitor, with two kinds of record in one area: service records describe which files
// exist, and file records hold their text. The file name links the two.
std::string Logs(const StandInRequest& r) {
  const DemoRecords before = DemoLoadOrSeed("logs", SeedLogs);
  LogStandIn logs;
  for (const DemoRecord& rec : before) {
    if (DemoField(rec, "record") == "file") {
      logs.contents[DemoField(rec, "name")] = DemoField(rec, "content");
      continue;
    }
    StandInLogService s;
    s.daysKept = static_cast<int>(ParseDecimal(DemoField(rec, "days")));
    // Repeated pairs are read by adjacency; a "file" field not followed directly by "day" is
    // skipped. The list keeps the order of the files, while byDay serves the lookup by date.
    for (size_t i = 0; i + 1 < rec.size(); ++i)
      if (rec[i].first == "file" && rec[i + 1].first == "day") {
        s.files.push_back(rec[i].second);
        s.byDay[rec[i + 1].second] = rec[i].second;
      }
    logs.services[DemoField(rec, "own")] = s;
  }
  const std::string reply = logs.Handle(r).text;
  DemoRecords out;
  for (const auto& [own, s] : logs.services) {
    DemoRecord rec = {{"record", "service"}, {"own", own}, {"days", std::to_string(s.daysKept)}};
    for (const std::string& f : s.files) {
      // Finds the day by searching the map for the file name. A file that no day points to is
      // stored with an empty day, so the pair stays complete.
      std::string day;
      for (const auto& [d, name] : s.byDay)
        if (name == f) day = d;
      rec.push_back({"file", f});
      rec.push_back({"day", day});
    }
    out.push_back(rec);
  }
  for (const auto& [name, content] : logs.contents)
    out.push_back({{"record", "file"}, {"name", name}, {"content", content}});
  // Compare in a stable order: the stored one may list the services differently.
  if (DemoRecordsText(out) != DemoRecordsText(before)) DemoSaveState("logs", DemoRecordsText(out));
  return reply;
}

// ---- statistics -----------------------------------------------------------------------------

// The day's totals per service, by the elements the statistics view reads.
DemoRecords SeedTraffic() {
  // The field names become element names in the reply and the service value becomes the enclosing
  // element, both without escaping, so new entries need names that are valid in XML. A counter
  // that does not apply to a service is left out.
  return {{{"service", "smtp"}, {"connect", "1284"}, {"connfailed", "17"}, {"authfailed", "23"},
           {"sendmsgs", "1102"}, {"sendbytes", "58720256"}, {"filtermsgs", "64"}},
          {{"service", "smtpmsa"}, {"connect", "212"}, {"authfailed", "4"}, {"sendmsgs", "198"},
           {"sendbytes", "10485760"}},
          {{"service", "pop3"}, {"connect", "436"}, {"authfailed", "6"}, {"retrbytes", "25165824"}},
          {{"service", "imap4"}, {"connect", "918"}, {"authfailed", "9"}, {"retrbytes", "73400320"}},
          {{"service", "webmail"}, {"connect", "147"}},
          {{"service", "queue"}, {"msgs", "1296"}, {"bytes", "68157440"}, {"localmsgs", "804"},
           {"remotemsgs", "492"}, {"filter", "64"}, {"virus", "3"}}};
}

// Turns one traffic record into an element named after its service. The extra markup goes in
// before the counters; the share scales them, with 1 giving the full totals.
std::string ServiceBlock(const DemoRecord& rec, const std::string& extra, double share) {
  const std::string service = DemoField(rec, "service");
  std::string s = "<" + service + ">" + extra;
  for (const auto& [k, v] : rec) {
    if (k == "service") continue;
    // The cast cuts off the fraction. With a share of 0.09, 1284 connections give 115.56 and so
    // 115, while small counters can drop to 0: 3 viruses at 0.01 give 0.
    const auto value = static_cast<long long>(static_cast<double>(ParseDecimal(v)) * share);
    s += "<" + k + ">" + std::to_string(value) + "</" + k + ">";
  }
  return s + "</" + service + ">";
}

std::string ServiceStatistics(const StandInRequest&) {
  std::string body = "<stat>";
  for (const DemoRecord& rec : DemoLoadOrSeed("traffic", SeedTraffic)) body += ServiceBlock(rec, "", 1);
  return StandInSuccessReply(body + "</stat>\r\n");
}

// The chart spreads the day's totals over the hours (office hours busier), or over the last
// 30 days before the picked one.
std::string FlowStatistics(const StandInRequest& r) {
  // The chart and the service statistics read the same stored area, so both start from the same
  // daily totals.
  const DemoRecords traffic = DemoLoadOrSeed("traffic", SeedTraffic);
  std::tm picked{};
  const std::string date = r.Value("date");
  // The date needs three numbers separated by hyphens, in the order year, month, day; otherwise
  // the request is refused before a chart is built.
  if (std::sscanf(date.c_str(), "%d-%d-%d", &picked.tm_year, &picked.tm_mon, &picked.tm_mday) != 3)
    return DemoRefusal();
  // The tm fields count years from 1900 and months from 0, so month 3 has to become 2.
  picked.tm_year -= 1900;
  picked.tm_mon -= 1;
  picked.tm_isdst = -1;
  // Local midnight of the picked day, the base for the hourly timestamps. The daily view does not
  // use it.
  const std::time_t midnight = std::mktime(&picked);
  std::string body = "<stat>";
  static const int kHourWeight[24] = {1, 1, 1, 1, 1, 2, 3, 5, 8, 9, 9, 8,
                                      6, 8, 9, 9, 8, 6, 4, 3, 2, 2, 1, 1};
  // The daily view numbers its days 0 to 29 instead of sending dates. Days whose number leaves 5
  // or 6 when divided by 7 get 40 percent, and the others lose 7 percent per step of d % 5. For
  // 1284 connections, day 3 gives a share of 0.79 and 1014, and day 5 gives 513.
  if (r.Value("view") == "1") {
    for (int d = 0; d < 30; ++d)
      for (const DemoRecord& rec : traffic)
        body += ServiceBlock(rec, "<days>" + std::to_string(d) + "</days>",
                             (d % 7 == 5 || d % 7 == 6) ? 0.4 : 1.0 - (d % 5) * 0.07);
  } else {
    // The timestamp marks the middle of the hour, so hour 9 is sent as 09:30 on a day without a
    // clock change. The weight is a percentage of the daily total.
    for (int h = 0; h < 24; ++h)
      for (const DemoRecord& rec : traffic)
        body += ServiceBlock(rec, "<time>" + std::to_string(midnight + h * 3600 + 1800) + "</time>",
                             kHourWeight[h] / 100.0);
  }
  return StandInSuccessReply(body + "</stat>\r\n");
}

// Per mailbox: the counters of the mailboxes there were when the demo first started; a
// mailbox added later counts zero.
DemoRecords SeedMailboxStats() {
  DemoRecords out;
  int n = 0;
  for (const DbRow& row : Mailboxes()) {
    // The counters come from the mailbox's position in name order, starting at 1, so they differ
    // between mailboxes yet are reproducible. The first one gets 53 successful SMTP logins, 1
    // failed one, and 22 local messages sent with 22 * 24576 = 540672 bytes.
    const int k = ++n;
    // The address must remain the first field, since MailboxStatistics skips exactly one field to
    // reach the counters.
    out.push_back({{"address", AddressOfRow(row)},
                   {"smtpsuccess", std::to_string(40 + k * 13)},
                   {"smtpfailed", std::to_string(k % 3)},
                   {"pop3success", std::to_string(12 + k * 5)},
                   {"pop3failed", "0"},
                   {"imap4success", std::to_string(90 + k * 21)},
                   {"imap4failed", std::to_string(k % 2)},
                   {"ftpsuccess", "0"},
                   {"ftpfailed", "0"},
                   {"websuccess", std::to_string(7 + k)},
                   {"webfailed", "0"},
                   {"sendlocalmsgs", std::to_string(18 + k * 4)},
                   {"sendlocalbytes", std::to_string((18 + k * 4) * 24576)},
                   {"sendremotemsgs", std::to_string(9 + k * 3)},
                   {"sendremotebytes", std::to_string((9 + k * 3) * 40960)},
                   {"recvlocalmsgs", std::to_string(21 + k * 4)},
                   {"recvlocalbytes", std::to_string((21 + k * 4) * 20480)},
                   {"recvremotemsgs", std::to_string(35 + k * 6)},
                   {"recvremotebytes", std::to_string((35 + k * 6) * 51200)}});
  }
  return out;
}

std::string MailboxStatistics(const StandInRequest& r) {
  std::string domain;
  // The domain has to pass DomainKey before it is used; the form it returns serves both the query
  // and the reply.
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  const DemoRecords stats = DemoLoadOrSeed("mailboxstats", SeedMailboxStats);
  // Queries the store itself instead of using Mailboxes, because it needs one domain's rows and
  // has to refuse when the query fails rather than report an empty domain.
  StoreConnection c(kTableMailUser);
  DbRowList rows;
  if (!c.Db() || !c.Db()->IsOpen() ||
      !c.Db()->QueryParams("SELECT " + c.Name("name") + "," + c.Name("domain") + " FROM " +
                               c.Table(kTableMailUser) + " WHERE " + c.Name("domain") +
                               "=? ORDER BY " + c.Name("name"),
                           {DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, rows))
    return DemoRefusal();
  std::vector<StandInMailboxStat> out;
  for (const DbRow& row : rows) {
    StandInMailboxStat s;
    s.name = storesql::Column(row, "name");
    s.domain = domain;
    // Both sides are lowered before comparing, so a difference in letter case between the store
    // and the saved counters does not lose the match.
    const std::string address = Lower(AddressOfRow(row));
    // A match copies everything after the address. A mailbox without a record keeps an empty value
    // list and still appears in the reply.
    for (const DemoRecord& rec : stats)
      if (Lower(DemoField(rec, "address")) == address)
        s.values.assign(rec.begin() + 1, rec.end());
    out.push_back(s);
  }
  return MailboxStatListReply(out);
}

std::string MailboxDetail(const StandInRequest& r) {
  const std::string address = Lower(r.Value("userid"));
  // A mailbox counts as known when it has a record in the saved counters, not by looking in the
  // mailbox store. An unknown one gets a reply with three empty lists, not a refusal.
  bool known = false;
  for (const DemoRecord& rec : DemoLoadOrSeed("mailboxstats", SeedMailboxStats))
    known = known || Lower(DemoField(rec, "address")) == address;
  StandInStatItems visit, send, recv;
  if (known) {
    // These entries are made up per request and not stored, so they stay recent however old the
    // demo folder is. Known mailboxes get the same ones.
    const std::time_t now = platform::WallClockNow();
    for (int i = 0; i < 4; ++i) {
      // The four entries lie 1, 6, 11 and 16 hours back.
      const std::string t = std::to_string(now - 3600 * (1 + i * 5));
      visit.push_back({{"timestamp", t},
                       {"clientip", "192.0.2." + std::to_string(10 + i)},
                       {"type", i % 2 ? "POP3" : "IMAP4"},
                       {"result", "OK"}});
      // The queue ids run from D0000010 to D0000013 here and from D0000020 below, clear of the ids
      // of the seeded queue.
      send.push_back({{"timestamp", t},
                      {"clientip", "192.0.2.10"},
                      {"rcptto", "partner@remote.example.org"},
                      {"local", "0"},
                      {"remote", "1"},
                      {"size", std::to_string(8192 * (i + 1))},
                      {"queueid", "D00000" + std::to_string(10 + i)}});
      recv.push_back({{"timestamp", t},
                      {"clientip", "198.51.100.25"},
                      {"from", "newsletter@lists.example.net"},
                      {"remote", "1"},
                      {"size", std::to_string(12288 * (i + 1))},
                      {"queueid", "D00000" + std::to_string(20 + i)},
                      {"folder", "INBOX"},
                      {"storeid", "demo" + std::to_string(i)}});
    }
  }
  return MailboxDetailReplyText(visit, send, recv);
}

// ---- quarantine and spam statistics ---------------------------------------------------------

DemoRecords SeedQuarantine() {
  const std::time_t now = platform::WallClockNow();
  // The seeded items share one day, the date of seeding, which is the key Quarantine groups them
  // by.
  const std::string today = Day(now, "%Y-%m-%d");
  const std::string primary = GetPrimaryDomainName().empty() ? "example.com" : GetPrimaryDomainName();
  struct Seed {
    const char *id, *sender, *subject, *info, *ip;
    int size, age;
  } seeds[] = {
      {"1", "promo@bulk.example.net", "Demo data: you have won a prize", "Spam score 9.2",
       "203.0.113.7", 15360, 3600},
      {"2", "offers@deals.example.org", "Demo data: weekly deals", "Bad list: deals.example.org",
       "198.51.100.23", 5120, 7200},
      {"3", "billing@pay.example.com", "Demo data: invoice overdue", "Image keyword: lottery",
       "192.0.2.99", 204800, 10800},
  };
  DemoRecords out;
  for (const Seed& s : seeds) {
    const std::string to = "postmaster@" + primary;
    // The id has to be a decimal number, because Quarantine converts it to 32 bits to attach the
    // message and to find out later whether the item still exists.
    out.push_back({{"day", today},
                   {"id", s.id},
                   {"time", std::to_string(now - s.age)},
                   {"sender", s.sender},
                   {"to", to},
                   {"subject", s.subject},
                   {"size", std::to_string(s.size)},
                   {"info", s.info},
                   {"ip", s.ip},
                   {"message", std::string("From: <") + s.sender + ">\r\nTo: <" + to +
                                   ">\r\nSubject: " + s.subject + "\r\n\r\nThis message is " +
                                   kDemoMark + ".\r\n"}});
  }
  return out;
}

DemoRecords SeedSpamStats() {
  return {{{"type", "RBL"}, {"item", "rbl.example.net"}, {"total", "148"}},
          {{"type", "Greylisting"}, {"item", "203.0.113.40"}, {"total", "37"}},
          {{"type", "Bad list"}, {"item", "deals.example.org"}, {"total", "21"}},
          {{"type", "Embed image filter"}, {"item", "lottery"}, {"total", "4"}}};
}

std::string Quarantine(const StandInRequest& r) {
  const DemoRecords before = DemoLoadOrSeed("quarantine", SeedQuarantine);
  QuarantineStandIn q;
  // The map brings the records of one day together and sorts the days; with year, month and day in
  // that order, text order is also date order.
  std::map<std::string, std::vector<QuarantineStandIn::Item>> days;
  for (const DemoRecord& rec : before) {
    QuarantineStandIn::Item item;
    // The day is left out because it is the map key, and the message because it is handed over
    // separately by id. Messages are attached by id alone, so ids must be unique across days.
    for (const auto& [k, v] : rec)
      if (k != "day" && k != "message") item.emplace_back(k, v);
    days[DemoField(rec, "day")].push_back(item);
    q.SetMessage(static_cast<uint32_t>(ParseDecimal(DemoField(rec, "id"))),
                 DemoField(rec, "message"));
  }
  std::vector<std::string> names;
  for (auto& [day, items] : days) {
    names.push_back(day);
    q.SetItems(day, items);
  }
  q.SetDays(names);
  // The current day is taken at the time of the request, so it moves past the seeded day once the
  // date changes.
  q.SetCurrentDay(Day(platform::WallClockNow(), "%Y-%m-%d"));
  q.SetStats(DemoLoadOrSeed("spamstats", SeedSpamStats));
  const std::string reply = q.Handle(r).text;
  DemoRecords out;
  for (const DemoRecord& rec : before) {
    const auto id = static_cast<uint32_t>(ParseDecimal(DemoField(rec, "id")));
    const auto ids = q.Ids(DemoField(rec, "day"));
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) out.push_back(rec);
  }
  if (out != before) DemoSaveState("quarantine", DemoRecordsText(out));
  return reply;
}

// ---- system information ---------------------------------------------------------------------

std::string Size(unsigned long long bytes) {
  // Divides by 1024 three times, so 5368709120 bytes are shown as "5.0 GB".
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1024.0 * 1024 * 1024));
  return text;
}

std::string Runtime(long long seconds) {
  // The parts are not padded with zeros: 93784 seconds give "1 DD 2 HH 3 MM 4 SS".
  return std::to_string(seconds / 86400) + " DD " + std::to_string(seconds / 3600 % 24) + " HH " +
         std::to_string(seconds / 60 % 60) + " MM " + std::to_string(seconds % 60) + " SS";
}

// Set when the program's static objects are initialised, so it approximates the process start. The
// steady clock keeps the run time right when the system time is changed.
const auto kStarted = std::chrono::steady_clock::now();

}  // namespace

std::string DemoSystemInformation() {
  std::string body;
  // Tells a count that could not be carried out from a count of zero; the former refuses the whole
  // request.
  bool ran = false;
  const uint32_t mailboxes =
      StoreConnection(kTableMailUser).CountRows(kTableMailUser, nullptr, nullptr, {}, &ran);
  if (!ran) return DemoRefusal();
  const uint32_t domains =
      StoreConnection(kTableDomain).CountRows(kTableDomain, nullptr, nullptr, {}, &ran);
  if (!ran) return DemoRefusal();
  Line(body, "havedomaincount", std::to_string(domains));
  Line(body, "haveusercount", std::to_string(mailboxes));
  Line(body, "productname", "Velmora Mail Server (admin-demo-server, demo data)");
  utsname u{};
  if (uname(&u) == 0) Line(body, "operation", std::string(u.sysname) + " " + u.release);
  Line(body, "vqruntime",
       Runtime(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                kStarted)
                   .count()));
  // The first number in /proc/uptime is the time since boot in seconds, and its fraction is cut
  // off. Where the file cannot be read, the line is left out.
  double up = 0;
  if (std::ifstream("/proc/uptime") >> up) Line(body, "osruntime", Runtime(static_cast<long long>(up)));
  struct statvfs fs{};
  // Measures the file system that holds the data folder. Free space uses f_bavail, the blocks open
  // to unprivileged processes, and both counts are in units of f_frsize. The cast comes before the
  // multiplication so that the product is computed in at least 64 bits.
  if (statvfs(DataFilePath("").c_str(), &fs) == 0) {
    Line(body, "mailstorediskfree", Size(static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize));
    Line(body, "mailstoredisktotal", Size(static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize));
  }
  // Reuses the same structure for the root file system, so the lines for the data folder must be
  // written before this call.
  if (statvfs("/", &fs) == 0) {
    Line(body, "systemdiskfree", Size(static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize));
    Line(body, "systemdisktotal", Size(static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize));
  }
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kb = 0;
  // Reads a name and a number per line, then skips the rest, such as the "kB" unit, which would
  // otherwise be taken for the next name. The values are in units of 1024 bytes.
  while (meminfo >> key >> kb) {
    if (key == "MemTotal:") Line(body, "memorytotal", Size(kb * 1024));
    if (key == "MemAvailable:") Line(body, "memoryfree", Size(kb * 1024));
    meminfo.ignore(64, '\n');
  }
  return DemoSuccess(body);
}

// Writes the demo data of the areas that have none yet, when the demo starts (with the
// commands). A folder whose database cannot be opened yet is seeded at the first request.
static void SeedMonitoring() {
  // The lambda returns an empty string because DemoGuarded is used with handlers that return a
  // reply; here the result is ignored.
  DemoGuarded([] {
    DemoLoadOrSeed("queue", SeedQueue);
    DemoLoadOrSeed("sessions", SeedSessions);
    DemoLoadOrSeed("logs", SeedLogs);
    DemoLoadOrSeed("traffic", SeedTraffic);
    DemoLoadOrSeed("mailboxstats", SeedMailboxStats);
    DemoLoadOrSeed("quarantine", SeedQuarantine);
    DemoLoadOrSeed("spamstats", SeedSpamStats);
    return std::string();
  });
}

// Binds the command codes to their handlers, each wrapped in DemoGuarded. A further session code
// needs the prefix 138, or Monitor would treat it as a queue command.
void AddDemoMonitoringCommands(DemoCommands& commands) {
  for (const char* code : {"12015", "12011", "12012", "12013", "12016", "12017", "13813", "13811"})
    commands[code] = [](const StandInRequest& r) { return DemoGuarded([&] { return Monitor(r); }); };
  for (const char* code : {"11713", "11716", "11711"})
    commands[code] = [](const StandInRequest& r) { return DemoGuarded([&] { return Logs(r); }); };
  for (const char* code : {"14015", "14017", "14011", "14013", "13915"})
    commands[code] = [](const StandInRequest& r) { return DemoGuarded([&] { return Quarantine(r); }); };
  commands["12115"] = [](const StandInRequest& r) { return DemoGuarded([&] { return ServiceStatistics(r); }); };
  commands["12113"] = [](const StandInRequest& r) { return DemoGuarded([&] { return FlowStatistics(r); }); };
  commands["13713"] = [](const StandInRequest& r) { return DemoGuarded([&] { return MailboxStatistics(r); }); };
  commands["13718"] = [](const StandInRequest& r) { return DemoGuarded([&] { return MailboxDetail(r); }); };
  // Seeding happens as part of registration, so calling this function also touches the demo table.
  SeedMonitoring();
}
