#include "admin/transfer/EtrnView.h"

#include <algorithm>

#include "admin/connection/ResultMessage.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/ShellIds.h"
#include "admin/transfer/EtrnIds.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
// The navigation tree's icon base; the rows show the strip's icon five after it.
constexpr int kNavigationIconBase = 1;
constexpr int kEtrnRowIcon = kNavigationIconBase + 5;
}  // namespace

bool CompareEtrnHosts(const EtrnHostRecord& a, const EtrnHostRecord& b, const ListSortState& s) {
  int c;
  switch (s.column) {
    case 1: c = CompareTextNoCase(a.host, b.host); break;
    case 2: c = a.enable < b.enable ? -1 : a.enable > b.enable ? 1 : 0; break;
    case 3: c = CompareUtf8(a.description, b.description); break;
    default: c = CompareTextNoCase(a.domain, b.domain);
  }
  return s.ascending ? c < 0 : c > 0;
}

// ---- the dialogs ----------------------------------------------------------------------------

CEtrnDlg::CEtrnDlg(int templateId, bool edit) : CDialog(templateId), m_edit(edit) {
  OnCommand(kCtlEtrnAuth, [this] { ApplyAuth(); });
}

bool CEtrnDlg::OnInitDialog() {
  auto show = [this](int id, int limit, const std::wstring& text) {
    SetItemLimitText(id, limit);
    SetDlgItemText(id, text);
  };
  show(kCtlEtrnDomain, 67, m_entry.domain);
  show(kCtlEtrnServer, 256, m_entry.host);
  show(kCtlEtrnDescription, 128, m_entry.description);
  show(kCtlEtrnTimeout, 4, m_entry.timeout);
  show(kCtlEtrnUser, 64, m_entry.user);
  show(kCtlEtrnPassword, 64, m_entry.password);
  CheckDlgButton(kCtlEtrnEnable, m_entry.enable);
  CheckDlgButton(kCtlEtrnAuth, m_entry.isauth);
  ApplyAuth();
  return true;
}

void CEtrnDlg::ApplyAuth() {
  const bool on = IsDlgButtonChecked(kCtlEtrnAuth);
  EnableItem(kCtlEtrnUser, on);
  EnableItem(kCtlEtrnPassword, on);
}

void CEtrnDlg::TakeControls() {
  m_entry.domain = GetDlgItemText(kCtlEtrnDomain);
  m_entry.host = GetDlgItemText(kCtlEtrnServer);
  m_entry.description = GetDlgItemText(kCtlEtrnDescription);
  m_entry.timeout = GetDlgItemText(kCtlEtrnTimeout);
  m_entry.enable = IsDlgButtonChecked(kCtlEtrnEnable);
  m_entry.isauth = IsDlgButtonChecked(kCtlEtrnAuth);
  m_entry.user = GetDlgItemText(kCtlEtrnUser);
  m_entry.password = GetDlgItemText(kCtlEtrnPassword);
}

void CEtrnDlg::OnOK() {
  TakeControls();
  const EtrnEntry& e = m_entry;
  int refusal = 0, focus = 0;
  if (e.domain.empty())
    refusal = kStrEtrnDomainEmpty, focus = kCtlEtrnDomain;
  else if (e.host.empty())
    refusal = kStrEtrnServerEmpty, focus = kCtlEtrnServer;
  else if (!IsValidDomainList(e.domain))
    // both dialogs take the ";"-separated list: an entry added with several domains can be
    // changed without dropping one
    refusal = kStrEtrnDomainInvalid, focus = kCtlEtrnDomain;
  else if (!IsValidHostName(e.host, true) && !IsValidIpAddress(e.host, true))
    refusal = kStrEtrnHostInvalid, focus = kCtlEtrnServer;
  else if (e.isauth && e.user.empty())
    refusal = kStrEtrnUserEmpty, focus = kCtlEtrnUser;
  else if (e.isauth && !IsValidAccountChars(e.user))
    refusal = kStrEtrnUserInvalid, focus = kCtlEtrnUser;
  if (refusal) {
    WarningBox(refusal);
    SetItemFocus(focus);
    return;
  }
  if (!BuildXml(m_body)) {
    ErrorBox(kStrEtrnOperationFailed);  // the password could not be enciphered: nothing is sent
    return;
  }
  EndDialog(IDOK);
}

