#include "admin/mailboxes/AliasView.h"

#include <algorithm>

#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/PickerIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/Pickers.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

const ListColumn kColumns[] = {{kStrColAlias, 150},
                               {kStrColRealMailbox, 200},
                               {kStrColAliasDescription, 200},
                               {kStrColAliasAddress, 200},
                               {kStrColAliasMailHost, 150}};

// The failure text of an add or a rename: the first line, and the reason when there is one.
std::wstring FailureText(int first, int result, const std::wstring& name, bool withReason) {
  std::wstring text = LoadStringRes(first);
  if (int reason = withReason ? AliasRefusalReason(result) : 0) text += StringWith(reason, name);
  return text;
}

}  // namespace

CUserAliasView::CUserAliasView() : CFormView(kFormUserAliasList), m_list(*this, kCtlAliasList) {
  OnCommand(kCtlAliasAdd, [this] { OnAdd(); });
  OnCommand(kCtlAliasModify, [this] { OnModify(); });
  OnCommand(kCtlAliasDelete, [this] { OnDelete(); });
  OnCommand(kCtlAliasRefresh, [this] { Refresh(); });
  OnSelChange(kCtlAliasDomain, [this] {
    LoadAliases(true);
    ShowAliases();
  });
  for (int id : {kCtlAliasSearch, kCtlAliasLocalOnly})
    OnCommand(id, [this] {
      LoadAliases(false);
      ShowAliases();
    });
}

CUserAliasView::~CUserAliasView() {
  if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
}

ListSortState& CUserAliasView::SortState() {
  static ListSortState state;
  return state;
}

void CUserAliasView::OnInitialUpdate() {
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    m_list.InsertColumn(i, LoadStringRes(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetImageStrip(kNodeStrip);
  m_list.SetOwnerImage([](int) { return kImageAliasNode; });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnDblClick([this](int) { OnModify(); });
  m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m, kCtlAliasList); });
  m_list.OnKeyDown([this](int key) {
    if (unsigned(key) == kVkDelete)
      OnDelete();
    else if (unsigned(key) == kVkF5)
      Refresh();
  });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  // the search edit's keys: Enter searches, Escape is dropped, and Ctrl+A and Tab also reach
  // the list as the characters they type
  FilterSearchEditKeys(*this, kCtlAliasSearchText,
                       [this](const MSG& m, int focus) { return PreTranslateMessage(m, focus); });
  m_list.PreSubclassWindow();
  m_list.AttachConfig(std::make_unique<PersistViewConfigWinApp>(kUserAliasListLayout));
  // the header has finished its reordering when this comes
  m_list.OnLayoutChanged([this] { OnLayoutMessage(kMsgSaveUserListLayout); });
  m_list.SetSortArrow(SortState().column, SortState().ascending ? 1 : 0);
}

void CUserAliasView::OnLayoutMessage(unsigned message) {
  if (message == kMsgSaveUserListLayout) m_list.SaveLayout(true);
}

void CUserAliasView::ReadConnectionData() {
  if (CChildFrame* f = FrameForView(this)) {
    m_primary = f->m_data.primaryDomain;
    m_adminType = f->m_data.adminType;
    m_managed = f->m_data.adminRange;
  }
}

bool CUserAliasView::Refresh() {
  ReadConnectionData();
  std::string result;
  if (ReportListFailure(GetDomainList(result, m_domainNames), result)) return false;
  FillDomainCombo();
  LoadAliases(true);
  ShowAliases();
  if (CChildFrame* f = FrameForView(this)) f->m_domainNames = m_domainNames;
  return true;
}

void CUserAliasView::FillDomainCombo() {
  ComboResetContent(kCtlAliasDomain);
  if (m_domainNames.empty()) return;
  // the combo is sorted
  std::vector<std::wstring> names;
  for (const std::wstring& d : m_domainNames)
    if (m_adminType != kDomainAdmin || InNameList(m_managed, d)) names.push_back(d);
  bool found = false;
  for (const std::wstring& d : names) {
    ComboAddString(kCtlAliasDomain, d);
    found |= EqualsNoCaseAZ(d, m_current);
  }
  if (!found) m_current.clear();
  int sel = -1;
  if (m_current.empty())
    sel = m_adminType == kDomainAdmin ? (names.empty() ? -1 : 0)
                                      : ComboFindString(kCtlAliasDomain, m_primary);
  else
    sel = ComboFindString(kCtlAliasDomain, m_current);
  ComboSetCurSel(kCtlAliasDomain, sel);
}

