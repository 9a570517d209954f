/*
 * Runs the outer window of the administration program: it logs in to servers, gives each
 * connection its own child frame and answers the menu commands. Connecting moves the login's
 * socket and answers into a new frame, fills its tree, shows node 0 and only then lists the
 * connection. That list goes into the user agent of the version check. Disconnecting and closing
 * both go through SendClose of the child frames.
 */
#include "admin/shell/MainFrame.h"

#include <curl/curl.h>

#include <filesystem>

#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/Login.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

// Set by the constructor and cleared by the destructor, so MainFrame() gives null before the frame
// exists and after it is gone.
static CMainFrame* g_mainFrame = nullptr;
CMainFrame* MainFrame() { return g_mainFrame; }

// ---- HTTP ----------------------------------------------------------------------------------

static HttpGetHook g_httpHook;
void SetHttpGetHook(HttpGetHook hook) { g_httpHook = std::move(hook); }

// curl takes a returned count other than the one it passed as a write error and ends the transfer,
// so the full size goes back.
static size_t CollectBody(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

bool CHttpClient::Get(const std::string& host, unsigned port, const std::string& path,
                      const std::string& userAgent, std::string& body) {
  // The hook stands in for the whole request and does not learn whether `secure` is set.
  if (g_httpHook) return g_httpHook(host, port, path, userAgent, body);
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  std::string url = std::string(secure ? "https://" : "http://") + host;
  if (port) url += ":" + std::to_string(port);
  url += path;
  // Collected apart from `body`, because the status that decides whether the text counts is known
  // only after the transfer. `body` is appended to, not cleared first.
  std::string received;
  struct curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: */*");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Redirects are not followed: a 302 ends the request with its own status, which returns true and
  // leaves `body` as it was.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // curl keeps only a pointer to the header list, so the list may be freed only after the
  // transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    // The bytes that arrived before the failure are still handed over, so only the return value
    // tells a partial body from a whole one.
    body += received;
    return false;
  }
  if (status == 200) body += received;
  return true;
}

// ---- version check helpers ------------------------------------------------------------------

std::wstring BuildClientDescription(const std::wstring& version,
                                    const std::vector<std::wstring>& servers) {
  std::wstring d = version;
  for (size_t i = 0; i < servers.size(); ++i) {
    d += L";" + servers[i];
    // Index 20 is the 21st server: it is still written, then the dots end the list. With 25
    // servers the text holds 21 of them and ";...".
    if (i + 1 == 21) {
      d += L";...";
      return d;
    }
  }
  return d;
}

bool OpenServerLink(const std::wstring& url) {
  auto starts = [&](const wchar_t* p) {
    std::wstring s(p);
    return url.size() > s.size() && EqualsNoCaseAZ(url.substr(0, s.size()), s);
  };
  if (!starts(L"http://") && !starts(L"https://") && !starts(L"mailto:")) return false;
  return ShellOpen(url);
}

// ---- the frame -----------------------------------------------------------------------------

CMainFrame::CMainFrame() {
  g_mainFrame = this;
  OnCommand(kCmdConnect, [this] { OnConnect(); });
  OnCommand(kCmdDisconnect, [this] { OnDisconnect(); });
  OnCommand(kCmdLanguage, [this] { OnLanguage(); });
  OnCommand(kCmdHelpContents, [this] { OnHelpContents(); });
  OnCommand(kCmdSupport, [this] { OnSupport(); });
  OnCommand(kCmdCheckVersion, [this] { OnCheckVersion(); });
  OnCommand(kCmdPatch, [this] { OnPatch(); });
  OnCommand(kCmdNewVersion, [this] { OnNewVersion(); });
  OnUpdateCommand(kCmdDisconnect, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
  OnUpdateCommand(kCmdLanguage, [](CCmdUI& ui) {
    ui.SetCheck(EqualsNoCaseAZ(ReadAdminValue(L"Language"), L"english"));
  });
}
CMainFrame::~CMainFrame() {
  // When a second frame has taken over the pointer, destroying the first one leaves it alone.
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

bool CMainFrame::OnCreate() {
  if (!OemBranding.logoIcon.empty()) SetIconFile(OemBranding.logoIcon);
  if (!OemBranding.logoAvi.empty()) Animation().Open(BrandingFile(OemBranding.logoAvi));
  std::wstring title = LoadStringRes(kStrAppTitle);
  title = ReplaceAll(title, L"#SYSTEMNAME#", OemBranding.systemName);
  SetWindowText(title);
  // Both lists are emptied together, since an entry and its owner are matched by index.
  m_servers.clear();
  m_serverOwners.clear();
  m_selector.Create(this);
  return true;
}

bool CMainFrame::OnClose() {
  // Every connection with unsaved changes is asked first; a Cancel keeps them all open.
  std::vector<CChildFrame*> frames;
  // The frames are gathered first because closing takes two passes: all are asked before the first
  // one is closed.
  for (CMDIChildWnd* c : GetChildren())
    if (auto* f = dynamic_cast<CChildFrame*>(c)) frames.push_back(f);
  for (CChildFrame* f : frames)
    if (!f->QuerySaveBeforeClose()) {
      // Answers given before the Cancel must not carry over to the next attempt to close, so every
      // frame drops its own.
      for (CChildFrame* asked : frames) asked->ForgetCloseAnswer();
      return false;
    }
  for (CMDIChildWnd* c : GetChildren()) c->SendClose();
  // A child that is still there after SendClose keeps the program open.
  return GetChildren().empty();
}

void CMainFrame::ShowBusyAnimation(bool busy) {
  CAnimateCtrl& a = Animation();
  if (busy) {
    // With 12 frames this plays 0 to 11, and -1 repeats it until Stop. The idle branch then goes
    // back to frame 0.
    a.Play(0, a.FrameCount() - 1, -1);
  } else {
    a.Stop();
    a.Play(0, 0, 0);
  }
}

// The returned index holds only until an earlier entry is removed, which moves the later ones
// down. Removal therefore goes by owner.
int CMainFrame::AddServerEntry(const std::wstring& entry, const CChildFrame* owner) {
  m_servers.push_back(entry);
  m_serverOwners.push_back(owner);
  return int(m_servers.size()) - 1;
}
void CMainFrame::RemoveServerEntryOf(const CChildFrame* owner) {
  // Entries added without an owner store null; without this check a null argument would remove the
  // first of them.
  if (!owner) return;
  for (size_t i = 0; i < m_servers.size(); ++i)
    if (m_serverOwners[i] == owner) {
      m_servers.erase(m_servers.begin() + long(i));
      m_serverOwners.erase(m_serverOwners.begin() + long(i));
      return;
    }
}

// Null when no child is active and also when the active child is of another class.
CChildFrame* CMainFrame::ActiveFrame() const { return dynamic_cast<CChildFrame*>(MDIGetActive()); }

void CMainFrame::OnChildActivated(CMDIChildWnd*) { m_selector.SyncActive(); }

// Creates the frame, fills its data, and only then builds the tree and shows a node. A cancelled
// login leaves everything as it was.
void CMainFrame::OnConnect() {
  CLoginDlg dlg;
  dlg.m_showAtStartup = ReadShowDialogValue() == L"1";
  if (dlg.DoModal() != IDOK) return;
  const LoginAnswer& a = dlg.m_answer;
  // The menu depends on what the login offers: for adminType 1 a patch wins over a new version
  // when both are set, and other types get the plain menu.
  int menu = kMenuChild;
  if (a.adminType == 1 && !a.patchVersion.empty())
    menu = kMenuChildPatch;
  else if (a.adminType == 1 && !a.newVersion.empty())
    menu = kMenuChildNewVersion;
  auto* frame = new CChildFrame;
  frame->AdoptByFrame();
  std::wstring shownHost = dlg.m_hostKind == 1 ? dlg.m_host : L"localhost";
  if (!frame->Create(this, menu)) {
    // A frame that already has a window is closed through it; only one without a window is deleted
    // directly.
    if (frame->IsWindow())
      frame->SendClose();
    else
      delete frame;
    return;
  }
  frame->ActivateFrame();
  frame->m_socket = std::move(dlg.m_socket);
  ConnectionData& d = frame->m_data;
  d.session = a.session;
  d.host = dlg.m_host;
  d.port = dlg.m_port;
  d.user = dlg.m_user;
  d.adminType = a.adminType;
  // Splits at ";" and drops empty pieces: "a;;b" gives "a" and "b". The last piece ends at the
  // text's size, so the next start lies past it and the loop stops; an empty text adds nothing.
  for (size_t s = 0, e; s <= a.adminRange.size(); s = e + 1) {
    e = a.adminRange.find(L';', s);
    if (e == std::wstring::npos) e = a.adminRange.size();
    if (e > s) d.adminRange.push_back(a.adminRange.substr(s, e - s));
  }
  d.mailMonitor = a.mailMonitor;
  d.mailSign = a.mailSign;
  d.primaryDomain = a.primaryDomain;
  // Other types keep these fields empty, which also keeps OnPatch and OnNewVersion silent for
  // them.
  if (a.adminType == 1) {
    d.newVersion = a.newVersion;
    d.patchVersion = a.patchVersion;
    d.visitUrl = a.visitUrl;
  }
  frame->SetWindowText(dlg.m_user + L"@" + shownHost + L":" + std::to_wstring(dlg.m_port));
  m_selector.AddFrameButton(frame, kIconFrame);
  // Puts the version in place of "%s" in the item's text, in the menu chosen for this frame. It is
  // used only when the item's popup holds that single command.
  auto completeItem = [&](int id, const std::wstring& version) {
    std::wstring text = GetMenuItemText(id);
    text = ReplaceAll(text, L"%s", version);
    SetMenuItemText(id, text, menu);
  };
  if (!d.patchVersion.empty() && GetPopupItemsOf(kCmdPatch) == std::vector<int>{kCmdPatch})
    completeItem(kCmdPatch, d.patchVersion);
  else if (!d.newVersion.empty() &&
           GetPopupItemsOf(kCmdNewVersion) == std::vector<int>{kCmdNewVersion})
    completeItem(kCmdNewVersion, d.newVersion);
  // The views read the frame's connection data, so `d` has to be filled before the first node is
  // shown.
  frame->GetLeftView().FillTree();
  frame->ShowNode(0);
  // A failure here closes the frame before it gets a server entry, so nothing has to be taken back
  // from the list.
  if (!frame->ReadPrimaryDomain()) {
    frame->SendClose();
    return;
  }
  // Host "h", domain "d.com" and user "u" give "h$d.com$u". The system name is cut out only when
  // there is one, as an empty search text would name nothing to remove.
  std::wstring entry = d.host + L"$" + d.primaryDomain + L"$" + d.user;
  if (!OemBranding.systemName.empty()) entry = ReplaceAll(entry, OemBranding.systemName, L"");
  entry = ReplaceAll(entry, L"Microsoft", L"");
  frame->m_serverEntry = entry;
  AddServerEntry(entry, frame);
  // OnPatch works on the active frame, so this relies on the ActivateFrame call above.
  if (!d.patchVersion.empty()) OnPatch();
}

void CMainFrame::OnDisconnect() {
  if (CMDIChildWnd* c = MDIGetActive()) c->SendClose();
}

void CMainFrame::OnLanguage() {
  if (EqualsNoCaseAZ(CurrentLanguage, L"english")) return;
}

namespace {

// Says what could not be opened, instead of leaving the command without a visible effect.
void ReportNotOpened(int stringId, const std::wstring& what) {
  std::wstring text = LoadStringRes(stringId);
  text = ReplaceAll(text, L"%s", what);
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}
void OpenLink(const std::wstring& url) {
  if (!ShellOpen(url)) ReportNotOpened(kStrLinkNotOpened, url);
}
}  // namespace

void CMainFrame::OnHelpContents() {
  std::wstring path = ProgramFolder + L"help/help.pdf";
  std::error_code ec;
  // With `ec`, a path that cannot be examined counts as no file instead of throwing. ShellOpen is
  // tried only on an existing file, and either failure ends in the same message.
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec) || !ShellOpen(path))
    ReportNotOpened(kStrHelpNotOpened, path);
}

void CMainFrame::OnSupport() {
  std::wstring url = ReadLanguageValue(L"supporturl", L"");
  // "_blank" in the language settings turns the command off, while an empty value falls back to
  // the maker's address.
  if (EqualsNoCaseAZ(url, L"_blank")) return;
  if (url.empty()) url = MakerSetting(L"SupportUrl");
  OpenLink(url);
}

// An empty version shows nothing. The address came with the login answer, so it goes through
// OpenServerLink and its scheme check rather than OpenLink.
static void OfferVersion(int stringId, const std::wstring& version, const std::wstring& url) {
  if (version.empty()) return;
  std::wstring text = LoadStringRes(stringId);
  text = ReplaceAll(text, L"%s", version);
  if (AfxMessageBox(text, MB_YESNO | MB_ICONINFORMATION) == IDYES && !url.empty())
    OpenServerLink(url);
}

void CMainFrame::OnPatch() {
  if (CChildFrame* f = ActiveFrame())
    OfferVersion(kStrPatchOffer, f->m_data.patchVersion, f->m_data.visitUrl);
}
void CMainFrame::OnNewVersion() {
  if (CChildFrame* f = ActiveFrame())
    OfferVersion(kStrVersionOffer, f->m_data.newVersion, f->m_data.visitUrl);
}

void CMainFrame::OnCheckVersion() {
  std::wstring desc = BuildClientDescription(OemBranding.version, m_servers);
  std::string agent = "Mozilla/5.0 (" + WideToAnsi(desc) + ")";
  std::string body;
  CHttpClient http;
  {
    // The inner block ends the wait cursor before a message box can appear.
    CWaitCursor wait;
    http.Get(WideToAnsi(MakerSetting(L"UpdateHost")), 443, "/cgi/checklastversion.php", agent,
             body);
  }
  VersionReply r = ParseVersionReply(body, CurrentLanguage);
  // A reply without a latest version skips both boxes and goes straight on to the download link.
  if (r.hasLatest) {
    // The comparison uses the fixed base; OemBranding.version is only sent along in the user
    // agent.
    if (CompareVersions(r.latest, kVersionCompareBase) <= 0) {
      AfxMessageBox(kStrLatestVersion, MB_OK | MB_ICONINFORMATION);
      return;
    }
    std::wstring text = LoadStringRes(kStrNewVersionInfo);
    text = ReplaceAll(text, L"%s", AnsiToWide(r.shown));
    text = ReplaceAll(text, L"%info", AnsiToWide(r.description));
    if (AfxMessageBox(text, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  }
  std::wstring url = ReadLanguageValue(L"lastversionurl", L"");
  if (EqualsNoCaseAZ(url, L"_blank")) return;
  if (url.empty()) url = MakerSetting(L"DownloadUrl");
  OpenLink(url);
}
