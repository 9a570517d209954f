/*
 * Starts and stops the administration program and ties the connection and message-box layers to
 * its windows. InitInstance works in a fixed order: resources and branding, the single-instance
 * lock, the main frame, the hooks, then the socket library. From then on g_host answers the
 * connection layer from whichever child frame is active. ExitInstance detaches the hooks and stops
 * the workers while the frame still exists, and only then lets go of the frame, the lock and the
 * sockets.
 */
#include "admin/shell/App.h"

#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/RequestProgress.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/Splash.h"
#include "platform/sync/Sync.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"

namespace {
class ShellConnectionHost : public IConnectionHost {
 public:
  bool HasMainWindow() override { return MainFrame() != nullptr; }
  // The socket pointer leads into the child frame itself, so it is good only while that frame
  // lives. With no main frame or no active child, out is left untouched.
  bool GetActiveConnection(ActiveConnection& out) override {
    CMainFrame* f = MainFrame();
    CChildFrame* c = f ? f->ActiveFrame() : nullptr;
    if (!c) return false;
    out.socket = &c->m_socket;
    out.session = c->m_data.session;
    out.host = c->m_data.host;
    out.port = c->m_data.port;
    return true;
  }
  void SetBusy(bool busy) override {
    if (busy)
      wait_ = std::make_unique<CWaitCursor>();
    else
      wait_.reset();
    if (CMainFrame* f = MainFrame()) f->ShowBusyAnimation(busy);
  }
  // The fingerprint's byte groups, sixteen to a line, so that a line never breaks inside one.
  static std::wstring FingerprintLines(std::wstring fp) {
    // After the sixteenth colon the inner ++i steps to the next group and the break goes in there;
    // the loop's own ++i then passes the break. Twenty groups become a line of 16, ending in a
    // colon, and a line of 4.
    for (size_t i = 0, groups = 0; i < fp.size(); ++i)
      if (fp[i] == L':' && ++groups % 16 == 0) fp.insert(++i, 1, L'\n');
    return fp;
  }
  CertificateTrust AskCertificateTrust(const std::wstring& host, unsigned port,
                                       const TlsPeerCertificate& cert) override {
    std::wstring text = LoadStringRes(kStrCertificateUnverified);
    // The order must match the %s marks in the resource string, since each value takes the first
    // mark found.
    std::wstring values[] = {host + L":" + std::to_wstring(port),
                             Utf8ToWide(cert.subject),
                             Utf8ToWide(cert.issuer),
                             Utf8ToWide(cert.notBefore),
                             Utf8ToWide(cert.notAfter),
                             FingerprintLines(Utf8ToWide(cert.fingerprint))};
    for (auto& v : values) {
      size_t p = text.find(L"%s");
      if (p == std::wstring::npos) break;
      text.replace(p, 2, v);
    }
    // Any answer but Yes or No, closing the box included, ends as Cancel.
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
      case IDYES: return CertificateTrust::Always;
      case IDNO: return CertificateTrust::Once;
      default: return CertificateTrust::Cancel;
    }
  }
  void RunExchange(const std::function<void()>& work, const std::function<void()>& cancel,
                   const std::atomic<std::uint64_t>& received) override {
    workers_.Run(work, cancel, received);
  }
  void StopExchanges() { workers_.Stop(); }

 private:
  std::unique_ptr<CWaitCursor> wait_;
  CExchangeWorkers workers_;
};
ShellConnectionHost g_host;
}  // namespace

void InstallShellHooks() {
  SetConnectionHost(&g_host);
  SetMessageCaption(AppCaption());
  SetMessageBoxHook(
      [](const std::wstring& caption, const std::wstring& text, MessageIcon icon, int buttons) {
        unsigned flags = unsigned(buttons);
        switch (icon) {
          case MessageIcon::Information: flags |= MB_ICONINFORMATION; break;
          case MessageIcon::Warning: flags |= MB_ICONWARNING; break;
          case MessageIcon::Error: flags |= MB_ICONERROR; break;
          case MessageIcon::Question: flags |= MB_ICONQUESTION; break;
          default: break;
        }
        return MessageBoxW(text, caption, flags);
      });
}
void RemoveShellHooks() {
  // Detached first, so that no new exchange comes in through the host while its workers are
  // stopping.
  SetConnectionHost(nullptr);
  SetMessageBoxHook(nullptr);
  g_host.StopExchanges();
}

CMailAdminApp::CMailAdminApp() {
  OnCommand(kCmdAbout, [this] { OnAppAbout(); });
}
// Left to themselves the members would go in reverse order of declaration, the mutex first; the
// resets make the frame go before the lock.
CMailAdminApp::~CMailAdminApp() {
  m_frame.reset();
  m_instance.reset();
}

void CMailAdminApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

bool CMailAdminApp::InitInstance() {
  RegisterAdminResources();
  // Must precede LoadOemBranding, which builds its file path from ProgramFolder.
  ProgramFolder = FolderOfPath(programPath.empty() ? ModuleFileName() : programPath);
  CreateRegKey(kAdminKey);
  WriteRegString(kAdminKey, L"Version", kAdminVersion);
  CurrentLanguage = L"english";
  LoadOemBranding();
  ChooseDateFormats(SystemDateOrder());
  m_instance = std::make_unique<platform::NamedMutex>(kSingleInstanceMutex);
  // A mutex that could not be created does not prevent the start; a lock held elsewhere does. The
  // object is dropped here so that ExitInstance finds no m_instance and does not unlock what this
  // process never locked.
  if (m_instance->IsValid() && !m_instance->TryLock()) {
    m_instance.reset();
    if (!ActivateWindowOfClass(LoadStringRes(kStrWindowClass)))
      AfxMessageBox(kStrAlreadyRunning, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  m_frame = std::make_unique<CMainFrame>();
  if (!m_frame->LoadFrame(kFrameResource)) return false;
  SetMainWnd(m_frame.get());
  m_frame->RegisterWindowClass(LoadStringRes(kStrWindowClass));
  m_frame->ShowWindow(false);
  InstallShellHooks();
  CSplashWnd::SetConnectCommand([this] {
    if (m_frame) m_frame->SendCommand(kCmdConnect);
  });
  EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(m_frame.get());
  InitSocketLibrary();
  m_socketsStarted = true;
  m_frame->ShowMaximized();
  m_frame->BringToFront();
  return true;
}

int CMailAdminApp::ExitInstance() {
  CSplashWnd::SetConnectCommand(nullptr);
  if (CSplashWnd::Current()) {
    EnableSplashScreen(false);
  }
  RemoveShellHooks();
  m_frame.reset();
  SetMainWnd(nullptr);
  if (m_instance) {
    m_instance->Unlock();
    m_instance.reset();
  }
  // Comes after the frame is gone, because child frames hold sockets, and is skipped when
  // InitInstance returned before the library was started.
  if (m_socketsStarted) CleanupSocketLibrary();
  m_socketsStarted = false;
  return 0;
}

bool CMailAdminApp::PreTranslateMessage(const MSG& msg) {
  return CSplashWnd::PreTranslateAppMessage(msg);
}
