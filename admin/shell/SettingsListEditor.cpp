#include "admin/shell/SettingsListEditor.h"

#include "admin/connection/ResultMessage.h"
#include "admin/shell/ImportText.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

// ---- the editor ------------------------------------------------------------------------------

namespace {
inline constexpr int kStrExportSuccess = 61686, kStrExportFailed = 61687;
}

void CStringListEditor::Attach(CWnd* page, std::function<void()> changed) {
  m_page = page;
  m_changed = std::move(changed);
  if (m_c.add) page->OnCommand(m_c.add, [this] { OnAdd(); });
  if (m_c.remove) page->OnCommand(m_c.remove, [this] { OnDelete(); });
  if (m_c.import) page->OnCommand(m_c.import, [this] { OnImport(); });
  if (m_c.exportButton) page->OnCommand(m_c.exportButton, [this] { OnExport(); });
  if (m_c.up) page->OnCommand(m_c.up, [this] { OnUp(); });
  if (m_c.down) page->OnCommand(m_c.down, [this] { OnDown(); });
}

void CStringListEditor::Show() {
  if (!m_page || !m_page->IsWindow()) return;
  m_page->ComboResetContent(m_c.list);
  for (const auto& s : m_model.Items()) m_page->ComboAddString(m_c.list, s);
}

void CStringListEditor::Enable(bool on) {
  if (!m_page) return;
  for (int id :
       {m_c.entry, m_c.list, m_c.add, m_c.remove, m_c.import, m_c.exportButton, m_c.up, m_c.down})
    if (id) m_page->EnableItem(id, on);
}

void CStringListEditor::OnAdd() {
  int r = m_model.AddText(m_page->GetDlgItemText(m_c.entry));
  if (r < 0) return;
  if (r > 0) {
    ShowMessage(LoadStringRes(r), MessageIcon::Warning);
    return;
  }
  Show();
  m_page->SetDlgItemText(m_c.entry, L"");
  m_page->SetItemFocus(m_c.entry);
  if (m_changed) m_changed();
}

void CStringListEditor::OnDelete() {
  std::vector<int> sel = m_page->ListGetSelItems(m_c.list);
  if (sel.empty()) return;
  int caret = m_page->ComboGetCurSel(m_c.list);
  if (caret < 0) caret = sel.back();
  int next = m_model.Delete(sel, caret);
  Show();
  if (next >= 0) {
    m_page->ComboSetCurSel(m_c.list, next);
    for (int i : m_page->ListGetSelItems(m_c.list)) m_page->ListSetSel(m_c.list, i, false);
    m_page->ListSetSel(m_c.list, next, true);
  }
  if (m_changed) m_changed();
}

void CStringListEditor::OnImport() {
  auto path = AskOpenFileName(L"", LoadStringRes(m_c.filterString));
  if (!path) return;
  // the view counts as modified after every import, whatever it added
  std::vector<std::wstring> lines;
  if (ImportListFile(*path, lines) && m_model.Import(std::move(lines)) > 0) Show();
  if (m_changed) m_changed();
}

void CStringListEditor::OnExport() {
  auto path = AskSaveFileName(L"", LoadStringRes(m_c.filterString), m_c.fileName);
  if (!path) return;
  bool ok = WriteListFile(*path, m_model.Items());
  ShowMessage(LoadStringRes(ok ? kStrExportSuccess : kStrExportFailed),
              ok ? MessageIcon::Information : MessageIcon::Warning);
}

void CStringListEditor::OnUp() {
  int i = m_model.MoveUp(m_page->ComboGetCurSel(m_c.list));
  if (i < 0) return;
  Show();
  m_page->ComboSetCurSel(m_c.list, i);
  if (m_changed) m_changed();
}
void CStringListEditor::OnDown() {
  int i = m_model.MoveDown(m_page->ComboGetCurSel(m_c.list));
  if (i < 0) return;
  Show();
  m_page->ComboSetCurSel(m_c.list, i);
  if (m_changed) m_changed();
}
