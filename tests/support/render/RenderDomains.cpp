// Renders the domain windows to PNG files: the domain list with rows (served by the stand-in
// server on loopback), each page of the domain sheet, the alias list and its dialog.
//   render_domain_windows <output folder>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "admin/connection/Connection.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/StandIn.h"

namespace fs = std::filesystem;

namespace {
class Pin : public ICertificatePinStore {
 public:
  std::string fp;
  std::string FindPin(const std::wstring&, unsigned) override { return fp; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};
using Item = std::vector<std::pair<std::string, std::string>>;
Item Domain(const char* id, const char* name, const char* type, const char* desc, const char* nt,
            const char* total, const char* used, const char* storage, const char* usedStorage,
            const char* distrib) {
  return {{"domainid", id}, {"domain", name}, {"type", type}, {"description", desc},
          {"authhost", nt}, {"mailboxtotal", total}, {"usedmailboxtotal", used},
          {"mailboxstorage", storage}, {"usedmailboxstorage", usedStorage},
          {"netdiskstorage", "0"}, {"usednetdiskstorage", "20480"}, {"usedmailquota", usedStorage},
          {"usedmailcount", "1284"}, {"usedftpquota", "20480"}, {"usedftpcount", "37"},
          {"distrib", distrib}};
}
}  // namespace

int main(int argc, char** argv) {
  fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("render");
  fs::create_directories(out);
  fs::path reg = fs::temp_directory_path() / ("velmora-render-dom-" + std::to_string(getpid()));
  fs::create_directories(reg);
  setenv("VELMORA_REGISTRY_USER_DIR", reg.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", reg.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", reg.c_str(), 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterDomainArea();
  ProgramFolder = (reg / "").wstring();
  LoadOemBranding();
  CreateRegKey(kAdminKey);
  InstallShellHooks();
  InitSocketLibrary();
  UiTestScope ui;
  int failures = 0;
  auto save = [&](CWnd& w, const std::string& name) {
    fs::path p = out / (name + ".png");
    bool ok = w.SaveImage(p.wstring());
    std::cout << (ok ? "rendered " : "FAILED ") << p.string() << "\n";
    failures += !ok;
  };

  StandInServer server;
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  if (!server.Start(o)) {
    std::cerr << "stand-in server: " << server.Error() << "\n";
    return 1;
  }
  Pin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);
  server.SetReply("10315", StandInSuccessReply(StandInListElement("domain", {
      Domain("1", "example.com", "1", "Head office", "", "0", "152", "0", "5347737", ""),
      Domain("2", "sales.example.com", "0", "Sales team", "SALES", "200", "48", "10485760",
             "1048576", "1||1||{aes}x||mx2.example.com||"),
      Domain("3", "example.org", "0", "Foundation", "", "50", "12", "2097152", "73400", ""),
      Domain("4", "archive.example.net", "0", "Old mail, read only", "", "0", "3", "0", "900", "")})));
  server.SetReply("10615", StandInSuccessReply(StandInListElement("domainalias", {
      {{"domainid", "7"}, {"domain", "example.co"}, {"realdomain", "example.com"}},
      {{"domainid", "8"}, {"domain", "sales.example.org"}, {"realdomain", "sales.example.com"}}})));

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    child->Create(&frame, 129);
    child->m_data.session = L"S-1";
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = server.Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = 1;
    child->m_data.primaryDomain = L"example.com";
    child->SetWindowText(L"admin@mail.example.com:6000");
    ConnectServer(L"127.0.0.1", server.Port(), child->m_socket);
    child->MDIActivate();
    child->ShowMaximized();
    child->GetLeftView().FillTree();
    child->ShowNode(34);
    if (auto* v = dynamic_cast<CDomainView*>(child->GetNodeView(34))) v->List().SelectRow(1);
    save(frame, "domains-list");
    child->ShowNode(35);
    save(frame, "domains-aliases");
    child->ShowNode(33);
    save(frame, "domains-settings");

    auto* view = dynamic_cast<CDomainView*>(child->GetNodeView(34));
    CDomainSheet sheet(61364, view);
    DomainRecord rec;
    rec.domain = L"sales.example.com";
    rec.description = L"Sales team";
    rec.mailboxstorage = 10485760;
    rec.mailboxtotal = 200;
    rec.mailquota = 1ull << 30;
    rec.ftpquota = 500ull << 20;
    rec.mailcount = 50000;
    rec.warninglimit = 90;
    rec.ftpcount = 10000;
    rec.authhost = L"SALES";
    rec.allowforward = 1;
    rec.defaultmailbox = L"postmaster";
    rec.netdiskcontrol = 1;
    rec.autoforward = 1;
    rec.sendcontrol = 0x8;
    rec.recvdomainlist = L"example.com;example.org";
    rec.maxmsgsize = 50u << 20;
    rec.localsize = 2u << 20;
    rec.pwdexpiredays = 90;
    rec.pwdlevel = 0x1E7;
    rec.pwdlength = 8;
    rec.pwdhistory = 3;
    rec.signature = L"{BASE64}LS0gClNhbGVzIHRlYW0sIEV4YW1wbGUgSW5jLg==";
    rec.signaturenum = 10;
    rec.addressnum = 1000;
    rec.pop3mailnum = 10;
    rec.pop3maxmailcount = 1000;
    rec.pop3maxmailsize = 50u << 20;
    rec.mailfilternum = 100;
    rec.expiretime = 1924992000;
    sheet.SetAdminType(1);
    sheet.FillPages(rec);
    sheet.Create(&frame);
    const char* names[] = {"basic", "advanced", "quota", "rights", "sendrecv", "flow", "password",
                           "messages", "thirdauth", "migration", "signature", "customization",
                           "dkim", "distributed", "synchronize", "mailbox"};
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      save(sheet, std::string("domain-sheet-") + std::to_string(i + 1 < 10 ? 0 : 1) +
                      std::to_string((i + 1) % 10) + "-" + names[i]);
    }
    CDomainAliasAdd dlg({L"example.com", L"example.org", L"sales.example.com"});
    dlg.Create(&frame);
    dlg.SetDlgItemText(1039, L"example.co");
    dlg.SelectComboItem(1153, 0);
    save(dlg, "domain-alias-add");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return failures ? 1 : 0;
}
