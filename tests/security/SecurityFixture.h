#pragma once
// One connection window logged in as "admin" to a stand-in server on loopback whose security
// commands keep state, with the views the frame made and a UI test scope that answers every
// box and modal run.
#include <string>

#include "admin/security/AdministratorView.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/LeftView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/security/SecurityStandIn.h"

class SecurityFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("security", RegisterSecurityArea);
    ASSERT_TRUE(StartStandIn(server));
    server.SetHandler(stand.Handler());
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
    CAdministratorView::SortState() = {};
  }

  CChildFrame& OpenFrame(std::wstring user = L"admin") {
    return OpenChild(server.Port(), std::move(user), 1);
  }
  template <class V>
  static V& View(CChildFrame& f, int node) {
    auto* v = dynamic_cast<V*>(f.GetNodeView(node));
    EXPECT_NE(v, nullptr);
    return *v;
  }

  SecurityStandIn stand;
};
