/*
 * Answers log requests out of two maps that belong together: the services with their file lists
 * and days, and the bytes of each file name. AddService fills both under the same names, and
 * Handle looks a file up through the service, takes its bytes from the contents and wraps them
 * with LogReply. Emptying and deleting change the maps, so a later read shows the result. The
 * generated logs use none of this state: count, text and stream all build on GeneratedLogLine and
 * stop by the same rule, so they agree for the same byte count.
 */
#include "tests/support/standin/LogStandIn.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

LogStandIn::LogStandIn(StandInServer& server) {
  // The handler keeps a pointer to this object, which must therefore outlive the server's use of
  // it.
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

// Takes no lock itself. Adding a service under a name already present replaces its file list and
// its days.
void LogStandIn::AddService(const std::string& ownFile, const std::string& today, int olderDays,
                            const std::string& content) {
  StandInLogService s;
  s.files.push_back(ownFile);
  s.byDay[today] = ownFile;
  contents[ownFile] = content;
  // older days count back from today, across the month's and the year's start
  std::tm day{};
  // A date that can't be read leaves only the service's own file, as there is nothing to count
  // back from.
  if (std::sscanf(today.c_str(), "%4d%2d%2d", &day.tm_year, &day.tm_mon, &day.tm_mday) != 3)
    olderDays = 0;
  day.tm_year -= 1900;
  day.tm_mon -= 1;
  day.tm_hour = 12;  // a day's noon is on that day whatever the clock change
  for (int i = 1; i <= olderDays; ++i) {
    // Each round starts from a fresh copy of today. The day may drop to zero or below, and mktime
    // brings it back into range: 20270101 less 1 day is day 0 of January, which becomes 20261231.
    std::tm back = day;
    back.tm_mday -= i;
    back.tm_isdst = -1;
    std::mktime(&back);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &back);
    const std::string name = ownFile + "." + date;
    s.files.push_back(name);
    s.byDay[date] = name;
    contents[name] = "old " + name + "\r\n";
  }
  services[ownFile] = std::move(s);
}

std::string LogStandIn::LogReply(int days, const std::vector<std::string>& files,
                                 const std::string& fileName, const std::string& content) {
  std::string r = "<protocol>\r\n";
  if (days >= 0) r += "<logdays>" + std::to_string(days) + "</logdays>\r\n";
  std::string list;
  // The last name gets its ";" too: two files a and b give "a;b;".
  for (const auto& f : files) list += f + ";";
  r += "<filelist>" + list + "</filelist>\r\n";
  if (!fileName.empty()) r += "<filename>" + fileName + "</filename>\r\n";
  r += "<content>" + content + "</content>\r\n";
  r += "</protocol>\r\n";
  return r;
}

std::string LogStandIn::GeneratedLogLine(std::uint64_t n) {
  static const char* kWords[] = {"connect", "HELO", "MAIL FROM", "RCPT TO", "DATA", "QUIT",
                                 "auth", "relay", "deliver", "queue"};
  std::uint64_t x = n * 2654435761u + 12345;
  char line[160];
  // Even the largest n stays well under 160 bytes, so len is the true length and not that of a cut
  // line.
  int len = std::snprintf(line, sizeof line,
                          "2026-12-27 %02u:%02u:%02u.%03u [%08llu] 10.%u.%u.%u %s <user%u@example.com> "
                          "250 ok id=%016llx\r\n",
                          unsigned(n / 3600 % 24), unsigned(n / 60 % 60), unsigned(n % 60),
                          unsigned(x % 1000), static_cast<unsigned long long>(n),
                          unsigned(x >> 8 & 255), unsigned(x >> 16 & 255), unsigned(x >> 24 & 255),
                          kWords[x % 10], unsigned(x % 997), static_cast<unsigned long long>(x * x));
  return std::string(line, size_t(len));
}

std::uint64_t LogStandIn::GeneratedLineCount(std::uint64_t bytes) {
  std::uint64_t n = 0, sent = 0;
  while (sent < bytes) sent += GeneratedLogLine(n++).size();
  return n;
}

