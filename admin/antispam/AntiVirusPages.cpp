/*
 * Runs the three pages of the anti-virus view and the two dialogs they open. A settings reply
 * enters a page through LoadFromReply, which fills the model and then the controls; edits mark the
 * page and its view as modified, and MakeBlock reads the controls back and turns the model into
 * settings text. Signature strings, action users and filter records have no bound control, so
 * dialogs edit them and their handlers store the result. A page can be loaded before its window
 * exists: the control updates are then skipped, and OnInitDialog shows the values later.
 */
#include "admin/antispam/AntiVirusPages.h"

#include <algorithm>

#include "admin/antispam/AntiVirusIds.h"
#include "admin/antispam/AntiVirusView.h"
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/Globals.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/Pickers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {
// Type 0 is a file name pattern, any other value a MIME type. The text is both the list's first
// column and its sort key, so new wording can reorder the rows.
std::wstring TypeText(std::uint32_t type) { return type == 0 ? L"File name" : L"MIME Type"; }
}  // namespace

// ---- notification page ---------------------------------------------------------------------

CVirusParaPage::CVirusParaPage()
    : CBoundVirusPage(kFormVirusPara,
                      {Field::Check(kCtlAvNotifyVirus, &VirusNotifyModel::antivirusNotify),
                       Field::Check(kCtlAvNotifyAttach, &VirusNotifyModel::filterAttachNotify),
                       Field::Check(kCtlAvNotifySender, &VirusNotifyModel::notifySender),
                       Field::Check(kCtlAvNotifyPostmaster, &VirusNotifyModel::notifyPostmaster),
                       Field::Check(kCtlAvNotifyReceiver, &VirusNotifyModel::notifyReceiver)}) {}

// The base shows the model before the handlers are attached, so the first filling does not count
// as a change. Walking the whole field table works because it holds check boxes alone.
bool CVirusParaPage::OnInitDialog() {
  CBoundVirusPage::OnInitDialog();
  for (const auto& f : m_fields) OnCommand(f.control, [this] { Modified(); });
  return true;
}

void CVirusParaPage::LoadFromReply(CXmlDB& doc) {
  // the boxes are set themselves: one whose element is missing keeps what it shows
  UpdateData(true);
  ReadVirusNotify(doc, m_model);
  UpdateData(false);
}

std::wstring CVirusParaPage::MakeBlock() {
  UpdateData(true);
  return VirusNotifyBlock(m_model);
}

// ---- scanning page -------------------------------------------------------------------------

CVirusListPage::CVirusListPage()
    : CBoundVirusPage(
          kFormVirusList,
          {Field::Check(kCtlAvActive, &VirusScanModel::active),
           Field::Check(kCtlAvExtract, &VirusScanModel::extractAttach),
           Field::Text(kCtlAvWait, &VirusScanModel::waitTimeout, 4),
           Field::Text(kCtlAvMaxSize, &VirusScanModel::scanMaxSize, 6),
           Field::Radio({kCtlAvExternal, kCtlAvIntegrated}, &VirusScanModel::integrated),
           Field::Radio({kCtlAvCommandLine, kCtlAvWatcher}, &VirusScanModel::useType),
           Field::Check(kCtlAvCheckUpdate, &VirusScanModel::checkUpdate),
           Field::Text(kCtlAvUpdateInterval, &VirusScanModel::updateInterval, 2),
           Field::Text(kCtlAvEngineVersion, &VirusScanModel::engineVersion, 0),
           Field::Text(kCtlAvDatabaseVersion, &VirusScanModel::databaseVersion, 0),
           Field::Text(kCtlAvDatabaseTime, &VirusScanModel::databaseTime, 0),
           Field::Text(kCtlAvLastCheck, &VirusScanModel::lastUpdateTime, 0)}) {
}

