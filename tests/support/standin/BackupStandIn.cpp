/*
 * Answers service and backup requests from a model that the test fills and inspects. Handle takes
 * the mutex, cuts the body out of the raw request and picks a branch by code; reads build their
 * reply from the model, while writes are recorded or change it. The static builders use no shared
 * state, so tests can call them without the lock.
 */
#include "tests/support/standin/BackupStandIn.h"

#include <algorithm>

namespace {
// Renames opening and closing tags in two passes. The brackets are part of the search, so "type"
// turns <type> into <backuptype> but never matches inside a longer name.
std::string ReplaceTag(std::string s, const std::string& from, const std::string& to) {
  for (const std::string& form : {std::string("<"), std::string("</")}) {
    const std::string f = form + from + ">", t = form + to + ">";
    for (size_t p = s.find(f); p != std::string::npos; p = s.find(f, p + t.size()))
      s.replace(p, f.size(), t);
  }
  return s;
}
// The result includes both markers. If either is missing it is empty.
std::string Between(const std::string& s, const std::string& open, const std::string& close) {
  size_t a = s.find(open);
  if (a == std::string::npos) return {};
  size_t b = s.find(close, a);
  if (b == std::string::npos) return {};
  return s.substr(a, b + close.size() - a);
}
std::string Outcome(const std::string& result) {
  return result.empty() ? "<protocol>\r\n</protocol>\r\n"
                        : "<protocol>\r\n<result>" + result + "</result>\r\n</protocol>\r\n";
}
}  // namespace

BackupStandIn::BackupStandIn(StandInServer& server) {
  // The handler keeps a pointer to this object, which must outlive the server's use of it.
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

std::string BackupStandIn::ServiceElement(const StandInService& s) {
  std::string e = "<" + s.key + ">";
  // Either value alone brings out both elements, the other one empty.
  if (!s.bindip.empty() || !s.port.empty())
    e += "<bindip>" + s.bindip + "</bindip><port>" + s.port + "</port>";
  for (const auto& ip : s.ips) e += "<ip>" + ip + "</ip>";
  e += "<autorun>" + std::to_string(s.autorun) + "</autorun><status>" +
       std::to_string(s.status) + "</status>" + s.extra + "</" + s.key + ">\r\n";
  return e;
}

std::string BackupStandIn::ServicesReply(const std::vector<StandInService>& services,
                                         const std::string& iplist) {
  std::string body = "<iplist>" + iplist + "</iplist>\r\n<service>\r\n";
  for (const auto& s : services) body += ServiceElement(s);
  return StandInSuccessReply(body + "</service>\r\n");
}

std::string BackupStandIn::BackupReply(const std::string& mail, const std::string& data) {
  return "<protocol>\r\n<result>success</result>\r\n<backup>\r\n" + mail + data +
         "</backup>\r\n</protocol>\r\n";
}

std::string BackupStandIn::OlderTags(std::string block) {
  // Both blocks have an "enable" tag with different older names, so the kind of block must be
  // known first. Anything without <mailbackup>, an empty block included, takes the data names.
  if (block.find("<mailbackup>") != std::string::npos) {
    block = ReplaceTag(block, "enable", "enablemailbackup");
    block = ReplaceTag(block, "archiveto", "backupto");
  } else {
    const std::pair<const char*, const char*> names[] = {
        {"enable", "enabledatabackup"}, {"type", "backuptype"},     {"interval", "intervaltime"},
        {"lasttime", "lastbackuptime"}, {"attime", "backupattime"}, {"filelist", "backupfilelist"}};
    for (const auto& [from, to] : names) block = ReplaceTag(block, from, to);
  }
  return block;
}

std::string BackupStandIn::Body(const std::string& raw) {
  const std::string open = "</command>\r\n", tail = "</protocol>\r\n";
  size_t from = raw.find(open);
  if (from == std::string::npos) return {};
  from += open.size();
  // The closing line is cut by its length, 13 characters, without comparing it. When nothing lies
  // between the command line and that cut, the body is empty.
  size_t end = raw.size() >= tail.size() ? raw.size() - tail.size() : from;
  return end > from ? raw.substr(from, end - from) : std::string();
}

StandInReply BackupStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> lock(mutex);
  const std::string body = Body(r.raw);
  if (r.code == "10213") return ServicesReply(services, iplist);
  if (r.code == "10214") {
    // Recorded whatever writeResult says, so a test can also see the writes it refused; the
    // service model stays as it was.
    serviceWrites.push_back(body);
    return Outcome(writeResult);
  }
  if (r.code == "10217") {
    // The first tag of the body names the service: <smtp> gives the key "smtp". A key not in the
    // model changes nothing, yet the reply is still writeResult.
    const size_t open = body.find('<'), close = body.find('>');
    const std::string key =
        open == std::string::npos || close == std::string::npos ? "" : body.substr(open + 1, close - open - 1);
    const bool start = body.find("<action>1</action>") != std::string::npos;
    if (writeResult == "success")
      for (auto& s : services)
        if (s.key == key) s.status = start ? 1 : 0;
    return Outcome(writeResult);
  }
  if (r.code == "11513") {
    // Renaming works on copies, so the stored blocks keep the current tags and olderTags can be
    // switched between requests.
    std::string mail = mailBlock, data = dataBlock;
    if (olderTags) {
      mail = OlderTags(mail);
      data = OlderTags(data);
    }
    return BackupReply(mail, data);
  }
  if (r.code == "11514") {
    backupWrites.push_back(body);
    // Just a successful write replaces the stored blocks, and it replaces both: a body lacking one
    // of them leaves that block empty.
    if (backupWriteResult == "success") {
      mailBlock = Between(body, "<mailbackup>", "</mailbackup>\r\n");
      dataBlock = Between(body, "<databackup>", "</databackup>\r\n");
    }
    return Outcome(backupWriteResult);
  }
  return StandInRefusalReply("1003");
}
