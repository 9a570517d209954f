// Consistency over everything the areas register: no id is registered twice, every form and
// string an id header names exists, and every page field drives a control of its form that
// fits it. An area is covered by adding its registration and its sheets below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "admin/AdminMain.h"
#include "admin/antispam/AntiVirusArea.h"
#include "admin/antispam/AntiVirusView.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
#include "admin/domains/DomainPages.h"
#include "admin/groups/GroupArea.h"
#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/resources/AdminResources.h"
#include "admin/rules/RuleArea.h"
#include "admin/security/SecurityArea.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/SystemArea.h"
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/TransferArea.h"
#include "platform/ui/UiTest.h"

namespace {

// Tests that read the tables call this first, so that each can run alone and in any order.
void RegisterEveryArea() {
  RegisterAdminResources();
  RegisterAdminAreas();
}

// name -> number of every "k<prefix>Name = number" in admin's id headers
std::vector<std::pair<std::string, int>> IdsNamed(const std::string& prefix) {
  std::vector<std::pair<std::string, int>> ids;
  // Without the variable the list is empty, and a loop over it would pass without checking
  // anything. Callers therefore assert that they got some ids.
  const char* src = std::getenv("VELMORA_SOURCE_DIR");
  if (!src) return ids;
  // For the prefix "Str", "kStrNodeDomains = 61244" gives the pair kStrNodeDomains and 61244. The
  // pattern wants one space on each side of the equals sign and a plain decimal number; an id
  // defined through another name is not picked up.
  const std::regex named("\\b(k" + prefix + "\\w+) = (\\d+)");
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(src) / "admin")) {
    if (!e.path().filename().string().ends_with("Ids.h")) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator m(s.begin(), s.end(), named), end; m != end; ++m)
      ids.push_back({(*m)[1].str(), std::stoi((*m)[2].str())});
  }
  return ids;
}

TEST(Consistency, NoIdIsRegisteredTwice) {
  RegisterEveryArea();
  RegisterEveryArea();  // a second registration of the same tables is harmless
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(ResourceCollisions().empty()) << ResourceCollisions().front();
}

TEST(Consistency, AnIdTakenTwiceIsRefused) {
  RegisterDialogs({{39950, L"First", {{1, Ctl::Edit}}}});
  RegisterStrings({{39951, L"First"}});
#ifndef NDEBUG
  // EXPECT_DEATH runs the statement in a child process, so the refused entry leaves no trace in
  // this one.
  EXPECT_DEATH(RegisterDialogs({{39950, L"Second", {{1, Ctl::Edit}}}}), "form 39950");
  EXPECT_DEATH(RegisterStrings({{39951, L"Second"}}), "string 39951");
#else
  // With NDEBUG set the registration returns and the collision stays in the list, so the newest
  // entry, back(), is the one to look at.
  RegisterDialogs({{39950, L"Second", {{1, Ctl::Edit}}}});
  ASSERT_FALSE(ResourceCollisions().empty());
  EXPECT_EQ(ResourceCollisions().back(), "form 39950");
  EXPECT_EQ(FindDialogTemplate(39950)->caption, L"First") << "the first entry stays";
#endif
}

// A view for the nodes the test adds.
class TestNodeView : public CFormView {
 public:
  TestNodeView() : CFormView(0) {}
  bool Refresh() { return true; }
};