bool CVirusListPage::OnInitDialog() {
  CBoundVirusPage::OnInitDialog();
  SetUnit(kStrAvSeconds);
  SetItemPainter(kCtlAvPicture, [](CDC& dc) {
    if (const ImageStripDef* s = FindImageStrip(kBitmapAntiVirusEngine)) s->paint(dc, 0);
  });
  OnCommand(kCtlAvActive, [this] { OnEnableScan(); });
  OnCommand(kCtlAvExternal, [this] { OnExternal(); });
  OnCommand(kCtlAvIntegrated, [this] { OnIntegrated(); });
  OnCommand(kCtlAvCommandLine, [this] { OnCommandLine(); });
  OnCommand(kCtlAvWatcher, [this] { OnWatcher(); });
  OnCommand(kCtlAvOptions, [this] { OnOptions(); });
  OnCommand(kCtlAvTestMail, [this] { OnSendTestMail(); });
  OnCommand(kCtlAvExtract, [this] { Changed(); });
  OnCommand(kCtlAvCheckUpdate, [this] { Changed(); });
  for (int id : {kCtlAvWait, kCtlAvMaxSize, kCtlAvUpdateInterval})
    OnChange(id, [this] { Changed(); });
  // Enabling follows the model, which may already hold a reply loaded before the window existed.
  EnableScanControls(m_model.active);
  return true;
}

void CVirusListPage::SetUnit(int stringId) {
  if (IsCreated()) SetDlgItemText(kCtlAvWaitUnit, LoadStringRes(stringId));
}

// Top of a chain of three: scanning, engine, method. A level that is off passes -1 down, which
// disables everything below it. With active 1, integrated 0 and useType 1, the engine and method
// radios are enabled, the update fields and Options are disabled, and the watcher's note is
// enabled with the unit in milliseconds.
void CVirusListPage::EnableScanControls(std::uint32_t active) {
  if (!IsCreated()) return;
  for (int id : {kCtlAvExtract, kCtlAvWait, kCtlAvMaxSize, kCtlAvExternal, kCtlAvIntegrated,
                 kCtlAvTestMail})
    EnableItem(id, active != 0);
  EnableEngineControls(active ? long(m_model.integrated) : -1);
}

void CVirusListPage::EnableEngineControls(long engine) {
  if (!IsCreated()) return;
  const bool integrated = engine == 1, external = engine != -1 && engine != 1;
  EnableItem(kCtlAvCheckUpdate, integrated);
  EnableItem(kCtlAvUpdateInterval, integrated);
  EnableItem(kCtlAvCommandLine, external);
  EnableItem(kCtlAvWatcher, external);
  EnableMethodControls(external ? long(m_model.useType) : -1);
}

void CVirusListPage::EnableMethodControls(long method) {
  if (!IsCreated()) return;
  // A method outside -1, 0 and 1 leaves the controls and the unit as they are.
  if (method != -1 && method != 0 && method != 1) return;
  EnableItem(kCtlAvOptions, method == 0);
  EnableItem(kCtlAvWatcherNote, method == 1);
  SetUnit(method == 1 ? kStrAvMilliseconds : kStrAvSeconds);
}

void CVirusListPage::OnEnableScan() {
  // Reads this one box instead of calling UpdateData, so a bad number in another field cannot
  // bring up the data exchange's message here.
  m_model.active = IsDlgButtonChecked(kCtlAvActive) ? 1 : 0;
  EnableScanControls(m_model.active);
  Changed();
}

// The controls are read first because the steps below depend on useType. The wait is reset, even
// if typed by hand, since its unit changes with the method: 10 seconds for the command line, 300
// milliseconds for the watcher. A 10 left standing for the watcher would mean 10 milliseconds.
void CVirusListPage::OnExternal() {
  UpdateData(true);
  EnableItem(kCtlAvCheckUpdate, false);
  EnableItem(kCtlAvUpdateInterval, false);
  EnableItem(kCtlAvCommandLine, true);
  EnableItem(kCtlAvWatcher, true);
  EnableMethodControls(long(m_model.useType));
  if (m_model.useType == 0) {
    SetDlgItemText(kCtlAvWait, L"10");
    SetUnit(kStrAvSeconds);
  } else if (m_model.useType == 1) {
    SetDlgItemText(kCtlAvWait, L"300");
    SetUnit(kStrAvMilliseconds);
  }
  Changed();
}

