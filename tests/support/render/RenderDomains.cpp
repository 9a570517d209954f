// Renders the domain windows to PNG files: the domain list with rows (served by the stand-in
// server on loopback), each page of the domain sheet, the alias list and its dialog.
//   render_domain_windows <output folder>

#include <filesystem>

#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

namespace {
using Item = std::vector<std::pair<std::string, std::string>>;
Item Domain(const char* id, const char* name, const char* type, const char* desc, const char* nt,
            const char* total, const char* used, const char* storage, const char* usedStorage,
            const char* distrib) {
  // Only the parameters vary between rows; the netdisk, mail count and FTP figures are the same
  // for each domain. usedStorage goes out twice, as usedmailboxstorage and as usedmailquota, so
  // the two agree.
  return {{"domainid", id},
          {"domain", name},
          {"type", type},
          {"description", desc},
          {"authhost", nt},
          {"mailboxtotal", total},
          {"usedmailboxtotal", used},
          {"mailboxstorage", storage},
          {"usedmailboxstorage", usedStorage},
          {"netdiskstorage", "0"},
          {"usednetdiskstorage", "20480"},
          {"usedmailquota", usedStorage},
          {"usedmailcount", "1284"},
          {"usedftpquota", "20480"},
          {"usedftpcount", "37"},
          {"distrib", distrib}};
}
}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-dom");
  StartRenderAdmin(argc, argv, RegisterDomainArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  // The rows differ on purpose of coverage: row 2 alone has an authhost and a distrib value, and
  // rows 1 and 4 pair a total of 0 with mailboxes in use.
  server.SetReply(
      "10315",
      StandInSuccessReply(StandInListElement(
          "domain",
          {Domain("1", "example.com", "1", "Head office", "", "0", "152", "0", "5347737", ""),
           Domain("2", "sales.example.com", "0", "Sales team", "SALES", "200", "48", "10485760",
                  "1048576", "1||1||{aes}x||mx2.example.com||"),
           Domain("3", "example.org", "0", "Foundation", "", "50", "12", "2097152", "73400", ""),
           Domain("4", "archive.example.net", "0", "Old mail, read only", "", "0", "3", "0", "900",
                  "")})));
  server.SetReply("10615",
                  StandInSuccessReply(StandInListElement(
                      "domainalias",
                      {{{"domainid", "7"}, {"domain", "example.co"}, {"realdomain", "example.com"}},
                       {{"domainid", "8"},
                        {"domain", "sales.example.org"},
                        {"realdomain", "sales.example.com"}}})));

  {
    // Everything that owns a window lives in this block, so the windows are gone before the
    // teardown below. The sheet and the dialog are declared after the frame and are destroyed
    // before it, their parent.
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port());
    child->ShowNode(34);
    if (auto* v = dynamic_cast<CDomainView*>(child->GetNodeView(34))) v->List().SelectRow(1);
    out.Save(frame, "domains-list");
    child->ShowNode(35);
    out.Save(frame, "domains-aliases");
    child->ShowNode(33);
    out.Save(frame, "domains-settings");

    auto* view = dynamic_cast<CDomainView*>(child->GetNodeView(34));
    CDomainSheet sheet(61364, view);
    DomainRecord rec;
    rec.domain = L"sales.example.com";
    rec.description = L"Sales team";
    rec.mailboxstorage = 10485760;
    rec.mailboxtotal = 200;
    // As byte counts the shifts read 1ull << 30 = 1073741824 (1 GiB) and 500ull << 20 = 524288000
    // (500 MiB).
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
    // 0x1E7 is binary 1 1110 0111, so bits 3 and 4 are clear and the other seven of the low nine
    // are set.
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
    // The record goes into the pages before Create, so the sheet is built with its values already
    // in place.
    sheet.FillPages(rec);
    sheet.Create(&frame);
    // One file name part for each page, in page order. The loop runs to GetPageCount(), so a page
    // added to or moved in the sheet needs the same change here.
    const char* names[] = {"basic",     "advanced",    "quota",       "rights",
                           "sendrecv",  "flow",        "password",    "messages",
                           "thirdauth", "migration",   "signature",   "customization",
                           "dkim",      "distributed", "synchronize", "mailbox"};
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      // Pads the page number to two digits so the files sort in page order: i = 8 gives "0" and
      // "9", hence 09-thirdauth, and i = 9 gives "1" and "0", hence 10-migration. This holds up to
      // 19 pages.
      out.Save(sheet, std::string("domain-sheet-") + std::to_string(i + 1 < 10 ? 0 : 1) +
                          std::to_string((i + 1) % 10) + "-" + names[i]);
    }
    CDomainAliasAdd dlg({L"example.com", L"example.org", L"sales.example.com"});
    dlg.Create(&frame);
    dlg.SetDlgItemText(1039, L"example.co");
    dlg.SelectComboItem(1153, 0);
    out.Save(dlg, "domain-alias-add");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