std::string LogStandIn::GeneratedLog(std::uint64_t bytes) {
  std::string out;
  // The text passes bytes by less than one line, so the reserve covers it without growing again.
  out.reserve(bytes + 200);
  for (std::uint64_t n = 0; out.size() < bytes; ++n) out += GeneratedLogLine(n);
  return out;
}

StandInReply LogStandIn::StreamedLogReply(std::uint64_t bytes, std::size_t chunkBytes) {
  StandInReply reply;
  reply.text = "<protocol>\r\n<logdays>30</logdays>\r\n<filelist>smtp.log;</filelist>\r\n"
               "<filename>smtp.log</filename>\r\n<content>";
  struct State {
    std::uint64_t line = 0, sent = 0, total;
    std::size_t chunk;
    bool done = false;
  };
  // Shared, so that copies of the closure go on from one common position.
  auto st = std::make_shared<State>();
  st->total = bytes;
  st->chunk = chunkBytes;
  reply.stream = [st](std::string& chunk) {
    if (st->done) return false;
    chunk.clear();
    // A chunk ends on a whole line and may pass its size by part of one. chunkBytes must be above
    // 0, or the loop would not advance.
    while (chunk.size() < st->chunk && st->sent < st->total) {
      std::string l = GeneratedLogLine(st->line++);
      st->sent += l.size();
      chunk += l;
    }
    // The closing tags ride on the last chunk, and that call still returns true; the next one
    // returns false. With 0 bytes the first call sends the tags alone.
    if (st->sent >= st->total) {
      chunk += "</content>\r\n</protocol>\r\n";
      st->done = true;
    }
    return true;
  };
  return reply;
}

StandInReply LogStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(mutex);
  const std::string name = r.Value("filename");
  if (r.code == "11713") {
    if (silent) {
      StandInReply none;
      none.fault = StandInReply::Fault::CloseBeforeReply;
      return none;
    }
    if (!readRefusal.empty()) return StandInRefusalReply(readRefusal);
    const std::string date = r.Value("date");
    // the service whose files hold the name (its own file by any case, or one of its list)
    const StandInLogService* service = nullptr;
    for (const auto& [own, s] : services)
      for (const auto& f : s.files)
        if (Lower(f) == Lower(name)) service = &s;
    if (!service) return StandInRefusalReply("1003");
    std::string file = name;
    if (!date.empty()) {
      auto it = service->byDay.find(date);
      // A day without a file is no refusal: the reply still carries the days and the file list,
      // with no file name and empty content.
      if (it == service->byDay.end()) return LogReply(service->daysKept, service->files, "", "");
      file = it->second;
    }
    auto c = contents.find(file);
    return LogReply(service->daysKept, service->files, file,
                    c == contents.end() ? std::string() : c->second);
  }
  if (r.code == "11716") {
    if (refuseEmpty.count(name)) return StandInRefusalReply("Operate failed!");
    auto c = contents.find(name);
    if (c == contents.end()) return StandInRefusalReply("1003");
    // The entry stays with no bytes, so the file can still be read, and emptied again.
    c->second.clear();
    return StandInSuccessReply();
  }
  if (r.code == "11711") {
    if (refuseDelete.count(name)) return StandInRefusalReply("Operate failed!");
    if (!contents.erase(name)) return StandInRefusalReply("1003");
    for (auto& [own, s] : services) {
      // The name has to leave the lists and the days as well, or a read would still offer the
      // deleted file. The service itself stays, even when its own file goes.
      s.files.erase(std::remove(s.files.begin(), s.files.end(), name), s.files.end());
      for (auto it = s.byDay.begin(); it != s.byDay.end();)
        it = it->second == name ? s.byDay.erase(it) : std::next(it);
    }
    return StandInSuccessReply();
  }
  // the other views of a connection (system information first) load quietly
  return StandInSuccessReply();
}
