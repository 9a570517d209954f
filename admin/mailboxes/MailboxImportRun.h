#pragma once
// Adding imported mailboxes one at a time: from a line of the import file or from a directory
// account, with the domain's limits, defaults and copied values, the password modes, the
// result texts, the usage carried to the next mailbox, the "everyone" members of each domain
// and the generated passwords kept for the result file. No window: the result pages drive it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/connection/Records.h"

// What the field map page hands the run.
struct FileImportSettings {
  std::wstring defaultDomain;
  std::vector<std::wstring> keys;  // one per header column, empty when not imported
  int passwordMode = 0;            // 0 fixed, 1 NT, 2 third-party, 3 random
  std::wstring fixedPassword;
  bool migrate = false;
  bool congratulate = false;
};

// What the directory page hands the run.
struct AccountImportSettings {
  std::wstring domain;
  int passwordMode = 0;  // 0 NT, 1 third-party, 2 fixed, 3 random
  std::wstring fixedPassword;
  bool congratulate = false;
};

// One row of a result list.
struct ImportResultRow {
  std::wstring address;
  int text = 0;  // the result text's string id
};

class CMailboxImportRun {
 public:
  CMailboxImportRun(std::vector<DomainRecord> domains, std::wstring primary)
      : m_domains(std::move(domains)), m_primary(std::move(primary)) {}

  // One line's values; address receives the line's mailbox address. The result text's id.
  int ImportLine(const FileImportSettings& s, const std::vector<std::wstring>& values,
                 std::wstring& address);
  // One directory account.
  int ImportAccount(const AccountImportSettings& s, const UserInfoRecord& user,
                    std::wstring& address);
  // Replaces the first entry of the same name (letter case ignored); false for a record
  // without a name or without such an entry.
  bool UpdateDomainRecord(const DomainRecord& rec);
  // One 11919 per domain with members, the primary domain's with an empty domain. The rows of
  // the updates that failed ("everyone@" and the domain, "Failed.").
  std::vector<ImportResultRow> UpdateEveryoneGroups();

  const std::vector<DomainRecord>& Domains() const { return m_domains; }
  // domain name (as the domain list spells it) to the members, ";"-joined
  const std::map<std::wstring, std::wstring>& EveryoneMembers() const { return m_everyone; }
  // "address,password,full name" CR LF per mailbox given a random password
  const std::wstring& GeneratedPasswords() const { return m_generated; }
  // The password source (tests fix it).
  std::function<std::wstring()> m_makePassword;

 private:
  bool FindDomain(const std::wstring& name, DomainRecord& rec) const;
  // Steps after the record is filled: checks, defaults, copies, the request, usage.
  int Add(UserInfoRecord& rec, bool fillDefaults, bool accountDefaults, bool migrate,
          bool congratulate, bool record);
  std::wstring NewPassword() const;

  std::vector<DomainRecord> m_domains;
  std::wstring m_primary;
  std::map<std::wstring, std::wstring> m_everyone;
  std::wstring m_generated;
};