CEtrnAddDlg::CEtrnAddDlg() : CEtrnDlg(kFormEtrnAdd, false) {}

bool CEtrnAddDlg::BuildXml(std::wstring& body) { return EtrnEntryBody(m_entry, body); }

CEtrnEditDlg::CEtrnEditDlg() : CEtrnDlg(kFormEtrnEdit, true) {}

void CEtrnEditDlg::LoadFromXml(const ReplyItem& children) { ReadEtrnEntry(children, m_entry); }

bool CEtrnEditDlg::BuildXml(std::wstring& body) { return EtrnModifyBody(m_entry, body); }

// ---- the view -------------------------------------------------------------------------------

ListSortState& CEtrnView::SortState() {
  static ListSortState state;
  return state;
}

CEtrnView::CEtrnView()
    : CRecordListView(kFormEtrn, {.list = kCtlEtrnList,
                                  .columns = {{kStrColEtrnDomain, 150},
                                              {kStrColEtrnServer, 150},
                                              {kStrColEtrnStatus, 80},
                                              {kStrColEtrnDescription, 200}},
                                  .image = kEtrnRowIcon,
                                  .enterModifies = true}) {
  OnCommand(kCtlEtrnAdd, [this] { OnAdd(); });
  OnCommand(kCtlEtrnModify, [this] { OnModify(); });
  OnCommand(kCtlEtrnDelete, [this] { OnDelete(); });
  OnCommand(kCtlEtrnRefresh, [this] { Refresh(); });
}

int CEtrnView::ReadList(std::string& result, std::vector<EtrnHostRecord>& rows) {
  return GetEtrnHosts(result, rows);
}

void CEtrnView::SortRows(std::vector<EtrnHostRecord>& rows, const ListSortState& s) const {
  std::stable_sort(rows.begin(), rows.end(), [&](const EtrnHostRecord& a, const EtrnHostRecord& b) {
    return CompareEtrnHosts(a, b, s);
  });
}

std::wstring CEtrnView::Cell(const EtrnHostRecord& e, int column) const {
  switch (column) {
    case 0: return e.domain;
    case 1: return e.host;
    case 2: return LoadStringRes(e.enable != 0 ? kStrEtrnEnabled : kStrEtrnDisabled);
    case 3: return e.description;
    default: return L"";
  }
}

void CEtrnView::OnAdd() {
  CEtrnAddDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  std::string result;
  AfterChangeRequest(AddEtrnHost(result, dlg.Body()), result);
}

void CEtrnView::OnModify() {
  const EtrnHostRecord* row = ChosenRow();
  if (!row) return;
  const std::uint32_t id = row->etrnid;
  ReplyItem children;
  std::string result;
  if (!RecordReadForChange(ReadEtrnHost(result, id, children), result)) return;
  CEtrnEditDlg dlg;
  dlg.LoadFromXml(children);
  dlg.m_entry.etrnid = id;  // the row opened, whatever the reply names
  if (dlg.DoModal() != IDOK) return;
  AfterChangeRequest(ModifyEtrnHost(result, dlg.Body()), result);
}

void CEtrnView::OnDelete() {
  DeleteChosenInOneRequest<std::uint32_t>(&EtrnHostRecord::etrnid, DeleteEtrnHosts);
}

void RegisterEtrnNodeViews() {
  RegisterNode<CEtrnView>(
      {kNodeEtrn, kStrNodeEtrn, kNodeMailGateway, kFormEtrn, NodeKind::Plain, {L"sys_etrn"}});
}
