#pragma once
// A connection window logged in to the stand-in mailbox server on loopback, with the
// mailbox view the frame made, and a UI test scope that answers every box, menu and dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/UserView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/MailboxStandIn.h"

inline StandInMailbox Mbx(std::uint32_t id, const std::string& name, StandInFields more = {}) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  // The extra fields are appended, not merged, so a second "name" would stand beside the first.
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}

class MailboxFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    // Tests compare dates with fixed epoch seconds, so local time must be UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("mailboxes", RegisterMailboxArea));
    // The sort state is static and would otherwise carry over from one test to the next.
    CUserView::SortState() = {};
    state = std::make_unique<MailboxStandIn>(server);
  }
  CChildFrame& OpenFrame(int adminType = 1, std::vector<std::wstring> managed = {},
                         std::wstring primary = L"example.com") {
    return OpenLoggedIn(adminType, std::move(managed), std::move(primary));
  }
  static CUserView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CUserView*>(f.GetNodeView(kNodeUsers));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Two domains: the primary one with five mailboxes, and "other.org" with two.
  void StandardDomains() {
    // Usage is stated in kilobytes, not summed from the mailboxes: anna's and carl's quotas make
    // only 204800.
    state->AddDomain({"example.com", 1, "", 5, 409600, 0});
    state->AddDomain({"other.org", 0, "1||1||x||mx1;mx2||y", 2, 204800, 10240});
    state->AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna A"}, {"mailquota", "104857600"}}));
    state->AddMailbox("*", Mbx(2, "bert", {{"company", "Acme"}, {"department", "10"}}));
    state->AddMailbox("*", Mbx(3, "carl", {{"mailhost", "mx2"}, {"mailquota", "104857600"}}));
    state->AddMailbox("*", Mbx(4, "dora", {{"department", "11"}}));
    state->AddMailbox("*", Mbx(5, "emil", {{"status", "1"}}));
    state->AddMailbox("other.org", Mbx(21, "olga", {{"mailquota", "10485760"}}));
    state->AddMailbox("other.org", Mbx(22, "otto", {{"mailhost", "mx1"}}));
    state->AddDepartment("*", {10, "Sales", 0});
    state->AddDepartment("*", {11, "North", 10});
    state->AddDepartment("*", {12, "Support", 0});
  }
  static DomainCaches& Caches(CUserView& v) { return v.Caches(); }
  std::vector<std::wstring> Names(CUserView& v) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.ShownRows().size()); ++r) out.push_back(v.OnGetDispInfo(r, 0));
    return out;
  }
  size_t Count(const std::string& code) const { return state->Handled(code).size(); }
  // The tree item showing that department.
  static HTREEITEM ItemOf(CUserView& v, std::uint32_t id) {
    auto it = v.Departments().find(id);
    return it == v.Departments().end() ? nullptr : reinterpret_cast<HTREEITEM>(it->second.treeitem);
  }

  std::unique_ptr<MailboxStandIn> state;
};
