// Renders the mailbox windows to PNG files: the mailbox view with 40 mailboxes and a
// three-level department tree (served by the stand-in mailbox server on loopback), its
// menus, the department name dialog, the Users and Groups view and the frame's splitter bar.
//   render_mailbox_windows <output folder>

#include <filesystem>
#include <iostream>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/UserView.h"
#include "admin/shell/CaptionBar.h"
#include "tests/support/render/MenuPicture.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/MailboxStandIn.h"

namespace fs = std::filesystem;

namespace {

// The tree splitter's elements as it draws them: the split box, the sunken bar between two
// panes, the border and, during a drag, the half-tone tracking line.
class SplitterPicture : public CWnd {
 public:
  // Lays out two bordered panes with an 8 pixel bar between them, from x = 150 to 158, and to
  // their right the split box, the intersection and a second bar. The trackers are drawn last so
  // that the line lies over that second bar.
  void OnPaint(CDC& dc) override {
    dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), GetSysColor(COLOR_WINDOW));
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitBorder, {10, 10, 150, 150});
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitBar, {150, 10, 158, 150});
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitBorder, {158, 10, 300, 150});
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitBox, {320, 10, 340, 30});
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitIntersection, {320, 40, 340, 60});
    splitter.OnDrawSplitter(&dc, CUserSplitter::splitBar, {360, 10, 368, 150});
    splitter.DrawTrackers(dc);
  }
  // Public so that main can start a tracking line on it before the window is painted.
  CUserSplitter splitter;
};

