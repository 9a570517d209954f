#include "admin/shell/SettingsTabView.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/markup/XmlDB.h"

void CSettingsTabView::OnInitialUpdate() {
  const int tab = m_config.tabControl;
  for (const auto& t : m_config.tabs) ComboAddString(tab, LoadStringRes(t.caption));
  for (CSettingsPage* p : m_config.loadOrder) {
    auto it = std::find_if(m_config.tabs.begin(), m_config.tabs.end(),
                           [p](const SettingsTabConfig::Tab& t) { return t.page == p; });
    if (it != m_config.tabs.end()) p->CreateOnTab(this, tab, int(it - m_config.tabs.begin()));
  }
  ComboSetCurSel(tab, 0);
  OnSelChange(tab, [this] { OnSelchangeTab(); });
  OnCommand(kCtlApply, [this] { OnApply(); });
  OnCommand(kCtlReset, [this] { OnReset(); });
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
}

CSettingsPage* CSettingsTabView::PageOnTab(int tab) const {
  return tab >= 0 && tab < int(m_config.tabs.size()) ? m_config.tabs[size_t(tab)].page : nullptr;
}

void CSettingsTabView::ShowPage(CSettingsPage* page) {
  for (size_t i = 0; i < m_config.tabs.size(); ++i)
    if (m_config.tabs[i].page == page) ComboSetCurSel(m_config.tabControl, int(i));
}

bool CSettingsTabView::BuildRequest(int module, int operation, std::wstring& text) {
  UpdateData(true);
  text = MakeCommand(module, operation);
  if (operation != m_config.writeOperation) return true;
  for (const auto& part : m_config.layout) {
    if (!part.page)
      text += part.literal;
    else if (!part.page->BuildXml(text))
      return false;
  }
  return true;
}

bool CSettingsTabView::PartlyRead() const {
  if (m_config.written.empty()) return m_leftOut.LeftOutAny();
  for (const std::string& block : m_config.written)
    if (m_leftOut.LeftOutWithin(block)) return true;
  return false;
}

bool CSettingsTabView::Refresh() {
  std::wstring request;
  BuildRequest(m_config.module, m_config.readOperation, request);
  std::string reply = SendRequest(request, nullptr, kDefaultReceiveTimeout);
  // A NUL ends what the parser reads: what holds it (a list entry of a page, a setting) is
  // left out and said so, instead of everything after it
  if (!PrepareViewReply(reply, m_leftOut, kStrSettingsUnshowable)) {
    if (PartlyRead()) EnableItem(kCtlApply, false);
    return false;
  }
  CXmlDB doc;
  doc.SetDoc(reply);
  for (CSettingsPage* p : m_config.loadOrder) p->LoadFromXml(doc);
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  if (PartlyRead()) ReportLeftOut(m_leftOut, kStrSettingsUnshowable);
  if (m_config.afterRefresh) m_config.afterRefresh();
  return true;
}

bool CSettingsTabView::OnApply() {
  if (PartlyRead()) {
    ReportLeftOut(m_leftOut, kStrSettingsUnshowable);
    return false;
  }
  // a box that cannot be read back stops the write: nothing stale is sent
  for (CSettingsPage* p : m_config.loadOrder)
    if (!p->ReadBack()) {
      ShowPage(p);
      return false;
    }
  for (CSettingsPage* p : m_config.checks) {
    SettingsCheck c = p->Validate();
    if (c.ok) continue;
    ShowPage(p);
    if (c.focus) p->SetItemFocus(c.focus);
    if (c.message) ShowMessage(LoadStringRes(c.message), MessageIcon::Warning);
    return false;
  }
  for (const auto& g : m_config.gates)
    if (g.closed && g.closed()) {
      ShowMessage(LoadStringRes(g.message), g.icon);
      return false;
    }
  std::wstring request;
  if (!BuildRequest(m_config.module, m_config.writeOperation, request)) return false;
  std::string reply = SendRequest(request, nullptr, kDefaultReceiveTimeout);
  if (!ReplyAccepted(reply)) return false;
  for (const auto& n : m_config.notices)
    if (n.flag && n.flag()) {
      ShowMessage(LoadStringRes(n.message), MessageIcon::Warning);
      if (n.clear) n.clear();
      break;
    }
  if (m_config.afterApply) m_config.afterApply();
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  return true;
}
