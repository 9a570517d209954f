#pragma once
// The main frame: menus, tool bar with the logo animation, status bar, the list of connected
// servers, help, support and the version check.
#include <functional>
#include <string>
#include <vector>

#include "admin/shell/DocSelector.h"
#include "admin/shell/VersionReply.h"
#include "platform/ui/Frame.h"

class CChildFrame;

class CHttpClient {
 public:
  CHttpClient() = default;
  virtual ~CHttpClient() = default;
  bool secure = true;
  // GET with certificate verification; port 0 means the scheme's port. True with an empty
  // body for a status other than 200; false on a transport failure.
  bool Get(const std::string& host, unsigned port, const std::string& path,
           const std::string& userAgent, std::string& body);
};
// Replaces the HTTP request (tests answer the version check with it).
using HttpGetHook =
    std::function<bool(const std::string& host, unsigned port, const std::string& path,
                       const std::string& userAgent, std::string& body)>;
void SetHttpGetHook(HttpGetHook hook);

// What the version check is made of.
std::wstring BuildClientDescription(const std::wstring& version,
                                    const std::vector<std::wstring>& servers);

// Opens a link from the server only when its scheme is http, https or mailto.
bool OpenServerLink(const std::wstring& url);

class CMainFrame : public CMDIFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;
  bool OnCreate() override;
  // Closing the program closes every connection first, so each one logs out.
  bool OnClose() override;
  void ShowBusyAnimation(bool busy);
  int AddServerEntry(const std::wstring& entry, const CChildFrame* owner = nullptr);
  // Removes the entry that this frame added (a second frame on the same host keeps its own).
  void RemoveServerEntryOf(const CChildFrame* owner);
  CDocSelector& Selector() { return m_selector; }
  const std::vector<std::wstring>& ServerList() const { return m_servers; }

  void OnConnect();
  void OnDisconnect();
  void OnLanguage();
  void OnHelpContents();
  void OnSupport();
  void OnCheckVersion();
  void OnPatch();
  void OnNewVersion();
  void OnChildActivated(CMDIChildWnd* child) override;
  CChildFrame* ActiveFrame() const;

 private:
  std::vector<std::wstring> m_servers;
  std::vector<const CChildFrame*> m_serverOwners;  // parallel to m_servers
  CDocSelector m_selector;
};

CMainFrame* MainFrame();
