// Scripts of the stand-in server for the service list and the backup view: a service model
// that 10213 lists (in the model's order, any extra element kept), 10217 starts and stops and
// 10214 records; a backup settings model that 11514 stores and 11513 answers with, in the
// current tag names or the older ones. Every other code answers from the test's script.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct StandInService {
  std::string key;
  int status = 0, autorun = 0;
  std::string bindip, port;
  std::vector<std::string> ips;
  std::string extra;  // markup written after the known children
};

class BackupStandIn {
 public:
  // Takes over the server's handler.
  explicit BackupStandIn(StandInServer& server);

  std::mutex mutex;
  std::vector<StandInService> services;
  std::string iplist = "10.1.1.1;127.0.0.1";
  std::string writeResult = "success";  // of 10214 and 10217; empty: no "<result>"
  std::vector<std::string> serviceWrites;  // 10214 bodies

  // The stored blocks, each a whole element with its line ends ("<mailbackup>\r\n...").
  std::string mailBlock, dataBlock;
  bool olderTags = false;  // 11513 answers with the tags of older servers
  std::string backupWriteResult = "success";  // of 11514; empty: no "<result>"
  std::vector<std::string> backupWrites;       // 11514 bodies

  static std::string ServicesReply(const std::vector<StandInService>& services,
                                   const std::string& iplist);
  static std::string ServiceElement(const StandInService& s);
  // The 11513 reply holding these blocks.
  static std::string BackupReply(const std::string& mail, const std::string& data);
  // A block in the older tag names.
  static std::string OlderTags(std::string block);
  // The body of a request: what follows the command line, without the closing line.
  static std::string Body(const std::string& raw);

 private:
  StandInReply Handle(const StandInRequest& request);
};