void CVirusListPage::OnIntegrated() {
  UpdateData(true);
  EnableItem(kCtlAvCheckUpdate, true);
  EnableItem(kCtlAvUpdateInterval, true);
  EnableItem(kCtlAvCommandLine, false);
  EnableItem(kCtlAvWatcher, false);
  EnableMethodControls(-1);
  SetDlgItemText(kCtlAvWait, L"3");
  SetUnit(kStrAvSeconds);
  Changed();
}

void CVirusListPage::OnCommandLine() {
  EnableMethodControls(0);
  SetDlgItemText(kCtlAvWait, L"10");
  Changed();
}

void CVirusListPage::OnWatcher() {
  // the watcher's enabling at once, as a reading would show it
  EnableMethodControls(1);
  SetDlgItemText(kCtlAvWait, L"300");
  Changed();
}

void CVirusListPage::OnOptions() {
  // The dialog edits copies, so Cancel leaves the model alone. UpdateData does not carry these two
  // strings, as no control on the page is bound to them.
  CVirusCmdDlg dlg;
  dlg.m_found = m_model.found;
  dlg.m_notFound = m_model.notFound;
  if (dlg.DoModal() != IDOK) return;
  m_model.found = dlg.m_found;
  m_model.notFound = dlg.m_notFound;
  Changed();
}

SettingsCheck CVirusListPage::Validate() {
  const auto& m = m_model;
  // One signature string is enough: an empty found with a filled notFound passes. With the
  // integrated engine or the watcher, both may be empty. The test looks at the model, so the
  // controls must have been read back before it.
  if (m.active && m.integrated == 0 && m.useType == 0 && m.found.empty() && m.notFound.empty())
    return {false, kStrAvSignatureEmpty, 0};
  return {};
}

void CVirusListPage::LoadFromReply(CXmlDB& doc) {
  ReadVirusScan(doc, m_model, DateTimeFormat);
  UpdateData(false);
  // A reply can change the engine or method, so the enabling is worked out again.
  EnableScanControls(m_model.active);
}

std::wstring CVirusListPage::MakeBlock() {
  UpdateData(true);
  return VirusScanBlock(m_model);
}

// The test uses the settings the server holds, not those on screen. With unsaved changes the user
// is asked first: OK applies them, while Cancel goes on and tests the stored settings. If the host
// is not a CAntiVirusView, the question is skipped.
void CVirusListPage::OnSendTestMail() {
  auto* view = dynamic_cast<CAntiVirusView*>(HostView());
  if (view && IsViewModified(view)) {
    if (ShowMessage(LoadStringRes(kStrAvUseNewConfig), MessageIcon::Information, kMsgOkCancel) ==
        kIdOk) {
      // the test runs on the new settings only once the server holds them
      view->Apply();
      // A view still modified means the settings were not taken over, so no test is sent.
      if (IsViewModified(view)) return;
    }
  }
  std::string reply = SendRequest(MakeCommand(125, 18), nullptr, kDefaultReceiveTimeout);
  CXmlDB doc;
  doc.SetDoc(reply);
  doc.ResetPos();
  if (!doc.FindElem("protocol")) {
    ShowNoReplyMessage();
    return;
  }
  if (!doc.FindChildElem("result")) return;
  const std::string result = doc.GetChildData();
  if (result == "success") {
    ShowMessage(LoadStringRes(kStrAvTestSuccess), MessageIcon::Information);
    return;
  }
  std::wstring text = LoadStringRes(kStrAvTestFailed);
  // Searches again from the first child, so the error may stand before or after the result.
  doc.ResetChildPos();
  if (doc.FindChildElem("error")) {
    std::wstring error = Utf8ToWide(doc.GetChildData());
    if (!error.empty()) text += L"\r\n Error: " + error;
  }
  ShowMessage(text, MessageIcon::Error);
}

std::wstring CVirusCmdDlg::NoteText() {
  std::wstring note =
      L"1. When an email is received, %SCAN_SHELL% will be called.\n2. Calling has two "
      L"parameters: the scan directory and the antivirus report file path \n3. The virus "
      L"firewall must be disabled";
  const std::wstring key = L"%SCAN_SHELL%";
  // The search resumes behind the inserted path, which has 6 + 1 + 9 + 1 + 8 = 25 characters. A
  // path of another length needs another number: with a longer one the search would resume inside
  // the new text, with a shorter one it would skip part of the note.
  for (size_t p = note.find(key); p != std::wstring::npos; p = note.find(key, p))
    note.replace(p, key.size(), L"server\\antivirus\\scan.bat"), p += 25;
  return note;
}

