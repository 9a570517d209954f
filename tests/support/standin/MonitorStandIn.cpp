/*
 * Answers the monitoring requests out of public state that a test fills in, and changes that state
 * as a real server would on delete, resend, empty and disconnect. Handle picks a branch by request
 * code, builds the reply text under the mutex and attaches the delay afterwards. The static
 * builders turn messages and sessions into ordered fields and then into replies, and the
 * generators give them repeatable input.
 */
#include "tests/support/standin/MonitorStandIn.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
using Item = MonitorStandIn::Fields;

std::string Refusal(const std::string& text = "failure") { return StandInRefusalReply(text); }
}  // namespace

MonitorStandIn::Fields MonitorStandIn::QueueFields(const StandInQueueMessage& m) {
  return {{"mailid", m.mailid},
          {"createtime", std::to_string(m.createtime)},
          {"retrytime", std::to_string(m.retrytime)},
          {"mailsize", std::to_string(m.mailsize)},
          {"mailfrom", m.mailfrom},
          {"rcptto", m.rcptto},
          {"flag", std::to_string(m.flag)},
          {"authuser", m.authuser},
          {"clientip", m.clientip}};
}

MonitorStandIn::Fields MonitorStandIn::SessionFields(const StandInSession& s) {
  return {{"uid", s.uid},
          {"time", std::to_string(s.time)},
          {"lasttime", std::to_string(s.lasttime)},
          {"service", s.service},
          {"secure", std::to_string(s.secure)},
          {"threadid", std::to_string(s.threadid)},
          {"ip", s.ip},
          {"ipgeo", s.ipgeo},
          {"port", std::to_string(s.port)},
          {"keep", std::to_string(s.keep)},
          {"user", s.user},
          {"info", s.info}};
}

// The handler keeps a bare pointer to this object, so the object must stay alive and in place for
// as long as the server may call it.
MonitorStandIn::MonitorStandIn(StandInServer& server) {
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

std::string MonitorStandIn::QueueReply(const std::vector<StandInQueueMessage>& messages,
                                       bool overfull) {
  std::vector<Item> items;
  items.reserve(messages.size());
  for (const auto& m : messages) items.push_back(QueueFields(m));
  // The overfull mark goes in front of the mailqueue element, as its sibling, and is left out
  // entirely when the flag is off.
  std::string body = overfull ? "<overfull>1</overfull>\r\n" : "";
  return StandInSuccessReply(body + StandInListElement("mailqueue", items));
}

std::vector<StandInQueueMessage> MonitorStandIn::GeneratedQueue(size_t count) {
  static const char* kDomains[] = {"example.com", "Mail.Example.org", "corp.test", "b.example"};
  std::vector<StandInQueueMessage> out(count);
  // A fixed start value makes the queue repeatable. All fields of a message derive from the one x
  // drawn for it, so adding a draw inside the loop would change every later message.
  uint32_t x = 12345;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    auto& m = out[i];
    char id[32];
    // Six digits are a minimum width: index 42 gives Q000042, and from 1000000 on the id just
    // grows, so ids stay unique and still fit the buffer.
    std::snprintf(id, sizeof id, "Q%06zu", i);
    m.mailid = id;
    m.createtime = 1700000000 + int64_t(x % 864000);
    // The retry time is never before the creation time. For the first message x is 3554416254,
    // which gives a createtime of 1700784254 and a retrytime 3054 later.
    m.retrytime = m.createtime + int64_t(x % 3600);
    m.mailsize = int32_t(x % 5000000);
    // Both spellings occur, as do capitals in one of the domains, so sorting or filtering by
    // address meets mixed case.
    const char* name = (x >> 8) % 2 ? "Sender" : "sender";
    m.mailfrom =
        std::string(name) + std::to_string((x >> 4) % 5000) + "@" + kDomains[(x >> 12) % 4];
    m.rcptto = "rcpt" + std::to_string((x >> 6) % 9000) + "@" + kDomains[(x >> 14) % 4];
    m.flag = int32_t((x >> 16) % 5);
    // Only when (x >> 3) is divisible by 3 does a message get a user; the others have an empty
    // authuser element.
    m.authuser = (x >> 3) % 3 ? "" : "user" + std::to_string(x % 100);
    m.clientip =
        "10." + std::to_string((x >> 20) % 256) + "." + std::to_string((x >> 10) % 256) + ".7";
  }
  return out;
}

std::string MonitorStandIn::SessionsReply(const std::vector<StandInSession>& sessions) {
  std::vector<Item> items;
  for (const auto& s : sessions) items.push_back(SessionFields(s));
  return StandInSuccessReply(StandInListElement("stat", items));
}

