#include "admin/system/Whitelist.h"

#include "admin/shell/Pickers.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"
#include "shared/util/Validators.h"

namespace {
std::vector<std::wstring> SplitEntries(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t e = text.find(L';', start);
    if (e == std::wstring::npos) e = text.size();
    if (e > start) out.push_back(text.substr(start, e - start));
    start = e + 1;
  }
  return out;
}
}  // namespace

CWhitelistPage::CWhitelistPage(int templateId, bool entryBox,
                               std::function<int(const std::wstring&)> check)
    : CPropertyPage(templateId),
      m_editor({.entry = entryBox ? kCtlWhiteEntry : 0,
                .list = kCtlWhiteList,
                .add = entryBox ? kCtlWhiteAdd : 0,
                .remove = kCtlWhiteDelete},
               {.sorted = true,
                .exactDuplicates = false,
                .normalise = true,
                .separator = L';',
                .validate = std::move(check)}) {}

bool CWhitelistPage::OnInitDialog() {
  m_editor.Model().Assign(SplitEntries(m_text));
  if (HasItem(kCtlWhiteEntry)) SetItemLimitText(kCtlWhiteEntry, 128);
  m_editor.Attach(this, [] {});
  m_editor.Show();
  return true;
}

bool CWhitelistPage::OnApply() {
  std::wstring t;
  for (const auto& s : m_editor.Model().Items()) {
    if (!t.empty()) t += L';';
    t += s;
  }
  m_text = std::move(t);
  return true;
}

CWhitelistPage1::CWhitelistPage1()
    : CWhitelistPage(kFormWhiteIp, true, [](const std::wstring& t) {
        return IsValidIpList(t, false) ? 0 : kStrFormatInvalid;
      }) {}
CWhitelistPage2::CWhitelistPage2() : CWhitelistPage(kFormWhiteUser, false, nullptr) {}
CWhitelistPage3::CWhitelistPage3() : CWhitelistPage(kFormWhiteGeo, true, nullptr) {}
CWhitelistPage4::CWhitelistPage4() : CWhitelistPage(kFormWhiteHost, true, nullptr) {}

bool CWhitelistPage2::OnInitDialog() {
  CWhitelistPage::OnInitDialog();
  OnCommand(kCtlWhiteAdd, [this] { OnSelect(); });
  return true;
}

void CWhitelistPage2::OnSelect() {
  MailboxChoice choice;
  if (!PickMailboxes(choice)) return;
  if (m_editor.Model().AddText(choice.selection) == 0) m_editor.Show();
}

CWhitelistSheet::CWhitelistSheet(int captionId, CWnd* parent, int)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
  AddPage(&m_page3);
  AddPage(&m_page4);
}

bool CWhitelistSheet::OnInitDialog() {
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}