TEST(Consistency, ANodeTakenTwiceIsRefused) {
  RegisterEveryArea();
  // The entry the cases below collide with: index 90, caption 39960 and the right test_right. The
  // indexes from 90 and the ids from 39960 are the test's own.
  const NodeDef first{90, 39960, kNodeDomainSettings, 0, NodeKind::Plain, {L"test_right"}};
  RegisterNode<TestNodeView>(first);
  RegisterNode<TestNodeView>(first);  // the same entry again
  ASSERT_TRUE(ResourceCollisions().empty()) << ResourceCollisions().front();
  struct Case {
    const char* what;
    NodeDef def;
    const char* collision;
  };
  // Each case breaks one rule, and the text names what clashed: the node's index, or for a shared
  // caption the caption's id. Node 93 fails because it names 94 as its parent, and a parent's
  // index has to be the lower one. kViewNodes is 100, so 99 is the last index that can have a
  // view.
  const Case cases[] = {
      {"its index with another caption", {90, 39961, kNodeDomainSettings}, "node 90"},
      {"its index with another kind",
       {90, 39960, kNodeDomainSettings, 0, NodeKind::Settings, {L"test_right"}},
       "node 90"},
      {"another area's index", {kNodeDomains, 39962, kNodeDomainSettings}, "node 34"},
      {"a caption another node shows",
       {91, kStrNodeDomains, kNodeDomainSettings},
       "node caption 61244"},
      {"a right another node shows",
       {92, 39963, kNodeDomainSettings, 0, NodeKind::Plain, {L"dom_domain"}},
       "node right 92"},
      {"a parent after its child", {93, 39964, 94}, "node 93"},
      {"an index the frame keeps no view for", {kViewNodes, 39965, -1}, "node 100"},
  };
  for (const Case& c : cases) {
#ifndef NDEBUG
    EXPECT_DEATH(RegisterNode<TestNodeView>(c.def), c.collision) << c.what;
#else
    RegisterNode<TestNodeView>(c.def);
    ASSERT_FALSE(ResourceCollisions().empty()) << c.what;
    EXPECT_EQ(ResourceCollisions().back(), c.collision) << c.what;
#endif
  }
  // A refused entry must not overwrite the one already there, so node 90 still equals the first
  // definition in full.
  EXPECT_EQ(FindRegisteredNode(90)->def, first) << "the first entry stays";
}

// The administrators' dialogs list the nodes' rights in node order, the one without a node
// after the right of the node it follows, each under its node's caption.
TEST(Consistency, RightsAreListedInNodeOrder) {
  RegisterEveryArea();
  const std::vector<AdminRight>& rights = AdminRights();
  auto at = std::find_if(rights.begin(), rights.end(), [](const AdminRight& r) {
    return std::wstring(r.key) == L"sys_iplocate";
  });
  // Both neighbours are read below, so the entry may be neither the first nor the last.
  ASSERT_TRUE(at != rights.begin() && at != rights.end() && at + 1 != rights.end());
  EXPECT_EQ(at->node, -1);
  EXPECT_EQ(std::wstring((at - 1)->key), L"sys_ssl");
  EXPECT_EQ(std::wstring((at + 1)->key), L"sys_folder");
  // Rights without a node are skipped and leave this value alone: nodes 3, -1, 5 pass, while 3,
  // -1, 3 fail, since the comparison is strict and also catches a node listed twice.
  int last = -1;
  for (const AdminRight& r : rights) {
    if (r.node < 0) continue;
    EXPECT_GT(r.node, last) << r.node;
    last = r.node;
    // An assertion, because the next line dereferences the result.
    ASSERT_NE(FindRegisteredNode(r.node), nullptr) << r.node;
    EXPECT_EQ(FindRegisteredNode(r.node)->def.caption, r.captionId) << r.node;
  }
}

TEST(Consistency, EveryNamedFormAndStringExists) {
  // Goes from the headers to the tables: a named id that nothing registered fails here. The next
  // test goes the other way.
  RegisterEveryArea();
  auto forms = IdsNamed("Form"), strings = IdsNamed("Str");
  ASSERT_FALSE(forms.empty()) << "no id header found under VELMORA_SOURCE_DIR";
  for (const auto& [name, id] : forms) EXPECT_NE(FindDialogTemplate(id), nullptr) << name;
  for (const auto& [name, id] : strings) EXPECT_TRUE(HasStringRes(id)) << name;
}