bool CVirusCmdDlg::OnInitDialog() {
  SetDlgItemText(kCtlAvcFound, m_found);
  SetDlgItemText(kCtlAvcNotFound, m_notFound);
  SetItemLimitText(kCtlAvcFound, 128);
  SetItemLimitText(kCtlAvcNotFound, 128);
  SetDlgItemText(kCtlAvcNote, NoteText());
  return true;
}

void CVirusCmdDlg::OnOK() {
  m_found = GetDlgItemText(kCtlAvcFound);
  m_notFound = GetDlgItemText(kCtlAvcNotFound);
  EndDialog(IDOK);
}

// ---- attachment filter page ----------------------------------------------------------------

CVirusAttachPage::CVirusAttachPage()
    : CBoundVirusPage(kFormVirusAttach,
                      {Field::Check(kCtlAfEnable, &AttachFilterModel::attachFilter),
                       Field::Check(kCtlAfExtract, &AttachFilterModel::extractAttach),
                       Field::Text(kCtlAfMaxNum, &AttachFilterModel::maxAttachNum, 3),
                       Field::Text(kCtlAfMaxSize, &AttachFilterModel::filterMaxSize, 6)}) {
}

bool CVirusAttachPage::OnInitDialog() {
  CBoundVirusPage::OnInitDialog();
  CListCtrl list(*this, kCtlAfList);
  list.InsertColumn(0, LoadStringRes(kStrAfColType), LVCFMT_LEFT, 150);
  list.InsertColumn(1, LoadStringRes(kStrAfColPattern), LVCFMT_LEFT, 150);
  list.InsertColumn(2, LoadStringRes(kStrAfColDescription), LVCFMT_LEFT, 250);
  list.OnCheckChanged([this](int row) { OnItemChanged(row); });
  list.OnDblClick([this](int) { OnModify(); });
  list.OnKeyDown([this](int key) {
    if (key == 0x0D) OnModify();
  });
  OnCommand(kCtlAfAdd, [this] { OnAdd(); });
  OnCommand(kCtlAfModify, [this] { OnModify(); });
  OnCommand(kCtlAfDelete, [this] { OnDelete(); });
  OnCommand(kCtlAfActionFor, [this] { OnActionFor(); });
  OnCommand(kCtlAfEnable, [this] { Changed(); });
  OnCommand(kCtlAfExtract, [this] { Changed(); });
  OnChange(kCtlAfMaxNum, [this] { Changed(); });
  OnChange(kCtlAfMaxSize, [this] { Changed(); });
  FillList();
  return true;
}

// Rebuilds the rows from m_items and keeps each record's index as the row's item data, because
// sorting separates row order from record order. Records 0 MIME, 1 file name, 2 MIME appear as 1,
// 0, 2. Adding or erasing records must be followed by this call, or rows would point at the wrong
// ones. m_filling keeps the SetCheck calls from being taken for clicks.
void CVirusAttachPage::FillList() {
  if (!IsCreated()) return;
  m_filling = true;
  CListCtrl list(*this, kCtlAfList);
  list.DeleteAllItems();
  for (size_t i = 0; i < m_items.size(); ++i) {
    const auto& it = m_items[i];
    int row = list.InsertItem(list.GetItemCount(), TypeText(it.filterType));
    list.SetItemData(row, i);
    list.SetCheck(row, it.enable != 0);
    list.SetItemText(row, 1, it.pattern);
    list.SetItemText(row, 2, it.description);
  }
  // ascending by the first column; rows of one type keep the records' order
  list.SortItems([this](int a, int b) {
    const auto& x = m_items[size_t(a)];
    const auto& y = m_items[size_t(b)];
    int c = CompareNoCaseAZ(TypeText(x.filterType), TypeText(y.filterType));
    return c != 0 ? c < 0 : a < b;
  });
  m_filling = false;
}

