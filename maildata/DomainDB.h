// The domain store: `DomainRow`, `DomainAliasRow` and `CDomainDB`, the access object of the
// tables domain and domainalias (domain.db under SQLite).
//
// Made on the stack for one operation: the constructor makes the configured back end, opens
// the database and makes sure the tables exist; the destructor closes it. The store writes
// what the caller put into the row and reads back what the table holds; it decides only the
// domain name (lower-cased, unique against domains and aliases), type (the first domain
// inserted becomes the primary domain, type 1), authhost (unique among domains, compared
// lower-cased), rights (packed from the switches) and the usage counters (0 on insert).
// InsertDomain keeps the process-wide primary domain name (DataFiles.h) current.
//
// Statuses: InsertDomain and UpdateDomain 0 done, 1 failed, 2 the name is a domain, 3 the
// name is a domain alias, 4 another domain holds the authhost; DeleteDomain 0 deleted (or no
// such row), 1 failed or the primary domain, 2 the domain still has mailboxes, aliases or
// groups (or the name is empty); AddDomainAlias 0, 1, 2 a domain, 3 an alias of that name.
//
// The set-up wizard uses the same store: InsertDomain for its first domain (0 = inserted;
// the type follows the table, so on an empty database it becomes the primary domain); its
// first mailbox and the domain's counters go together through InsertCountedUser
// (DomainCounters.h).
//
// Texts are held whole: reading a row and writing it back never cuts a column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maildata/MailUserDB.h"

struct DomainRow {
  int32_t domainid = 0;
  std::string domain;
  uint8_t type = 0;  // 1 the primary domain
  std::string description;
  uint8_t pwdencrypt = 0;
  int64_t mailboxstorage = 0;  // kilobytes
  int32_t mailboxtotal = 0;
  int64_t netdiskstorage = 0;  // kilobytes
  int32_t usedmailboxtotal = 0;
  int64_t usedmailboxstorage = 0;
  int64_t usednetdiskstorage = 0;
  int64_t usedmailcount = 0;
  int64_t usedmailquota = 0;
  int64_t usedftpcount = 0;
  int64_t usedftpquota = 0;
  uint8_t publicuserinfo = 0;
  uint8_t pubuserinfobyself = 0;
  uint8_t pubuserinfoaccess = 0;
  uint8_t everyonegroup = 0;
  uint8_t authtype = 0;
  std::string authhost;
  std::string adminmailbox;
  std::string directlyvisiturl;
  std::string directlyvisitip;
  uint8_t allowforward = 0;
  std::string defaultmailbox;
  uint8_t allowregister = 0;
  uint8_t adminconfirm = 0;
  uint8_t sendnotifymail = 0;
  int64_t mailquota = 0;  // bytes
  int32_t mailcount = 0;
  int64_t ftpquota = 0;  // bytes
  int32_t ftpcount = 0;
  int32_t warninglimit = 0;
  std::string mailstorepath;
  std::string ftpstorepath;
  uint8_t sendcontrol = 0;
  uint8_t recvcontrol = 0;
  std::string senddomainlist;
  std::string recvdomainlist;
  int64_t expiretime = 0;
  std::string rights;
  uint8_t smtpcontrol = 0;
  uint8_t pop3control = 0;
  uint8_t imapcontrol = 0;
  uint8_t webmailcontrol = 0;
  uint8_t netdiskcontrol = 0;
  uint8_t calendarcontrol = 0;
  uint8_t notebookcontrol = 0;
  uint8_t modifyuserinfo = 0;
  uint8_t externalpop3 = 0;
  uint8_t autoforward = 0;
  uint8_t autoreply = 0;
  uint8_t publiccontact = 0;
  uint8_t smsnotify = 0;
  uint8_t userstat = 0;
  uint8_t archivemsg = 0;
  uint8_t pushmail = 0;
  uint8_t deletemsg = 0;
  int32_t maxrcpt = 0;
  int32_t maxmsgsize = 0;
  int32_t sendfreq = 0;
  int32_t localtimes = 0;
  int64_t localsize = 0;
  int32_t remotetimes = 0;
  int64_t remotesize = 0;
  uint8_t chgpassword = 0;
  int32_t pwdexpiredays = 0;
  int32_t pwdlevel = 0;
  int32_t pwdlength = 0;
  int32_t pwdhistory = 0;
  int32_t authcode = 0;
  int32_t forcechgpwd = 0;
  int32_t twiceauth = 0;
  int32_t addressnum = 0;
  int32_t signaturenum = 0;
  int32_t mailfilternum = 0;
  int32_t pop3mailnum = 0;
  int32_t pop3maxmailsize = 0;
  int32_t pop3maxmailcount = 0;
  std::string signature;
  uint8_t signformat = 0;
  std::string company;
  std::string website;
  std::string icpno;
  std::string logoimage;
  std::string thirdauth;  // "ldap" or "radius" fields joined with "||"
  std::string autoarchive;
  std::string autocleanup;
  std::string migration;
  std::string distrib;
  std::string dkimkey;
  std::string syncapi;
  int64_t lastsynctime = 0;

