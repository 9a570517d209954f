#pragma once
// Remote Delivery: DNS or relay delivery, the fallback to the relay servers, STARTTLS towards
// remote servers, and the ordered relay servers edited in "Relay Server".
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsPage.h"
#include "admin/transfer/SmtpHostDlg.h"
#include "admin/transfer/SmtpParaRecords.h"

// "Relay Server": one relay server's fields, the port as typed.
class CSmtpRelayDlg : public CSmtpHostDlg {
 public:
  CSmtpRelayDlg();
  std::wstring m_actionusers;
  bool m_exclude = false;

  void FromEntry(const RelayServerEntry& e);
  void OnActionFor();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FromMembers();
  void DefaultPort();
};

struct SmtpDeliveryModel {
  std::uint32_t mode = 0;  // 0 DNS lookup, 1 relay server
  std::uint32_t fallback = 0, startTls = 0;
};

class CSmtpParaPage2View : public CModelSettingsPage<SmtpDeliveryModel> {
 public:
  CSmtpParaPage2View();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;  // "<delivery>" then "<relay>"
  SettingsCheck Validate() override;          // relaying needs a relay server

  std::vector<RelayServerEntry>& Entries() { return m_entries; }
  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnUp();
  void OnDown();
  // The fallback only with DNS lookup; the list with relaying or the fallback ticked.
  void UpdateDeliveryControls();

 protected:
  bool OnInitDialog() override;
  void OnFieldChanged(int) override { UpdateDeliveryControls(); }

 private:
  void RefillList(int select = -1);
  int SelectedRow() const;  // the one selected row, or -1
  std::vector<RelayServerEntry> m_entries;
};