std::vector<StandInSession> MonitorStandIn::EveryServiceSessions() {
  static const char* kServices[] = {"admin",   "smtp",  "smtpmsa",  "smtpssl",    "pop3",
                                    "pop3ssl", "imap4", "imap4ssl", "ftp",        "ftpssl",
                                    "msms",    "queue", "popmail",  "pop3client", "imapclient",
                                    "webmail", "SMTP",  "gopher"};
  std::vector<StandInSession> out;
  int n = 0;
  for (const char* s : kServices) {
    StandInSession x;
    // The increment here comes first, and the fields below read the new n. The third service,
    // smtpmsa, thus gets u3, port 40003 and a keep of 183.
    x.uid = "u" + std::to_string(++n);
    x.time = 1700000000 + n * 60;
    x.lasttime = x.time + 30;
    x.service = s;
    x.secure = std::string(s).find("ssl") != std::string::npos;
    x.threadid = 1000 + n;
    // Every third session has an IPv6 address, the rest IPv4, so both forms appear in one list.
    x.ip = n % 3 ? "192.0.2." + std::to_string(n) : "2001:db8::" + std::to_string(n);
    x.port = 40000 + n;
    x.keep = n * 61;
    x.user = "user" + std::to_string(n) + "@example.com";
    x.info = std::string("session of ") + s;
    out.push_back(x);
  }
  return out;
}

StandInReply MonitorStandIn::Handle(const StandInRequest& r) {
  int delay = 0;
  std::string text;
  // Runs before the mutex is taken, so the callback may lock it and change the state this very
  // request will see.
  if (onRequest) onRequest(r);
  {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string id = r.Value("mailid");
    // Finds the first message with the requested id. The iterator is valid only while the lock is
    // held and until the queue is changed.
    auto find = [&] {
      return std::find_if(queue.begin(), queue.end(),
                          [&](const StandInQueueMessage& m) { return m.mailid == id; });
    };
    if (r.code == "12015") {
      delay = listDelayMs;
      // The first filled source wins: exact override, refusal, cached reply, then the live queue.
      // While a cache is set, deletions change the queue but not the list the client gets. The
      // delay applies to all four.
      if (!listReplyOverride.empty())
        text = listReplyOverride;
      else if (!listRefusal.empty())
        text = Refusal(listRefusal);
      else if (!queueReplyCache.empty())
        text = queueReplyCache;
      else
        text = QueueReply(queue, overfull);
    } else if (r.code == "12011") {
      auto it = find();
      // An id in refuseDelete is refused even though the message exists, and the message stays
      // queued.
      if (it == queue.end() || refuseDelete.count(id))
        text = Refusal();
      else {
        queue.erase(it);
        text = StandInSuccessReply();
      }
    } else if (r.code == "12017") {
      auto it = find();
      if (it == queue.end() || refuseResend.count(id))
        text = Refusal();
      else {
        // The message stays in the queue with its new flag, so the next list built from the queue
        // shows the change.
        it->flag = 2;
        text = StandInSuccessReply();
      }
    } else if (r.code == "12016") {
      if (refuseEmpty)
        text = Refusal();
      else {
        queue.clear();
        text = StandInSuccessReply();
      }
    } else if (r.code == "12012") {
      auto it = find();
      if (it == queue.end())
        text = Refusal();
      else
        text = StandInSuccessReply(StandInListElement("rcpt", it->recipients));
    } else if (r.code == "12013") {
      auto it = find();
      if (it == queue.end())
        text = Refusal();
      else
        text = "<protocol>\r\n<result>success</result>\r\n<content>" + it->content +
               "</content>\r\n</protocol>\r\n";
    } else if (r.code == "13813") {
      delay = listDelayMs;
      // Recorded before the reply is chosen, so refused and overridden requests are counted too.
      webmailSwitches.push_back(r.Value("webmail"));
      if (!sessionReplyOverride.empty())
        text = sessionReplyOverride;
      else if (!sessionRefusal.empty())
        text = Refusal(sessionRefusal);
      else
        text = SessionsReply(sessions);
    } else if (r.code == "13811") {
      // A scripted reply is sent without touching the sessions, even when its text reports
      // success.
      if (!disconnectReply.empty())
        text = disconnectReply;
      else {
        const std::string uid = r.Value("uid");
        auto it = std::find_if(sessions.begin(), sessions.end(),
                               [&](const StandInSession& s) { return s.uid == uid; });
        if (it == sessions.end())
          text = Refusal();
        else {
          sessions.erase(it);
          text = StandInSuccessReply();
        }
      }
    } else if (r.code == "19615") {
      text = systemInfoReply.empty() ? Refusal() : systemInfoReply;
    } else {
      text = Refusal("1003");
    }
  }
  // The text is complete by now, so the mutex is already free and a delayed reply does not keep a
  // test from changing the state.
  StandInReply reply(std::move(text));
  reply.delayMs = delay;
  return reply;
}
