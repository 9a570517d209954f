#pragma once
// "Service Configuration": one service's addresses and ports, client limit, time-out, start-up
// and restart switches, access control and, for the mail and file-transfer services, the
// per-address connection limits. The dialog reads the service's record and hands back the
// service block; it sends nothing itself.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsListEditor.h"
#include "platform/ui/Wnd.h"

struct ServiceAddress {
  std::wstring address;  // "0.0.0.0": every local address
  std::uint32_t port = 0;
  bool operator==(const ServiceAddress&) const = default;
};

// Keys are compared without regard to case. The dialog takes only keys of ASCII letters and
// digits: the key is written as an element name and names the list file.
bool IsServiceKeyAccepted(const std::wstring& key);
// The mail and file-transfer services, which have the Connection Limits tab.
bool ServiceHasLimits(const std::wstring& key);
// Whether an address would clash with an entry (skip: the entry being edited, or -1).
bool ServiceAddressConflicts(const std::vector<ServiceAddress>& list, const ServiceAddress& a,
                             int skip = -1);
// The server's local addresses in the order the address dialog offers them: true when a goes
// before b.
bool CompareServerAddress(const std::string& a, const std::string& b);

// A service record as the dialog reads it.
struct ServiceRecord {
  std::vector<ServiceAddress> addresses;
  int control = 0;
  bool autoStart = false, running = false;
  std::uint32_t maxClients = 0, timeout = 0, perIp = 0, perMinute = 0;
  std::wstring accessList, unlimitedList;
};
ServiceRecord ParseServiceRecord(const std::string& recordUtf8);

// A page of the dialog: a child window on a tab of the dialog's tab control.
class CServicePage : public CDialog {
 public:
  using CDialog::CDialog;
  bool CreateOnTab(CWnd* dialog, int tabId, int index);
  bool IsCreated() const { return m_created; }
  // Controls into the members; false after refusing a number box (its message shown, the
  // focus on the box).
  virtual bool ReadBack() { return true; }

 protected:
  bool ReadNumber(int control, std::uint32_t& value);
  bool m_created = false;
};

class CServiceIPDlg : public CDialog {
 public:
  explicit CServiceIPDlg(CWnd* parent = nullptr);
  static std::uint32_t GetDefaultPort(const std::wstring& key);

  std::wstring m_address;
  std::uint32_t m_port = 0;
  std::wstring m_serviceName;
  std::string m_serverAddresses;

  void OnDefaultPort();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CServiceParaPage : public CServicePage {
 public:
  CServiceParaPage();
  void SetData(const std::wstring& service, const std::vector<ServiceAddress>& addresses,
               int autoStart, std::uint32_t maxClients, std::uint32_t timeout, bool restart);
  void SetServerAddresses(const std::string& addresses) { m_serverAddresses = addresses; }
  const std::vector<ServiceAddress>& Addresses() const { return m_addresses; }

  void OnAdd();
  void OnEdit();
  void OnDblClkList() { OnEdit(); }
  void OnDelete();
  bool ReadBack() override;
  std::wstring BuildXml();

 protected:
  bool OnInitDialog() override;

 private:
  // Runs the address dialog until it is cancelled or gives an address that does not clash
  // (skip: the entry being edited); false after Cancel.
  bool AskAddress(ServiceAddress& a, int skip);
  void ShowRow(int row);

  std::uint32_t m_maxClients = 0, m_timeout = 0;
  bool m_autoStart = false, m_restart = true;
  std::wstring m_serviceName;
  std::vector<ServiceAddress> m_addresses;
  std::string m_serverAddresses;
};

// The access list and the unlimited list share the list editor and its list file.
class CServiceListPage : public CServicePage {
 public:
  explicit CServiceListPage(int templateId);
  CStringListEditor& Editor() { return m_editor; }
  std::wstring ListText() const;  // the list's lines, ";"-joined

 protected:
  void SetList(const std::wstring& service, const std::wstring& list);
  void AttachList();

  CStringListEditor m_editor;
  std::wstring m_serviceName;
};

class CServiceCtrlPage : public CServiceListPage {
 public:
  CServiceCtrlPage();
  void SetData(const std::wstring& service, int mode, const std::wstring& accessList);
  int Mode() const;  // the selected button's mode
  bool ReadBack() override;
  std::wstring BuildXml();

 protected:
  bool OnInitDialog() override;

 private:
  int m_mode = 0;
};

class CServiceFrequencyPage : public CServiceListPage {
 public:
  CServiceFrequencyPage();
  void SetData(const std::wstring& service, std::uint32_t perIp, std::uint32_t perMinute,
               const std::wstring& unlimitedList);
  bool ReadBack() override;
  std::wstring BuildXml();

 protected:
  bool OnInitDialog() override;

 private:
  std::uint32_t m_perIp = 0, m_perMinute = 0;
};

class CServiceDlg : public CDialog {
 public:
  explicit CServiceDlg(CWnd* parent = nullptr);

  std::wstring m_serviceName;  // set before LoadFromXml
  std::wstring m_result;       // the block after IDOK

  void LoadFromXml(const std::string& record, const std::string& serverAddresses);
  void OnSelChangeTab();
  // The block from the pages; false when a page refused a value or the key is not taken.
  bool BuildXml(std::wstring& block);

  CServiceParaPage& ParaPage() { return m_para; }
  CServiceCtrlPage& CtrlPage() { return m_ctrl; }
  CServiceFrequencyPage& FrequencyPage() { return m_freq; }
  // The page of a tab, or null (tab 2 of a service without limits).
  CServicePage* PageOnTab(int tab);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CServiceParaPage m_para;
  CServiceCtrlPage m_ctrl;
  CServiceFrequencyPage m_freq;
  bool m_limits = false;
};

// Opens the dialog for a service (the shell's service configuration seam).
bool EditServiceWithDialog(const std::wstring& key, const std::string& record,
                           const std::string& serverAddresses, std::wstring& block);
