// A stand-in for the group side of an administration server: domains, and per domain its
// groups, mailboxes and departments, answered as the list and read commands give them
// (10315 domains, 10415 mailboxes, 14815 departments, 10515 groups, 10513 one group), and the
// group changes: 10510 adds (a taken name answers errorcode 4), 10512 changes ("oldname"
// renames), 10511 deletes.
// Groups, mailboxes and departments of the primary domain are sent with an empty domain and
// kept under "*"; a request naming the primary domain's key or its name lists them. Tests
// change the state between requests; refusals and silence are scripted per code.
// Standard library only, as the stand-in itself.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct StandInGroup {
  std::string name, fullname, description, memberlist, subgroup, mailhost;
  std::string sendmailmember, managerlist, sendingagent, extmembername;
  unsigned orderno = 0;
  unsigned id = 0;  // given at the first request that sees the group
  unsigned sendmailright = 0, visibleright = 0, sendervisible = 0, fromgroup = 0, rcptmember = 0;
  unsigned sortby = 0;
  std::string openid;
};
struct GroupServerMailbox {
  std::string name, fullname, company, department, mailhost;
};
struct GroupServerDepartment {
  unsigned id = 0;
  std::string name;
  unsigned parentid = 0;
};

class GroupServer {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  std::string primary;               // the primary domain's name
  std::vector<std::string> domains;  // in reply order
  // By domain key: "*" for the primary domain, else the domain's name.
  std::map<std::string, std::vector<StandInGroup>> groups;
  std::map<std::string, std::vector<GroupServerMailbox>> mailboxes;
  std::map<std::string, std::vector<GroupServerDepartment>> departments;

  // Answers for a code instead of the state: a refusal text, or no reply (closed connection).
  void Refuse(const std::string& code, const std::string& result);
  void Silence(const std::string& code);
  void Answer(const std::string& code);  // back to the state
  // A refusal with that errorcode for a code (0: none), after the state was left unchanged.
  void FailWith(const std::string& code, int errorCode);
  // Refuses deleting that group (its name), as a server refusing one of several would.
  std::set<std::string> undeletable;
  // Refuses adding or changing that group (its name), for runs that fail one group of many.
  std::set<std::string> unchangeable;

  StandInReply Handle(const StandInRequest& request);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }
  std::mutex lock;  // held while handling; tests take it to change the state under traffic

  // The reply texts themselves (also for benchmarks that parse them).
  std::string DomainListReply() const;
  std::string GroupListReply(const std::string& key) const;
  std::string MailboxListReply(const std::string& key) const;
  std::string DepartmentListReply(const std::string& key) const;

 private:
  std::string Key(const std::string& domain) const;
  std::string SentDomain(const std::string& key) const { return key == "*" ? std::string() : key; }
  StandInReply Change(const StandInRequest& r, const std::string& key);
  std::string GroupInfo(const StandInGroup& g, const std::string& key) const;
  void GiveIds();
  unsigned nextId_ = 1;
  std::map<std::string, int> errorCodes_;
  std::map<std::string, std::string> refusals_;
  std::set<std::string> silent_;
};