std::wstring CUserAliasView::DomainKey() const {
  return EqualsNoCaseAZ(m_current, m_primary) ? std::wstring(L"*") : m_current;
}

void CUserAliasView::LoadAliases(bool reload) {
  m_shown.clear();
  int sel = ComboGetCurSel(kCtlAliasDomain);
  if (sel >= 0)
    m_current = ComboGetText(kCtlAliasDomain, sel).substr(0, UserAliasRecord::kDomainLen);
  if (m_current.empty() && m_adminType == kDomainAdmin) return;
  if (reload) {
    m_all.clear();
    std::string result;
    ReportListFailure(GetUserAliasList(result, m_all, DomainKey()), result);
  }
  FilterAliases(m_all,
                {GetDlgItemText(kCtlAliasSearchText), IsDlgButtonChecked(kCtlAliasLocalOnly)},
                m_shown);
}

void CUserAliasView::ShowAliases() {
  SortAliases(m_shown, SortState());
  if (m_list.IsValid()) {
    m_list.SetItemCount(int(m_shown.size()));
    m_list.ClearSelection();
    for (int c = 0; c < int(std::size(kColumns)); ++c)
      m_list.SetSortArrow(c, c == SortState().column ? (SortState().ascending ? 1 : 0) : -1);
  }
  std::wstring total = LoadStringRes(kStrAliasTotal);
  if (size_t p = total.find(L"%lu"); p != std::wstring::npos)
    total.replace(p, 3, std::to_wstring(m_shown.size()));
  SetDlgItemText(kCtlAliasTotal, total);
}

std::wstring CUserAliasView::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_shown.size())) return L"";
  return AliasCell(m_shown[size_t(row)], column, m_primary);
}

int CUserAliasView::OnFindItem(int start, const std::wstring& text) const {
  return FindRowByPrefix(int(m_shown.size()), start, text,
                         [this](int i) -> const std::wstring& { return m_shown[size_t(i)].name; });
}

void CUserAliasView::OnColumnClick(int column) {
  ListSortState& s = SortState();
  if (column == s.column)
    s.ascending = !s.ascending;
  else
    s = {column, true};
  ShowAliases();
}

bool CUserAliasView::PreTranslateMessage(const MSG& msg, int focus) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape) return true;
    if (msg.wParam == kVkReturn) {
      if (focus == kCtlAliasList) {
        OnModify();
        return true;
      }
      if (focus == kCtlAliasSearchText) {
        LoadAliases(false);
        ShowAliases();
        return true;
      }
      return false;
    }
    if (focus == kCtlAliasList && msg.wParam == kVkDelete) {
      OnDelete();
      return true;
    }
    if (focus == kCtlAliasList && msg.wParam == kVkF5) {
      Refresh();
      return true;
    }
  } else if (msg.message == WM_CHAR) {
    if (msg.wParam == kCharSelectAll)
      m_list.SelectAll();
    else if (msg.wParam == kVkTab)
      m_list.ClearSelection();
  }
  return false;
}

bool CUserAliasView::RowRecord(int row, UserAliasRecord& rec) const {
  if (row < 0 || row >= int(m_shown.size())) return false;
  rec = m_shown[size_t(row)];
  return true;
}

void CUserAliasView::OnAdd() {
  CUserAliasDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  UserAliasRecord rec;
  rec.name = dlg.m_strAlias;
  rec.domain = EqualsNoCaseAZ(m_current, m_primary) ? std::wstring() : m_current;
  rec.realuser = dlg.m_strRealUser;
  rec.description = dlg.m_strDescription;
  std::string result;
  ErrorCodeOutcome rc = AddUserAlias(result, rec);
  if (!rc.Succeeded()) {
    AfxMessageBox(FailureText(kStrAddAliasFailed, rc, rec.name, true), MB_OK | MB_ICONERROR);
    return;
  }
  m_all.push_back(rec);
  m_shown.push_back(rec);
  ShowAliases();
}

