#include "admin/shell/SettingsPage.h"

#include <algorithm>

#include "shared/codec/TextConv.h"

bool CSettingsPage::CreateOnTab(CWnd* view, int tabId, int index) {
  const DialogDef* def = FindDialogTemplate(TemplateId());
  if (!def || !CreateChildInTab(view, tabId, index)) return false;
  m_host = view;
  BuildControls(*def);
  m_created = true;
  OnInitDialog();
  return true;
}

bool CSettingsPage::SwallowsKey(int focusControl, unsigned virtualKey) const {
  if (virtualKey == 0x1B) return true;
  if (virtualKey != 0x0D) return false;
  if (std::find(m_enterControls.begin(), m_enterControls.end(), focusControl) !=
      m_enterControls.end())
    return false;
  // a multi-line edit takes Enter as a new line
  if (const DialogDef* def = FindDialogTemplate(TemplateId()))
    for (const auto& c : def->controls)
      if (c.id == focusControl && c.kind == Ctl::MultiEdit) return false;
  return true;
}

void CSettingsPage::Modified() {
  SetPageModified(this);
  MarkParentModified(this);
}

namespace {
// Positions the document so that the element is the current child; true when found.
bool FindAsChild(CXmlDB& doc, const std::vector<std::string>& path, const std::string& name) {
  doc.ResetPos();
  if (!doc.FindElem("protocol")) return false;
  for (const auto& p : path) {
    if (!doc.IntoElem() || !doc.FindElem(p.c_str())) return false;
  }
  doc.ResetChildPos();
  return doc.FindChildElem(name.c_str());
}
}  // namespace

void CPassThroughPage::LoadFromXml(CXmlDB& doc) {
  for (size_t i = 0; i < m_elements.size(); ++i) {
    m_kept[i].clear();
    if (!FindAsChild(doc, m_elements[i].first, m_elements[i].second)) continue;
    std::string sub = doc.GetChildSubDoc();
    while (!sub.empty() &&
           (sub.back() == ' ' || sub.back() == '\t' || sub.back() == '\r' || sub.back() == '\n'))
      sub.pop_back();
    m_kept[i] = std::move(sub);
  }
}

bool CPassThroughPage::BuildXml(std::wstring& out) {
  for (const auto& k : m_kept)
    if (!k.empty()) out += Utf8ToWide(k) + L"\r\n";
  return true;
}

bool CPassThroughPage::OnInitDialog() {
  if (const DialogDef* def = FindDialogTemplate(TemplateId()))
    for (const auto& c : def->controls)
      if (c.id != IDC_STATIC) EnableItem(c.id, false);
  return true;
}
