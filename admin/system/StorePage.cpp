#include "admin/system/StorePage.h"

#include "admin/connection/Command.h"
#include "admin/shell/Globals.h"
#include "admin/shell/SettingsText.h"
#include "admin/system/SystemIds.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
using M = StoreModel;

const SizeUnits kLimitUnits{{{kStrUnitGB, 10, 2}, {kStrUnitMB, 0, 4}}, 1};

// The directories in check order, with their boxes.
struct Dir {
  std::wstring M::*member;
  int box;
};
const Dir kDirs[] = {{&M::mailStore, kCtlStoMail},     {&M::mailQueue, kCtlStoQueue},
                     {&M::netStore, kCtlStoNetdisk},   {&M::mailBackup, kCtlStoBackup},
                     {&M::mailArchive, kCtlStoArchive}, {&M::logPath, kCtlStoLog}};

SettingBlock<M> DirectoryBlock() {
  SettingBlock<M> b;
  b.name = "directory";
  b.path = {"advanced"};
  b.rows = {Setting::Text("mailstore", &M::mailStore, kCtlStoMail, 256),
            Setting::Text("mailqueue", &M::mailQueue, kCtlStoQueue, 256),
            Setting::Text("netstore", &M::netStore, kCtlStoNetdisk, 256),
            Setting::Text("mailbackup", &M::mailBackup, kCtlStoBackup, 256),
            Setting::Text("mailarchive", &M::mailArchive, kCtlStoArchive, 256),
            Setting::Text("logpath", &M::logPath, kCtlStoLog, 256),
            Setting::Switch("onecopy", &M::oneCopy, kCtlStoOneCopy)};
  return b;
}

SettingBlock<M> DiskLimitBlock() {
  SettingBlock<M> b;
  b.name = "disklimit";
  b.path = {"advanced"};
  b.rows = {Setting::Size("softlimit", &M::softLimit, kCtlStoSoft, kCtlStoSoftUnit, kLimitUnits,
                          L"1", 0),
            Setting::Size("hardlimit", &M::hardLimit, kCtlStoHard, kCtlStoHardUnit, kLimitUnits,
                          L"64", 1)};
  return b;
}

// The two limits from the children of the current element, under those names.
void ReadLimits(CXmlDB& doc, M& m, const char* soft, const char* hard) {
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    std::uint64_t n = SettingsParseNumber(doc.GetChildData());
    std::uint32_t v = std::uint32_t(n > 0xFFFFFFFFull ? 0xFFFFFFFFull : n);
    if (tag == soft) m.softLimit = v;
    if (tag == hard) m.hardLimit = v;
  }
}

std::wstring StatusText(const OtherStoreEntry& e) {
  return LoadStringRes(e.paused == 1 ? kStrStorePause : kStrStoreNormal);
}

bool HasBar(const std::wstring& s) { return s.find(L'|') != std::wstring::npos; }
}  // namespace

// ---- the other-store dialog ------------------------------------------------------------------

bool CSystemOtherStoreDlg::OnInitDialog() {
  SetDlgItemText(kCtlOsId, m_id);
  SetItemLimitText(kCtlOsId, 4);
  SetDlgItemText(kCtlOsDirectory, m_directory);
  CheckDlgButton(kCtlOsPause, m_paused);
  // a folder on this machine is no path of the server's: no picker is offered
  EnableItem(kCtlOsBrowse, false);
  return true;
}

void CSystemOtherStoreDlg::OnOK() {
  std::wstring dir = GetDlgItemText(kCtlOsDirectory);
  int refusal = 0;
  if (dir.empty())
    refusal = kStrPathEmpty;
  else if (!IsPrintableAscii(dir))
    refusal = kStrDirNotEnglish;
  else if (!IsUsableDirectoryPath(dir) || HasBar(dir))  // "|" would split the stored item
    refusal = kStrDirNotAbsolute;
  if (refusal) {
    ShowMessage(LoadStringRes(refusal), MessageIcon::Warning);
    SetItemFocus(kCtlOsDirectory);
    return;
  }
  m_id = GetDlgItemText(kCtlOsId);
  m_directory = dir;
  m_paused = IsDlgButtonChecked(kCtlOsPause);
  EndDialog(IDOK);
}

// ---- the page --------------------------------------------------------------------------------

CSystemParaPage2Dlg::CSystemParaPage2Dlg()
    : CModelSettingsPage(kFormSysStore, {DirectoryBlock(), DiskLimitBlock()}),
      m_others(*this, kCtlStoOthers) {
}
CSystemParaPage2Dlg::~CSystemParaPage2Dlg() = default;

bool CSystemParaPage2Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  m_others.InsertColumn(0, L"ID", LVCFMT_LEFT, 100);
  m_others.InsertColumn(1, L"Directory", LVCFMT_LEFT, 300);
  m_others.InsertColumn(2, L"Status", LVCFMT_LEFT, 100);
  m_others.OnDblClick([this](int) { OnModifyOtherStore(); });
  OnCommand(kCtlStoAdd, [this] { OnAddOtherStore(); });
  OnCommand(kCtlStoModify, [this] { OnModifyOtherStore(); });
  OnCommand(kCtlStoDelete, [this] { OnDeleteOtherStore(); });
  // a folder on this machine is no path of the server's: no picker is offered
  for (int id : {kCtlStoBrowseMail, kCtlStoBrowseQueue, kCtlStoBrowseNetdisk, kCtlStoBrowseBackup,
                 kCtlStoBrowseArchive, kCtlStoBrowseLog})
    EnableItem(id, false);
  ShowOthers();
  return true;
}

