// Scripts of the stand-in server for the monitoring views: a mail queue that list, delete,
// resend and empty act on (so a test sees the server change), the delivery detail and the
// content of each message, a session list that disconnect acts on, the system information
// reply, a generator of large queue replies and a delay for slow list replies.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct StandInQueueMessage {
  std::string mailid;
  int64_t createtime = 0, retrytime = 0;
  int32_t mailsize = 0;
  std::string mailfrom, rcptto;
  int32_t flag = 0;
  std::string authuser, clientip;
  std::string content;  // the raw message, sent inside "<content>" as it stands
  std::vector<std::vector<std::pair<std::string, std::string>>> recipients;  // rcptto, result, info
};

struct StandInSession {
  std::string uid;
  int64_t time = 0, lasttime = 0;
  std::string service;
  int32_t secure = 0, threadid = 0;
  std::string ip, ipgeo;
  int32_t port = 0, keep = 0;
  std::string user, info;
};

class MonitorStandIn {
 public:
  // Takes over the server's handler; without one, the caller hands requests to Handle.
  explicit MonitorStandIn(StandInServer& server);
  MonitorStandIn() = default;

  // The state; lock mutex while the client may be talking to the server.
  std::mutex mutex;
  std::vector<StandInQueueMessage> queue;
  bool overfull = false;
  std::set<std::string> refuseDelete, refuseResend;  // by Queue ID
  bool refuseEmpty = false;
  std::string listRefusal;        // non-empty: 12015 is refused with this result text
  std::string listReplyOverride;  // non-empty: 12015 answers exactly this
  std::string queueReplyCache;    // a generated reply served as it stands (see Generated...)
  std::vector<StandInSession> sessions;
  std::string sessionRefusal;
  std::string sessionReplyOverride;
  std::string disconnectReply;  // empty: success when the uid is listed, else a refusal
  std::string systemInfoReply;  // the 19615 reply
  int listDelayMs = 0;          // 12015 and 13813 wait this long before answering
  std::vector<std::string> webmailSwitches;
  // Called on the server's thread with every request, before it is answered.
  std::function<void(const StandInRequest&)> onRequest;  // "<webmail>" of every 13813, in order

  // A message's or a session's elements as a reply lists them, in order.
  using Fields = std::vector<std::pair<std::string, std::string>>;
  static Fields QueueFields(const StandInQueueMessage& m);
  static Fields SessionFields(const StandInSession& s);
  // The queue reply for these messages.
  static std::string QueueReply(const std::vector<StandInQueueMessage>& messages, bool overfull);
  // count generated messages: ids "Q000000"..., varied senders, sizes, times and states.
  static std::vector<StandInQueueMessage> GeneratedQueue(size_t count);
  static std::string SessionsReply(const std::vector<StandInSession>& sessions);
  // One session of every service name the view knows, plus "SMTP" in capitals and one unknown.
  static std::vector<StandInSession> EveryServiceSessions();

  StandInReply Handle(const StandInRequest& request);
};
