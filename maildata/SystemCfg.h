#pragma once
// data/system.cfg, the server's main settings document.

#include <cstdint>
#include <string>

#include "maildata/Cfg.h"

// One database server block of "dboption" (mysqlin, mysql, pgsql).
struct DbServerOption {
  std::string host;  // at most 128 characters
  int32_t port = 0;
  std::string username;   // at most 64
  std::string password;   // in clear once read: "{aes}" and "{BASE64}" forms are decoded
  std::string database;   // at most 64
  std::string tblprefix;  // at most 64
};

struct DbOdbcOption {
  std::string connection;  // at most 512 characters
  std::string tblprefix;   // at most 64
};

struct DbOption {
  std::string dbtype = "sqlite";  // at most 16 characters
  int32_t msgcache = 1;
  int32_t wal = 1;
  DbServerOption mysqlin;
  DbServerOption mysql;
  DbServerOption pgsql;
  DbOdbcOption odbc;
};

struct LdapInfo {
  uint8_t anonymous = 0;
  std::string basedn;   // at most 64 characters
  std::string rootdn;   // at most 64
  std::string rootpwd;  // in clear once read
};

class CSystemCfg : public CCfg {
 public:
  explicit CSystemCfg(bool force = false);
  ~CSystemCfg() override;

  bool Load(bool force) override;
  bool Save() override;
  bool WasReloaded() override { return reloaded; }
  CXmlDB* GetDocument() override { return &document; }

  // The database options; false only when the document has no "database" root (the record
  // then holds the defaults, which select SQLite).
  bool GetDbOption(DbOption& option);
  // The server's own directory; false only without a "database" root. No "ldapinfo" gives
  // an empty record and true.
  bool GetLdapInfo(LdapInfo& info);
  // database/advanced/parameter: "greeting" when present (even empty), else
  // "servicebanner", else "".
  std::string GetGreeting();
  // Sets database/smtpoption/option/sendauth to "1" and .../bouncemailaddress to address
  // where those elements exist (none is created), then saves. False when address is empty,
  // a level up to "option" is missing, or the save fails.
  bool SetSmtpOptions(const std::string& address);
  // The edit SetSmtpOptions saves: TurnOnSendAuth, then .../bouncemailaddress set to address
  // where it exists, unless address is empty (the bounce address is then left as it is).
  // False (nothing changed) when a level up to "option" is missing. Does not save.
  bool EditSmtpOptions(const std::string& address);
  // Puts the document on database/smtpoption/option and sets its sendauth to "1" where that
  // element exists; false (nothing changed) when a level is missing. Does not save.
  bool TurnOnSendAuth();
};

// Opens system.cfg through a new CSystemCfg and sets the two SMTP options.
bool WriteSmtpOptions(const std::string& address);