  void Clear() { *this = DomainRow(); }
  bool operator==(const DomainRow&) const = default;
  // Fills the row from a result row; columns missing from it read as empty.
  static void FromRow(const DbRow& src, DomainRow& out);
  void PackRights();
  void UnpackRights();
};

struct DomainAliasRow {
  int32_t domainid = 0;  // not used by the store
  std::string domain;    // the alias name
  std::string realdomain;
};

class CDomainDB : public StoreClient {
 public:
  CDomainDB();
  ~CDomainDB() override;

  // False also when the query fails; ran (when given) tells the two apart.
  bool DomainExists(const std::string& name, bool* ran = nullptr);
  bool DomainAliasExists(const std::string& name, bool* ran = nullptr);
  // Whether a domain other than leaveOut (0: none) holds the host.
  bool AuthHostInUse(const std::string& host, uint32_t leaveOut);
  // An empty name loads the primary domain. False when there is no such row or the query
  // fails; ran (when given) tells the two apart.
  bool GetDomain(const std::string& name, DomainRow& out, bool* ran = nullptr);
  std::string GetPrimaryDomain();
  // columns: trusted SQL column list ("*").
  bool ListDomains(std::vector<DomainRow>& out, const char* columns);
  int InsertDomain(DomainRow& row);
  // formerName: the name before a rename ("" or equal ignoring case: no rename).
  int UpdateDomain(DomainRow& row, const std::string& formerName = {});
  // Reads the domain, lets set change it and writes it back (no rename) in one transaction
  // that holds the row, so a concurrent change of other columns is not written over.
  // UpdateDomain's statuses, or -1 when there is no such domain.
  int ModifyDomain(const std::string& name, const std::function<void(DomainRow&)>& set);
  int DeleteDomain(const std::string& name);
  int AddDomainAlias(const DomainAliasRow& alias);
  bool DeleteDomainAlias(const std::string& alias);
  bool RetargetDomainAliases(const std::string& formerName, const std::string& newName);
  bool DeleteAliasesOfDomain(const std::string& name);
  // Writes the three usage counters (usedmailboxstorage, usedmailboxtotal,
  // usednetdiskstorage) of the row found by domainid, or by name when the id is 0.
  bool UpdateUsedSpace(const DomainRow& row);

 private:
  bool CountIs(int tableId, const std::string& where, const DbParams& params, bool* ran = nullptr);
};

// Gives a new mailbox its domain's message counts, service switches, sending limits and
// password rules. Quotas, expiry and the other fields are the caller's.
void CopyDomainMailboxSettings(const DomainRow& d, UserRow& u);

// True when the domain has no mailboxes, user aliases or groups; false for an empty name
// and when a count cannot be taken.
bool IsDomainEmpty(const std::string& name);