void CSystemParaPage2Dlg::LoadFromXml(CXmlDB& doc) {
  CModelSettingsPage::LoadFromXml(doc);
  // the limits of servers without "disklimit", and the other stores, at the same level
  const bool advanced = FindSettingsElement(doc, {}, "advanced");
  const std::vector<std::string> level =
      advanced ? std::vector<std::string>{"advanced"} : std::vector<std::string>{};
  if (!FindSettingsElement(doc, level, "disklimit") &&
      FindSettingsElement(doc, level, "parameter")) {
    ReadLimits(doc, m_model, "disksoftlimit", "diskhardlimit");
  } else if (!advanced && FindSettingsElement(doc, level, "disklimit")) {
    ReadLimits(doc, m_model, "softlimit", "hardlimit");
  }
  m_model.stores.clear();
  if (FindSettingsElement(doc, level, "otherstore")) {
    doc.ResetChildPos();
    while (doc.FindChildElem("storeitem")) {
      std::vector<std::wstring> parts = SplitRecordFields(SettingsUtf8ToWide(doc.GetChildData()));
      if (parts.size() < 3) continue;
      m_model.stores.push_back({parts[0], parts[1], ParseUInt32(parts[2])});
    }
  }
  ShowModel();
  ShowOthers();
}

bool CSystemParaPage2Dlg::BuildXml(std::wstring& out) {
  std::wstring s;
  if (!Table::Build(m_blocks[0], m_model, m_kept, s)) return false;
  s += L"<otherstore>\r\n";
  for (const auto& e : m_model.stores)
    s += SettingLine("storeitem", SettingsEscape(e.id) + L"||" + SettingsEscape(e.directory) +
                                      L"||" + (e.paused ? L"1" : L"0"));
  s += L"</otherstore>\r\n";
  if (!Table::Build(m_blocks[1], m_model, m_kept, s)) return false;
  out += s;
  return true;
}

SettingsCheck CSystemParaPage2Dlg::Validate() {
  for (const Dir& d : kDirs) {
    const std::wstring& t = m_model.*(d.member);
    if (t.empty()) continue;
    if (!IsPrintableAscii(t)) return {false, kStrDirNotEnglish, d.box};
    if (!IsUsableDirectoryPath(t)) return {false, kStrDirNotAbsolute, d.box};
  }
  // the five pairs first, each with its focus; then every other pair, focus on the later box
  const std::pair<int, int> first[] = {{0, 1}, {2, 1}, {0, 4}, {2, 4}, {4, 1}};
  const int firstFocus[] = {1, 1, 4, 4, 4};
  auto same = [this](int a, int b) {
    const std::wstring &x = m_model.*(kDirs[a].member), &y = m_model.*(kDirs[b].member);
    return !x.empty() && !y.empty() && EqualsNoCaseAZ(x, y);
  };
  auto listed = [&first](int a, int b) {
    for (auto [x, y] : first)
      if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
  };
  for (size_t i = 0; i < 5; ++i)
    if (same(first[i].first, first[i].second))
      return {false, kStrDirsNotDifferent, kDirs[firstFocus[i]].box};
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      if (!listed(a, b) && same(a, b)) return {false, kStrDirsNotDifferent, kDirs[b].box};
  return {};
}

void CSystemParaPage2Dlg::ShowOthers() {
  if (!IsCreated()) return;
  m_others.DeleteAllItems();
  for (size_t i = 0; i < m_model.stores.size(); ++i) {
    const auto& e = m_model.stores[i];
    int row = m_others.InsertItem(int(i), e.id);
    m_others.SetItemText(row, 1, e.directory);
    m_others.SetItemText(row, 2, StatusText(e));
  }
}

bool CSystemParaPage2Dlg::EditEntry(OtherStoreEntry& e, int skip) {
  for (;;) {
    CSystemOtherStoreDlg d;
    d.m_id = e.id;
    d.m_directory = e.directory;
    d.m_paused = e.paused != 0;
    d.m_localServer = m_localServer;
    if (d.DoModal() != IDOK) return false;
    e = {d.m_id, d.m_directory, d.m_paused ? 1u : 0u};
    if (e.id.empty() || e.directory.empty()) return false;
    bool duplicate = false;
    for (size_t i = 0; i < m_model.stores.size(); ++i)
      if (int(i) != skip && (EqualsNoCaseAZ(m_model.stores[i].id, e.id) ||
                             EqualsNoCaseAZ(m_model.stores[i].directory, e.directory)))
        duplicate = true;
    if (!duplicate) return true;
    // said, and the dialog comes back with what was typed
    ShowMessage(LoadStringRes(kStrRecordExists), MessageIcon::Warning);
  }
}

void CSystemParaPage2Dlg::OnAddOtherStore() {
  std::uint32_t next =
      m_model.stores.empty() ? 1 : ParseUInt32(m_model.stores.back().id) + 1;
  OtherStoreEntry e{std::to_wstring(next), L"", 0};
  if (!EditEntry(e, -1)) return;
  m_model.stores.push_back(e);
  ShowOthers();
  Modified();
}

void CSystemParaPage2Dlg::OnModifyOtherStore() {
  std::vector<int> rows = m_others.GetSelectedRows();
  if (rows.size() != 1 || rows[0] < 0 || rows[0] >= int(m_model.stores.size())) return;
  OtherStoreEntry e = m_model.stores[size_t(rows[0])];
  if (!EditEntry(e, rows[0])) return;
  m_model.stores[size_t(rows[0])] = e;
  ShowOthers();
  m_others.SelectRow(rows[0]);
  Modified();
}

void CSystemParaPage2Dlg::OnDeleteOtherStore() {
  std::vector<int> rows = m_others.GetSelectedRows();
  if (rows.empty() || rows[0] < 0 || rows[0] >= int(m_model.stores.size())) return;
  m_model.stores.erase(m_model.stores.begin() + rows[0]);
  ShowOthers();
  Modified();
}