// Puts the name first and appends the other fields in the order given, with no check for a field
// that appears twice.
StandInMailbox Box(std::uint32_t id, const std::string& name, StandInFields more) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}
}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-mbx");
  StartRenderAdmin(argc, argv, RegisterMailboxArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  // Without a running server there are no rows to show, so the run ends here with an error code.
  if (!StartPinnedStandIn(server, pin)) return 1;
  MailboxStandIn state(server);
  state.AddDomain({"example.com", 1, "", 40, 4096000, 0});
  state.AddDomain({"sales.example.com", 0, "1||1||x||mx1.example.com;mx2.example.com||", 3, 0, 0});
  // The last number is the parent's id, with 0 for a top-level department. Head office holds Sales
  // and Engineering, Sales holds North and South, and Support stands alone, which gives three
  // levels.
  state.AddDepartment("*", {1, "Head office", 0});
  state.AddDepartment("*", {2, "Sales", 1});
  state.AddDepartment("*", {3, "Sales North", 2});
  state.AddDepartment("*", {4, "Sales South", 2});
  state.AddDepartment("*", {5, "Engineering", 1});
  state.AddDepartment("*", {6, "Support", 0});
  const char* first[] = {"anna", "bert", "clara", "david", "eva",   "felix", "greta",
                         "hans", "ida",  "jonas", "karla", "lukas", "mia",   "noah",
                         "olga", "paul", "quinn", "rosa",  "sven",  "tina"};
  const char* last[] = {"berg", "kraus"};
  const char* titles[] = {"Manager", "Engineer", "Sales rep", "Support agent"};
  // i % 20 picks the first name and i / 20 the last name, so 0 is anna.berg, 20 is anna.kraus and
  // 39 is tina.kraus. The 20 by 2 combinations give 40 different names; a higher count would read
  // past the end of last.
  for (std::uint32_t i = 0; i < 40; ++i) {
    std::string name = std::string(first[i % 20]) + "." + last[i / 20];
    // Starting from a std::string makes each + a concatenation. The pointer plus one skips the
    // small first letter, so "anna" becomes "A" followed by "nna".
    std::string full = std::string(1, char(std::toupper(first[i % 20][0]))) + (first[i % 20] + 1) +
                       " " + char(std::toupper(last[i / 20][0])) + (last[i / 20] + 1);
    // The remainders spread special cases over the rows. Status is "1" for i = 4, 13, 22 and 31
    // and "3" for 7, 20 and 33; of the latter, 7 and 33 also have a pause time while 20 has "0".
    // Used mail space stays below 900 MB against a quota of 1024 MB, for example 7919 % 900 = 719
    // MB for i = 1. Every tenth mailbox, from i = 9, has an expiry time.
    state.AddMailbox("*", Box(100 + i, name,
                              {{"fullname", full},
                               {"status", i % 9 == 4    ? "1"
                                          : i % 13 == 7 ? "3"
                                                        : "0"},
                               {"pausetime", i % 26 == 7 ? "4102444800" : "0"},
                               {"mobile", "0170 " + std::to_string(5551000 + i)},
                               {"description", i % 5 == 0 ? "Team lead" : ""},
                               {"company", "Example Inc."},
                               {"department", std::to_string(1 + i % 6)},
                               {"jobtitle", titles[i % 4]},
                               {"office", i % 2 ? "Berlin" : "Hamburg"},
                               {"officephone", "+49 30 555 " + std::to_string(200 + i)},
                               {"mailhost", i % 11 == 3 ? "mx2.example.com" : ""},
                               {"mailquota", "1073741824"},
                               {"usedmailquota", std::to_string((i * 7919 % 900) * 1048576ull)},
                               {"mailcount", "0"},
                               {"usedmailcount", std::to_string(i * 37 % 2000)},
                               {"ftpquota", "104857600"},
                               {"usedftpquota", std::to_string((i * 13 % 90) * 1048576ull)},
                               {"ftpcount", "1000"},
                               {"usedftpcount", std::to_string(i * 3)},
                               {"lastvisittime", std::to_string(1766800000 - i * 3600)},
                               {"createtime", std::to_string(1700000000 + i * 86400)},
                               {"expiretime", i % 10 == 9 ? "1798761600" : "0"}}));
  }

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1280, 720);
    CChildFrame* child = OpenRenderChild(frame, server.Port());
    child->ShowNode(kNodeUsers);
    auto* view = dynamic_cast<CUserView*>(child->GetNodeView(kNodeUsers));
    // If the node shows another kind of view, the selections are skipped but the frame is still
    // saved.
    if (view) {
      // Department 1 is opened before its child 2, which brings the third level into view. The
      // record keeps the tree item as a number, hence the cast, and at() throws if the department
      // was not loaded.
      view->Tree().Expand(reinterpret_cast<HTREEITEM>(view->Departments().at(1).treeitem));
      view->Tree().Expand(reinterpret_cast<HTREEITEM>(view->Departments().at(2).treeitem));
      view->List().SelectRow(2);
    }
    out.Save(frame, "mailboxes-view");
    if (view) {
      view->Tree().SelectItem(reinterpret_cast<HTREEITEM>(view->Departments().at(2).treeitem));
      out.Save(frame, "mailboxes-view-department");
    }
    child->ShowNode(kNodeUsersAndGroups);
    out.Save(frame, "mailboxes-users-and-groups");

    // One menu template can hold several popups, so an entry names the template and the index of
    // the popup in it; kMenuDepartment appears with 0, 1 and 2.
    struct {
      int menu;
      size_t popup;
      const char* name;
    } menus[] = {{kMenuImport, 0, "mailboxes-menu-244-import"},
                 {kMenuDepartment, 0, "mailboxes-menu-248-add"},
                 {kMenuDepartment, 1, "mailboxes-menu-248-delete"},
                 {kMenuDepartment, 2, "mailboxes-menu-248-popup"},
                 {kMenuUserList, 0, "mailboxes-menu-249-list"}};
    for (auto& m : menus) {
      const MenuDef* def = FindMenuTemplate(m.menu);
      // A missing template or popup never reaches Save, so the failure is counted here and the
      // remaining menus are still drawn.
      if (!def || def->popups.size() <= m.popup) {
        std::cout << "FAILED menu " << m.menu << "\n";
        ++out.failures;
        continue;
      }
      MenuPicture pic(def->popups[m.popup].popup, 320);
      pic.CreatePopup(pic.Width(), pic.Height(), &frame);
      out.Save(pic, m.name);
    }
    {
      SplitterPicture pic;
      // Uses the same rectangle as the last bar in OnPaint, so the tracking line falls on that
      // bar. It has to be set before the window is saved, since DrawTrackers runs while painting.
      pic.splitter.OnInvertTracker({360, 10, 368, 150});
      pic.CreatePopup(390, 160, &frame);
      out.Save(pic, "mailboxes-splitter");
    }
  }
  // The pin store is cleared while pin still exists, and the server is stopped after the block
  // above has destroyed the frame that was connected to it.
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
