#pragma once
// Database: "<dboption>", the mail database's back end and the connection settings of every
// back end, with the tests, imports and the built-in database's root password.
#include <cstdint>
#include <string>

#include "admin/shell/SettingsPage.h"
#include "admin/system/SystemRestartFlag.h"

// Back ends by their radio index.
enum DatabaseBackend : std::uint32_t {
  kDbSqlite = 0,
  kDbBuiltin = 1,
  kDbMysql = 2,
  kDbPgsql = 3,
  kDbOdbc = 4,
};

struct DatabaseServerFields {
  std::wstring host = L"127.0.0.1", port, user, password, database = L"velmora", prefix = L"vq_";
};

struct DatabaseModel {
  std::uint32_t backend = kDbSqlite;  // the stored choice
  std::uint32_t wal = 1, msgCache = 0;
  DatabaseServerFields mysql{.port = L"3306"}, pgsql{.port = L"5432"};
  std::wstring odbcConnection, odbcPrefix = L"vq_";
  std::string builtin;  // the children of "<mysqlin>" as the server gave them (UTF-8)
};

class CSystemParaPage11Dlg : public CModelSettingsPage<DatabaseModel>, public ISystemRestartFlag {
 public:
  CSystemParaPage11Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  SettingsCheck Validate() override;

  bool& RestartFlag() override { return m_changed; }
  bool ImportRequired() const override { return m_importRequired; }

  // The check of one back end's group; Validate runs the stored choice's.
  SettingsCheck CheckGroup(std::uint32_t backend) const;
  // The elements a test or import of that back end sends after its "<dbtype>" line.
  bool GroupBody(std::uint32_t backend, std::wstring& body) const;
  // A new built-in block with a fresh random password.
  static std::string DefaultBuiltinBlock();

  void OnRadio(std::uint32_t index);
  void OnTest(std::uint32_t backend);
  void OnImport(std::uint32_t backend);
  void OnRootPassword();

  bool m_changed = false;         // the database-changed flag
  bool m_importRequired = false;  // another back end chosen and its data not imported yet

 protected:
  bool OnInitDialog() override;
  bool OnReadBack() override;
  void OnFieldChanged(int control) override;

 private:
  void ShowBackend();
  // Controls into the members for an action; false after the framework's prompt.
  bool ReadForAction(std::uint32_t backend);
  // Stored passwords that did not decipher, written back while their box stays empty.
  std::string m_keptMysql, m_keptPgsql;
};