int CVirusAttachPage::RecordOfRow(int row) const {
  CListCtrl list(const_cast<CVirusAttachPage&>(*this), kCtlAfList);
  // A selection mark of -1, meaning no row, ends here, so callers just test for a negative result.
  if (row < 0 || row >= list.GetItemCount()) return -1;
  std::uint64_t index = list.GetItemData(row);
  return index < m_items.size() ? int(index) : -1;
}

void CVirusAttachPage::OnItemChanged(int row) {
  if (m_filling) return;
  int index = RecordOfRow(row);
  if (index < 0) return;
  CListCtrl list(*this, kCtlAfList);
  std::uint32_t enable = list.GetCheck(row) ? 1 : 0;
  // Compares on with off, not the raw numbers: a stored 2 with a ticked box is no change and keeps
  // its value.
  if ((m_items[size_t(index)].enable != 0) == (enable != 0)) return;
  m_items[size_t(index)].enable = enable;
  Changed();
}

void CVirusAttachPage::OnAdd() {
  CDlgAttachFilterSet dlg;
  if (dlg.DoModal() != IDOK) return;
  AttachFilterItem item;
  item.filterType = std::uint32_t(dlg.m_type);
  item.pattern = dlg.m_pattern;
  item.enable = dlg.m_enable ? 1 : 0;
  item.description = dlg.m_description;
  // A new record must differ from each present one in type or pattern, ignoring case. If *.exe is
  // there as a file name, *.EXE is refused as a file name but accepted as a MIME type. A refused
  // record is dropped and nothing is marked as changed.
  for (const auto& it : m_items)
    if (it.filterType == item.filterType && EqualsNoCaseAZ(it.pattern, item.pattern)) {
      ShowMessage(LoadStringRes(kStrAfExists), MessageIcon::Warning);
      return;
    }
  m_items.push_back(item);
  FillList();
  Changed();
}

void CVirusAttachPage::OnModify() {
  CListCtrl list(*this, kCtlAfList);
  int index = RecordOfRow(list.GetSelectionMark());
  if (index < 0) return;
  AttachFilterItem& item = m_items[size_t(index)];
  CDlgAttachFilterSet dlg;
  dlg.m_modify = true;
  dlg.m_type = int(item.filterType);
  dlg.m_pattern = item.pattern;
  dlg.m_description = item.description;
  dlg.m_enable = item.enable != 0;
  if (dlg.DoModal() != IDOK) return;
  item.filterType = std::uint32_t(dlg.m_type);
  item.pattern = dlg.m_pattern;
  item.enable = dlg.m_enable ? 1 : 0;
  item.description = dlg.m_description;
  FillList();
  Changed();
}

void CVirusAttachPage::OnDelete() {
  CListCtrl list(*this, kCtlAfList);
  std::vector<int> rows = list.GetSelectedRows();
  if (rows.empty()) return;
  if (ShowMessage(LoadStringRes(kStrAvDeleteConfirm), MessageIcon::Warning, kMsgOkCancel) !=
      kIdOk)
    return;
  std::vector<int> records;
  for (int r : rows)
    if (int i = RecordOfRow(r); i >= 0) records.push_back(i);
  if (records.empty()) return;
  // Highest index first, because erasing moves the records behind it. For 1 and 3, erasing 1 first
  // would shift record 3 to index 2, and the second erase would hit the old record 4 or the end.
  std::sort(records.rbegin(), records.rend());
  for (int i : records) m_items.erase(m_items.begin() + i);
  FillList();
  Changed();
}

void CVirusAttachPage::OnActionFor() {
  std::wstring users = m_model.actionUsers;
  bool exclude = m_model.exclude != 0;
  if (!PickActionUsers(users, exclude)) return;
  // OK without a real change does not mark the page as modified.
  if (users == m_model.actionUsers && exclude == (m_model.exclude != 0)) return;
  m_model.actionUsers = users;
  m_model.exclude = exclude ? 1 : 0;
  Changed();
}

std::wstring CVirusAttachPage::MakeFilterList() const { return AttachFilterList(m_items); }

