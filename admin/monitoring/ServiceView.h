#pragma once
// "Services" (node 2): every service of the server with its state, start-up type and first
// listening address; starts and stops the selected one (never the administration service
// this connection runs through) and opens its settings through the shell's seam.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

struct ServiceTableEntry {
  const wchar_t* key;
  const wchar_t* name;
  unsigned defaultPort;
};
// The fixed service table; its order is the list's order.
const std::vector<ServiceTableEntry>& ServiceTable();

class CSystemServiceView : public CFormView {
 public:
  // One service of the last reply (inside the view: the settings dialog has a record of
  // its own by that name).
  struct ServiceRecord {
    std::wstring key, name;
    std::vector<std::pair<std::wstring, unsigned>> addresses;  // reply order, bind pair last
    int status = 0, autorun = 0;
    int order = 0;
  };

  CSystemServiceView();
  void OnInitialUpdate() override;
  bool Refresh();
  void OnListClick();
  void OnStart() { StartStop(true); }
  void OnStop() { StartStop(false); }
  void OnSetup();

  CListCtrl& List() { return m_list; }
  const std::vector<ServiceRecord>& Services() const { return m_services; }

 private:
  // The key of the one selected row; empty when not exactly one row is selected or its name
  // matches no service.
  std::wstring SelectedKey() const;
  void StartStop(bool start);

  CListCtrl m_list;
  std::vector<ServiceRecord> m_services;
};

// The services of a 10213 reply, in table order; elements that name no service are skipped.
std::vector<CSystemServiceView::ServiceRecord> ReadServices(const std::string& reply);
// The cell texts of a row (columns 0 to 4).
std::wstring ServiceCell(const CSystemServiceView::ServiceRecord& r, int column);
// The 10217 body starting (true) or stopping a service.
std::wstring ServiceActionBody(const std::wstring& key, bool start);
// The administration service, in any letter case.
bool IsAdminService(const std::wstring& key);

void RegisterServiceForms();
