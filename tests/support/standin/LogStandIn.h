// Scripts of the stand-in server for the log views: per service a set of log files (by name,
// the file of each day, the days kept), read (11713), emptied (11716) and deleted (11711),
// so a test sees the server change; and a generator of log replies of any size that streams
// the content in chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct StandInLogService {
  int daysKept = 30;      // < 0: the reply names no days
  std::vector<std::string> files;              // the file list, in the order sent
  std::map<std::string, std::string> byDay;    // "20261227" -> file name
};

class LogStandIn {
 public:
  // Takes over the server's handler; without one, the caller hands requests to Handle.
  explicit LogStandIn(StandInServer& server);
  LogStandIn() = default;

  // The state; lock mutex while the client may be talking to the server.
  std::mutex mutex;
  std::map<std::string, StandInLogService> services;  // by own file name ("smtp.log")
  std::map<std::string, std::string> contents;        // file name -> bytes (as sent)
  std::set<std::string> refuseEmpty, refuseDelete;    // by file name
  std::string readRefusal;    // non-empty: 11713 is refused with this result text
  bool silent = false;        // 11713 gets no reply
  // Adds a service with today's file ("YYYYMMDD") as its own name and older files
  // "<name>.YYYYMMDD", one for each of the olderDays days before it.
  void AddService(const std::string& ownFile, const std::string& today, int olderDays,
                  const std::string& content);

  // "<logdays>", "<filelist>", "<filename>" and "<content>" as the server sends them; days < 0
  // and an empty name leave their tag out.
  static std::string LogReply(int days, const std::vector<std::string>& files,
                              const std::string& fileName, const std::string& content);
  // A reply of a generated log of about bytes, streamed in chunks of chunkBytes; the lines
  // are those of GeneratedLogLine. The text between the tags equals GeneratedLog(bytes).
  static StandInReply StreamedLogReply(std::uint64_t bytes, std::size_t chunkBytes = 1 << 20);
  // Line n of a generated log (ends in "\r\n"); the same n always gives the same line.
  static std::string GeneratedLogLine(std::uint64_t n);
  // The generated log itself, for checks (whole lines up to at least bytes).
  static std::string GeneratedLog(std::uint64_t bytes);
  // The number of whole lines StreamedLogReply sends for bytes.
  static std::uint64_t GeneratedLineCount(std::uint64_t bytes);

  StandInReply Handle(const StandInRequest& request);
};