// The filter records are not in this block; MakeFilterList writes them, and CFilterListPart places
// them ahead of it.
std::wstring CVirusAttachPage::MakeBlock() {
  UpdateData(true);
  return AttachFilterBlock(m_model);
}

void CVirusAttachPage::LoadFromReply(CXmlDB& doc) {
  ReadAttachFilter(doc, m_model, m_items);
  UpdateData(false);
  FillList();
}

// ---- pattern dialog ------------------------------------------------------------------------

const std::vector<std::wstring>& CDlgAttachFilterSet::Presets(int type) {
  static const std::vector<std::wstring> files = {
      L"*.com", L"*.exe", L"*.vbs", L"*.scr", L"*.pif", L"*.bat", L"*.doc", L"*.xls",
      L"*.mov", L"*.avi", L"*.wav", L"*.mid", L"*.ini", L"*.dll", L"*.dat", L"*.tmp"};
  static const std::vector<std::wstring> mime = {L"audio/x-wav", L"audio/x-midi"};
  return type == 0 ? files : mime;
}

// Takes the type from its combo, so that must be selected before the call; with no selection, file
// names are used. The sort works on a copy and leaves the shared static list as it is. Strings are
// appended, so a refill needs an emptied combo.
void CDlgAttachFilterSet::FillPresets() {
  int type = ComboGetCurSel(kCtlAfsType);
  // the list shows them sorted
  std::vector<std::wstring> presets = Presets(type < 0 ? 0 : type);
  std::sort(presets.begin(), presets.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareNoCaseAZ(a, b) < 0;
  });
  for (const auto& p : presets) ComboAddString(kCtlAfsPattern, p);
}

bool CDlgAttachFilterSet::OnInitDialog() {
  ComboAddString(kCtlAfsType, L"File name");
  ComboAddString(kCtlAfsType, L"MIME Type");
  // The type comes before FillPresets, which reads it, and the change handler is attached last so
  // that this setup does not trigger it.
  ComboSetCurSel(kCtlAfsType, m_type == 1 ? 1 : 0);
  FillPresets();
  SetItemLimitText(kCtlAfsPattern, 32);
  SetItemLimitText(kCtlAfsDescription, 64);
  SetDlgItemText(kCtlAfsPattern, m_pattern);
  SetDlgItemText(kCtlAfsDescription, m_description);
  CheckDlgButton(kCtlAfsEnable, m_enable);
  OnSelChange(kCtlAfsType, [this] { OnSelchangeType(); });
  return true;
}

void CDlgAttachFilterSet::OnSelchangeType() {
  // only a pattern picked from the list survives the change of type
  std::wstring kept;
  // Selection and text are read before the combo is emptied. With *.exe picked from the list, a
  // switch to MIME keeps it in the field although the new list lacks it; a typed *.foo is cleared.
  int sel = ComboGetCurSel(kCtlAfsPattern);
  std::wstring shown = GetDlgItemText(kCtlAfsPattern);
  if (sel >= 0 && ComboGetText(kCtlAfsPattern, sel) == shown) kept = shown;
  ComboResetContent(kCtlAfsPattern);
  SetDlgItemText(kCtlAfsPattern, L"");
  FillPresets();
  if (!kept.empty()) SetDlgItemText(kCtlAfsPattern, kept);
}

void CDlgAttachFilterSet::OnOK() {
  int type = ComboGetCurSel(kCtlAfsType);
  std::wstring pattern = GetDlgItemText(kCtlAfsPattern);
  // A refusal keeps the dialog open and its members unchanged, so after IDOK the caller has a
  // pattern that is not empty. Duplicates are checked by OnAdd, not here.
  if (pattern.empty()) {
    ShowMessage(LoadStringRes(kStrAfPatternEmpty), MessageIcon::Warning);
    SetItemFocus(kCtlAfsPattern);
    return;
  }
  m_type = type < 0 ? 0 : type;
  m_pattern = pattern;
  m_description = GetDlgItemText(kCtlAfsDescription);
  m_enable = IsDlgButtonChecked(kCtlAfsEnable);
  EndDialog(IDOK);
}
