// Renders "Service Configuration" with each tab and the IP address dialog
// (build/<preset>/render/system).
#include <filesystem>

#include "admin/system/ServiceDlg.h"
#include "admin/system/ServiceDlgIds.h"
#include "admin/shell/LeftView.h"
#include "admin/system/ProxyIds.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/ProxyView.h"
#include "platform/ui/UiTest.h"
#include "tests/support/render/RenderOutput.h"
#include "tests/support/settings/ServiceReplies.h"
#include "tests/system/ListsFixture.h"

namespace {

namespace fs = std::filesystem;

// Draws the service dialogs and two settings views inside a test fixture that supplies the main
// frame, the connection window and the server. The dialogs are loaded from XML text and need no
// request, while the views ask the server and get replies queued beforehand. Both tests write to
// the same folder, so picture names must differ between them, and each ends by requiring that no
// picture failed.
class ServiceRender : public ListsFixture {};

TEST_F(ServiceRender, TheServiceDialogAndItsAddressDialog) {
  // getenv returns null for an unset variable, and a path must not be built from null, so the
  // current folder takes its place.
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  RenderOutput out(fs::path(bin ? bin : ".") / "render" / "system");
  {
    CServiceDlg d;
    d.m_serviceName = L"smtp";
    // The ip element lists address and port pairs: a semicolon parts the pairs and a bar parts
    // address from port, as in "fe80::1|25", where colons already belong to the address.
    d.LoadFromXml("<smtp><bindip>0.0.0.0</bindip><port>25</port><ip>192.168.1.2|2525;"
                  "fe80::1|25</ip><control>2</control><autorun>1</autorun>"
                  "<accessip>10.0.0.0/8;192.168.1.0/24;203.0.113.7</accessip><status>1</status>"
                  "<maxconnectnum>200</maxconnectnum><timeout>120</timeout>"
                  "<maxconnectsperip>5</maxconnectsperip><ipconnectspermin>30</ipconnectspermin>"
                  "<unlimitedip>127.0.0.1;10.1.1.1</unlimitedip></smtp>",
                  service_replies::kServerAddresses);
    // A dialog that cannot be created ends the test here, before anything is drawn from it.
    ASSERT_TRUE(d.Create());
    for (auto [tab, name] : {std::pair{0, "service-basic"}, std::pair{1, "service-access"},
                             std::pair{2, "service-limits"}}) {
      // The tab is switched before the picture and the layout check, so both see the controls of
      // that tab. Problems are reported without stopping, and the remaining tabs are still
      // covered.
      d.ComboSetCurSel(kCtlSvcTab, tab);
      out.Save(d, name);
      for (const std::wstring& problem : LayoutProblems(d))
        ADD_FAILURE() << name << ": " << std::string(problem.begin(), problem.end());
    }
  }
  {
    CServiceDlg d;
    d.m_serviceName = L"http";
    // The second service goes through the same dialog with port 6080, loaded from a prepared
    // record.
    d.LoadFromXml(service_replies::Record("http", 6080), service_replies::kServerAddresses);
    ASSERT_TRUE(d.Create());
    out.Save(d, "service-http");
  }
  {
    CServiceIPDlg d;
    d.m_serviceName = L"smtp";
    // The address dialog gets the server's addresses and the one to show before Create.
    d.m_serverAddresses = service_replies::kServerAddresses;
    d.m_address = L"192.168.1.2";
    ASSERT_TRUE(d.Create());
    out.Save(d, "service-ip");
  }
  EXPECT_EQ(out.failures, 0);
}

TEST_F(ServiceRender, TheProxyAndAiViews) {
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  RenderOutput out(fs::path(bin ? bin : ".") / "render" / "system");
  mainFrame->SetWindowSize(1200, 860);
  CChildFrame& f = *frame;
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  // The reply is queued under its command number before the node is shown, because showing the
  // node is what sends the request. The same order holds for the second view below.
  server.QueueReply("11013", {StandInSuccessReply(
                                 "<internet><userproxy>1</userproxy><proxytype>1</proxytype>"
                                 "<proxyhost>socks.example.com</proxyhost><proxyport>1080"
                                 "</proxyport><proxyuser>relay</proxyuser></internet>")});
  f.ShowNode(kNodeInternet);
  out.Save(*mainFrame, "internet");
  server.QueueReply("14713", {StandInSuccessReply(
                                 "<ailist><item><name>OpenModel</name><url>https://api.openmodel."
                                 "example/v1</url><model>om-4</model></item></ailist><aioption>"
                                 "<enable>1</enable><provider>OpenModel</provider><url>https://api."
                                 "openmodel.example/v1</url><model>om-4</model><spamcheck>1"
                                 "</spamcheck><process>queue</process><maxsize>1024</maxsize>"
                                 "</aioption>")});
  f.ShowNode(kNodeAiSetup);
  out.Save(*mainFrame, "aisetup");
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