// What the free ranges hold is named in an ids header, so a search of the headers shows what
// is taken there.
TEST(Consistency, TheFreeIdRangesHoldOnlyNamedIds) {
  RegisterEveryArea();
  auto named = [](const char* prefix) {
    std::set<int> ids;
    for (const auto& [name, id] : IdsNamed(prefix)) ids.insert(id);
    return ids;
  };
  const std::set<int> forms = named("Form"), strings = named("Str"), controls = named("Ctl");
  ASSERT_FALSE(forms.empty()) << "no id header found under VELMORA_SOURCE_DIR";
  auto in = [](const FreeIdRange& r, int id) { return id >= r.first && id <= r.last; };
  // Ids outside the free ranges are passed over, so an unnamed one there is no failure. A control
  // is looked at in each form that uses it, since forms may share control ids.
  for (int form : RegisteredDialogIds()) {
    if (in(kFreeFormIds, form)) {
      EXPECT_TRUE(forms.count(form)) << "form " << form;
    }
    for (const CtlDef& c : FindDialogTemplate(form)->controls) {
      if (in(kFreeControlIds, c.id)) {
        EXPECT_TRUE(controls.count(c.id)) << "control " << c.id << " of form " << form;
      }
    }
  }
  // Strings are probed one id at a time over the whole range, and both of its ends belong to it.
  for (int id = kFreeStringIds.first; id <= kFreeStringIds.last; ++id) {
    if (HasStringRes(id)) {
      EXPECT_TRUE(strings.count(id)) << "string " << id;
    }
  }
}

TEST(Consistency, EveryNodeShowsACellOfTheNodeStrip) {
  RegisterEveryArea();
  RegisterAdminNodes();
  const ImageStripDef* strip = FindImageStrip(kNodeStrip);
  ASSERT_NE(strip, nullptr);
  ASSERT_FALSE(RegisteredNodes().empty());
  // Cells count from 0, so a strip of 40 has 0 to 39 and an image of 40 is already outside.
  for (const auto& [node, e] : RegisteredNodes())
    EXPECT_TRUE(e.def.Image() >= 0 && e.def.Image() < strip->count)
        << "node " << node << " shows cell " << e.def.Image() << " of " << strip->count;
}

// The caller names the page class and the sheet's type is deduced. A failed assertion leaves only
// this helper, so the caller goes on to its next sheet.
template <class Page, class Sheet>
void ExpectPagesFitTheirForms(Sheet& sheet) {
  // A sheet without pages would otherwise pass with nothing checked.
  ASSERT_GT(sheet.GetPageCount(), 0);
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    auto* page = dynamic_cast<Page*>(sheet.GetPage(i));
    ASSERT_NE(page, nullptr) << "page " << i;
    // Each problem is added as a failure of its own, so one run lists them all instead of stopping
    // at the first.
    for (const std::string& p : page->FieldProblems()) ADD_FAILURE() << p;
    // the units of size fields are strings too
    for (const auto& f : page->Fields())
      if (f.units) {
        for (const auto& u : f.units->units) EXPECT_TRUE(HasStringRes(u.stringId)) << u.stringId;
      }
  }
}

TEST(Consistency, EveryPageFieldDrivesAControlOfItsForm) {
  RegisterEveryArea();
  // Declared before the sheets so that it is destroyed after them; locals go in reverse order.
  UiTestScope ui;
  CDomainSheet domainSheet(kStrModifyDomainCaption, nullptr);
  ExpectPagesFitTheirForms<CDomainPage>(domainSheet);
  CMailboxPageHost mailboxPages(false);
  ExpectPagesFitTheirForms<CMailboxPage>(mailboxPages);
  CBatchUserSheet batchSheet(kStrBatchCaption, nullptr, 0);
  ExpectPagesFitTheirForms<CBatchUserPage>(batchSheet);
}

TEST(Consistency, AntiVirusPageFieldsDriveControlsOfTheirForms) {
  RegisterEveryArea();
  UiTestScope ui;
  CAntiVirusView view;
  // These pages are reached through the view's own accessors and not through a sheet, so a further
  // page is checked only once it gets a line here. Unlike the helper above, this looks at the
  // field problems alone and not at the unit strings.
  for (const auto& p : view.ScanPage().FieldProblems()) ADD_FAILURE() << p;
  for (const auto& p : view.AttachPage().FieldProblems()) ADD_FAILURE() << p;
  for (const auto& p : view.NotifyPage().FieldProblems()) ADD_FAILURE() << p;
}

}  // namespace
