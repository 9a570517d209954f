// The mailbox view's Batch Update of 1,000 selected mailboxes of a domain of 100,000 (a mailbox
// quota and one right ticked), against the stand-in mailbox server over TLS on loopback, paired
// with 2,000 bare SendRequest round trips of the very request texts the batch sent, in the same
// run. Target: within 1.15x - the run adds nothing per mailbox that grows with the domain.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/UserView.h"
#include "admin/resources/AdminResources.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/standin/MailboxStandIn.h"

namespace {

constexpr int kDomainSize = 100000, kSelected = 1000;

void Select(CUserView& v) {
  v.List().ClearSelection();
  // The step is 100000 / 1000 = 100, so rows 0, 100, 200 up to 99900 are selected and the batch
  // has to pick its mailboxes from the whole length of the list. The view must already show the
  // full domain.
  for (int i = 0; i < kSelected; ++i) v.List().SelectRow(i * (kDomainSize / kSelected));
}

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/velmora-bench-batch-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "";
  // The environment is set before UiInitialize because Qt picks its platform plugin when the
  // application object is created; "offscreen" lets the dialogs run without a display.
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterMailboxArea();
  InitSocketLibrary();

  int failures = 0;
  {
    // This scope ends before remove_all below, so the view, the frame and the server are destroyed
    // while the temporary folder still exists.
    StandInServer server;
    MailboxStandIn state(server);
    state.AddDomain({"bench.org", 0, "", kDomainSize, 0, 0});
    for (int i = 0; i < kDomainSize; ++i)
      state.AddMailbox("bench.org",
                       {std::uint32_t(i + 1),
                        {{"name", "user" + std::to_string(i)},
                         {"fullname", "Person " + std::to_string(i)},
                         {"company", "Example Ltd"},
                         {"mailquota", "104857600"},
                         {"smtpacl", "1:10.0.0.1"},
                         {"autocleanup", "1||30||0||0||1||7||0||0"}}});
    state.SetWeakWords("password\n123456");
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    o.keepRequests = false;
    if (!server.Start(o)) return 2;
    DemoHost host{300};
    host.session = L"bench";
    // The port and the certificate fingerprint are read after Start has succeeded, and the view's
    // first Refresh comes after both are installed.
    host.port = server.Port();
    DemoPins pins;
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);

    UiTestScope ui;
    CDialog frame(0);
    frame.Create();
    frame.SetWindowSize(1000, 600);
    CUserView view;
    view.Create(&frame);
    if (!view.Refresh()) return 3;
    view.SelectComboItem(kCtlUserDomain, view.ComboFindString(kCtlUserDomain, L"bench.org"));
    // Select relies on rows up to 99900, so a shorter list ends the run here with its own exit
    // code instead of timing a smaller job.
    if (view.ShownRows().size() != size_t(kDomainSize)) {
      std::fprintf(stderr, "the view shows %zu mailboxes\n", view.ShownRows().size());
      return 4;
    }
    // Runs while the sheet is open and plays the user: tick the quota's update box and type 200,
    // then tick the update box of the right and the right itself, then OK. The controls of page
    // index 1 are reached through m_page3, those of index 2 through m_page2.
    auto tick = [](CBatchUserSheet& s) {
      s.SetActivePage(1);
      s.m_page3.ClickItem(kCtlBatchMailQuotaUpd);
      s.m_page3.SetDlgItemText(kCtlUserQuotaMail, L"200");
      s.SetActivePage(2);
      s.m_page2.ClickItem(kCtlBatchNoPop3Upd);
      s.m_page2.ClickItem(kCtlRightNoPop3);
      s.ClickItem(IDOK);
    };
    // a first run, untimed, gives the request texts the peer sends
    std::vector<std::wstring> requests;
    SetRequestObserver([&requests](const std::wstring& r, int) { requests.push_back(r); });
    Select(view);
    ui.OnModal<CBatchUserSheet>(tick);
    view.OnBatchUpdate();
    // The observer is removed before the timed rounds: the peer loops over requests while sending,
    // and an append during that loop would invalidate its iterators.
    SetRequestObserver({});
    // Other requests the batch may send are dropped; the two kept kinds should give 2 x 1,000 =
    // 2,000 texts.
    std::erase_if(requests, [](const std::wstring& r) {
      return r.find(L"10413") == std::wstring::npos && r.find(L"10412") == std::wstring::npos;
    });
    if (requests.size() != 2u * kSelected)
      std::fprintf(stderr, "the batch sent %zu requests\n", requests.size());
    size_t writes = 0;
    auto r = bench::RunPaired(
        "OnBatchUpdate, 1,000 of 100,000 mailboxes / 2,000 bare round trips",
        [&] {
          view.OnBatchUpdate();
          writes += ui.Boxes().size();
          ui.ClearBoxes();
        },
        [&] {
          std::string reply;
          for (const std::wstring& q : requests) SendRequest(reply, q, nullptr, 120);
        },
        1.15, 7, [&](bool ours) {
          // OnBatchUpdate needs a selection and a handler waiting for its modal sheet, so both are
          // renewed before its turn; the bare round trips need neither.
          if (!ours) return;
          Select(view);
          ui.OnModal<CBatchUserSheet>(tick);
        });
    failures += r.meetsTarget ? 0 : 1;
    host.socket.Close();
    // host and pins are locals of this scope, so the global pointers to them are cleared before
    // they go away.
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
  }
  std::filesystem::remove_all(dir);
  return failures;
}
