#pragma once
// A settings view with a tab control, Apply (kCtlApply) and Reset (kCtlReset), configured by
// each view: its module, the pages on the tabs, the order in which pages are loaded, the
// write's layout (literal lines and page blocks), the pages checked before a write and in
// which order, gates that stop a write, and the restart notices in rank order.
#include <functional>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/SettingsPage.h"
#include "platform/ui/Wnd.h"

struct SettingsTabConfig {
  int module = 0, readOperation = 13, writeOperation = 14;
  int tabControl = 0;
  struct Tab {
    int caption;  // string id
    CSettingsPage* page;
  };
  std::vector<Tab> tabs;                  // in screen order
  std::vector<CSettingsPage*> loadOrder;  // creation and LoadFromXml order
  struct Part {
    std::wstring literal;           // a line of its own (with its line end)...
    CSettingsPage* page = nullptr;  // ...or a page's block(s)
  };
  std::vector<Part> layout;
  std::vector<CSettingsPage*> checks;
  struct Gate {
    std::function<bool()> closed;
    int message;
    MessageIcon icon = MessageIcon::Information;
  };
  std::vector<Gate> gates;
  struct Notice {
    std::function<bool()> flag;
    std::function<void()> clear;
    int message;
  };
  std::vector<Notice> notices;  // the first set one is shown after a write
  std::function<void()> afterRefresh;
  std::function<void()> afterApply;  // the server took the write
  // The blocks the write carries, as paths below "protocol" ("antispam/option"): a read that
  // left out anything within them keeps Apply off. Empty: the whole document.
  std::vector<std::string> written;
};

class CSettingsTabView : public CFormView {
 public:
  explicit CSettingsTabView(int formId) : CFormView(formId) {}

  void OnInitialUpdate() override;
  bool Refresh();
  bool Apply() { return OnApply(); }
  bool OnApply();
  void OnReset() { Refresh(); }
  void ShowPage(CSettingsPage* page);
  void OnSelchangeTab() {}  // the tab control shows the selected page and hides the others
  // The request text; false when a page cannot give its block (it has said why).
  bool BuildRequest(int module, int operation, std::wstring& text);
  bool UpdateData(bool) { return true; }

  int SelectedTab() const { return ComboGetCurSel(m_config.tabControl); }
  CSettingsPage* PageOnTab(int tab) const;
  const SettingsTabConfig& Config() const { return m_config; }
  // The last read left out part of what the write carries (NUL bytes): Apply stays off, so
  // that nothing it could not read is written back.
  bool PartlyRead() const;

 protected:
  // Called by derived views from their constructor.
  void Configure(SettingsTabConfig config) { m_config = std::move(config); }
  SettingsTabConfig m_config;
  UnshowableBytes m_leftOut;  // what the last read took out
};