void CUserAliasView::OnModify() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  UserAliasRecord rec;
  if (!RowRecord(rows[0], rec)) {
    ErrorBox(kStrAliasDetailFailed);
    return;
  }
  CUserAliasDlg dlg;
  dlg.m_strAlias = rec.name;
  dlg.m_strRealUser = rec.realuser;
  dlg.m_strRealMailbox = RealMailboxOfUser(rec.realuser, m_primary);
  dlg.m_strDescription = rec.description;
  if (dlg.DoModal() != IDOK) return;
  if (!rec.mailhost.empty()) {
    ErrorBox(kStrAliasNotLocal);
    return;
  }
  const UserAliasRecord old = rec;
  rec.name = dlg.m_strAlias;
  rec.realuser = dlg.m_strRealUser;
  rec.description = dlg.m_strDescription;
  std::string result;
  ErrorCodeOutcome rc = ModifyUserAlias(result, rec, old.name);
  if (!rc.Succeeded()) {
    AfxMessageBox(
        FailureText(kStrModifyAliasFailed, rc, rec.name, !EqualsNoCaseAZ(old.name, rec.name)),
        MB_OK | MB_ICONERROR);
    return;
  }
  ReplaceAlias(m_all, old, rec);
  ReplaceAlias(m_shown, old, rec);
  ShowAliases();
}

void CUserAliasView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  std::vector<UserAliasRecord> chosen;
  for (int r : rows)
    if (UserAliasRecord rec; RowRecord(r, rec)) chosen.push_back(rec);
  if (chosen.empty()) {
    ErrorBox(kStrAliasDetailFailed);
    return;
  }
  if (AfxMessageBox(kStrAliasConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    std::string result;
    if (DeleteUserAlias(result, *it) != kPassed) {
      ErrorBox(kStrDeleteAliasFailed);
      continue;
    }
    RemoveAlias(m_all, *it);
    RemoveAlias(m_shown, *it);
  }
  ShowAliases();
}

// ---- "User Alias"

CUserAliasDlg::CUserAliasDlg(CWnd*) : CDialog(kFormUserAlias) {
  OnCommand(kCtlAliasSelect, [this] { OnSelect(); });
}

bool CUserAliasDlg::OnInitDialog() {
  SetItemLimitText(kCtlAliasName, int(UserAliasRecord::kNameLen));
  SetItemLimitText(kCtlAliasRealMailbox, int(UserAliasRecord::kRealUserLen));
  SetItemLimitText(kCtlAliasDescription, int(UserAliasRecord::kDescriptionLen));
  FromMembers();
  return true;
}

void CUserAliasDlg::ToMembers() {
  m_strAlias = GetDlgItemText(kCtlAliasName);
  m_strRealMailbox = GetDlgItemText(kCtlAliasRealMailbox);
  m_strDescription = GetDlgItemText(kCtlAliasDescription);
}

void CUserAliasDlg::FromMembers() {
  SetDlgItemText(kCtlAliasName, m_strAlias);
  SetDlgItemText(kCtlAliasRealMailbox, m_strRealMailbox);
  SetDlgItemText(kCtlAliasDescription, m_strDescription);
}

void CUserAliasDlg::OnSelect() {
  ToMembers();
  MailboxChoice choice;
  if (PickMailboxes(choice)) {
    m_strRealMailbox = choice.address;
    m_strRealUser = choice.user;
  }
  FromMembers();
}

void CUserAliasDlg::OnOK() {
  ToMembers();
  if (m_strAlias.empty() || m_strRealMailbox.empty()) {
    WarningBox(kStrAliasEmptyFields);
    return;
  }
  m_strAlias = AliasNameOf(m_strAlias);
  EndDialog(IDOK);
}

void RegisterAliasNodeView() {
  RegisterNode<CUserAliasView>({kNodeUserAliases,
                                kStrNodeUserAliases,
                                kNodeUsersGroups,
                                kFormUserAliasList,
                                NodeKind::Plain,
                                {L"usr_alias", DomainAdmins::All}});
}
