// A mailbox server for the stand-in: it keeps domains (with their usage figures and
// distributed setting), mailboxes, departments and weak-password words, answers the
// domain, mailbox, department and weak-password commands from that state, changes it as
// the requests say, and keeps every request it handled. Tests script refusals per command.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/standin/StandIn.h"

// Elements of a mailbox as the list reply sends them ("name", "fullname", "mailhost"...).
using StandInFields = std::vector<std::pair<std::string, std::string>>;

struct StandInDomain {
  std::string name;
  int type = 0;  // 1 the primary domain
  std::string distrib;
  std::uint64_t usedmailboxtotal = 0, usedmailboxstorage = 0, usednetdiskstorage = 0;
  // further elements of the domain list ("mailboxtotal", "mailboxstorage", "mailquota",
  // "everyonegroup"...); the limits among them are applied to added and changed mailboxes
  StandInFields more;
  std::string Get(const std::string& name) const;
};

struct StandInMailbox {
  std::uint32_t userid = 0;
  StandInFields fields;  // without "userid"
  std::string Get(const std::string& name) const;
  void Set(const std::string& name, const std::string& value);
};

struct StandInDepartment {
  std::uint32_t departmentid = 0;
  std::string name;
  std::uint32_t parentid = 0;
};

class MailboxStandIn {
 public:
  // Answers through the server's handler from now on.
  explicit MailboxStandIn(StandInServer& server);

  // ---- state; the domain key is "*" for the primary domain, as the client sends it
  void AddDomain(const StandInDomain& d);
  void AddMailbox(const std::string& key, const StandInMailbox& m);
  void AddDepartment(const std::string& key, const StandInDepartment& d);
  void SetWeakWords(const std::string& text) {
    Lock l(m_mutex);
    m_weak = text;
  }
  std::vector<StandInMailbox> Mailboxes(const std::string& key) const;
  // Groups ("name", "subgroup", "orderno", "mailhost"...) and mailbox aliases ("name",
  // "realuser", "description", "mailhost"), kept like mailboxes under their domain key.
  void AddGroup(const std::string& key, const StandInMailbox& g);
  void AddAlias(const std::string& key, const StandInMailbox& a);
  std::vector<StandInMailbox> Aliases(const std::string& key) const;
  std::vector<StandInDepartment> Departments(const std::string& key) const;
  std::vector<StandInDomain> Domains() const {
    Lock l(m_mutex);
    return m_domains;
  }
  // The status document 10413 sends for mailboxes of no document of their own.
  void SetStatusDocument(const std::string& markup) {
    Lock l(m_mutex);
    m_status = markup;
  }
  // The groups a mailbox is in, as 11912 set them ("name" or "name@domain", ";"-joined).
  std::string GroupsOf(const std::string& key, const std::string& name) const;
  // The usage elements a successful "recalc" action (10416) answers with.
  void SetRecalculation(const StandInFields& usage) {
    Lock l(m_mutex);
    m_recalc = usage;
  }
  void AddGroupMembership(const std::string& key, const std::string& name,
                          const std::string& groups) {
    Lock l(m_mutex);
    m_memberships[key + "/" + name] = groups;
  }

  // ---- refusals: the handler's answer for a request, by code; 0 lets it through, a
  // negative number leaves it unanswered, any other number is the error code of a refusal.
  void Refuse(const std::string& code, std::function<int(const StandInRequest&)> rule);
  void RefuseAll(const std::string& code, int errorCode) {
    Refuse(code, [errorCode](const StandInRequest&) { return errorCode; });
  }
  void ClearRefusals() {
    Lock l(m_mutex);
    m_refuse.clear();
  }

  // ---- the imports: the users 10419 lists (the elements of each), a refusal of 10410 with any
  // error code (-1 included) by the request, and the member texts 11919 set, by group
  // "name@domain" (the domain as sent, empty for the primary one)
  void SetDirectoryUsers(const std::vector<StandInFields>& users, int resultCode = 0) {
    Lock l(m_mutex);
    m_directory = users;
    m_directoryResult = resultCode;
  }
  void RefuseAddWith(std::function<std::optional<int>(const StandInRequest&)> rule) {
    Lock l(m_mutex);
    m_addCode = std::move(rule);
  }
  std::map<std::string, std::vector<std::string>> GroupMemberTexts() const {
    Lock l(m_mutex);
    return m_memberTexts;
  }

  // Requests handled, in order, and those of one code.
  std::vector<StandInRequest> Handled() const;
  std::vector<StandInRequest> Handled(const std::string& code) const;

  StandInReply Handle(const StandInRequest& r);

 private:
  using Lock = std::lock_guard<std::mutex>;
  std::string DomainOfKey(const std::string& key) const;
  // 10515 and 10710 to 10715; false for other codes. Called with the mutex held.
  bool HandleGroupsAndAliases(const StandInRequest& r, StandInReply& reply);
  // 10410, 10412, 10413, 10416, 11912 and 11915; as above.
  bool HandleSheet(const StandInRequest& r, StandInReply& reply);
  // 10410 refused by RefuseAddWith, 10419 and 11919; as above.
  bool HandleImport(const StandInRequest& r, StandInReply& reply);
  mutable std::mutex m_mutex;
  std::vector<StandInDomain> m_domains;
  std::map<std::string, std::vector<StandInMailbox>> m_mailboxes;
  std::map<std::string, std::vector<StandInDepartment>> m_departments;
  std::string m_weak;
  std::uint32_t m_nextDepartment = 1000;
  std::map<std::string, std::vector<StandInMailbox>> m_groups, m_aliases;
  std::uint32_t m_nextAlias = 5000;
  std::uint32_t m_nextUser = 9000;
  std::string m_status;
  StandInFields m_recalc;
  std::map<std::string, std::string> m_memberships;  // by "key/name"
  std::map<std::string, std::function<int(const StandInRequest&)>> m_refuse;
  std::vector<StandInRequest> m_handled;
  std::vector<StandInFields> m_directory;
  int m_directoryResult = 0;
  std::function<std::optional<int>(const StandInRequest&)> m_addCode;
  std::map<std::string, std::vector<std::string>> m_memberTexts;
};
