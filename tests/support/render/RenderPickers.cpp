// Renders the mailbox area's pickers and the mailbox aliases to PNG files, with rows served by
// the stand-in mailbox server on loopback: the alias view and its dialog, "Select Users for
// Action", "Select User", "Select department" and "Select Group".
//   render_picker_windows <output folder>

#include <filesystem>
#include <iostream>

#include "admin/mailboxes/AliasView.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/PickerDialogs.h"
#include "admin/mailboxes/PickerIds.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/MailboxStandIn.h"

namespace fs = std::filesystem;

namespace {
StandInMailbox Entry(std::uint32_t id, const std::string& name, StandInFields more) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}
}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-pick");
  StartRenderAdmin(argc, argv, RegisterMailboxArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  MailboxStandIn state(server);
  state.AddDomain({"example.com", 1});
  state.AddDomain({"sales.example.com", 0});
  state.AddDepartment("*", {1, "Head office", 0});
  state.AddDepartment("*", {2, "Sales", 1});
  state.AddDepartment("*", {3, "Sales North", 2});
  state.AddDepartment("*", {4, "Engineering", 1});
  state.AddDepartment("*", {5, "Support", 0});
  // The two arrays run in parallel and need ten entries, because one index picks the login name
  // here and the matching full name from the next array.
  const char* names[] = {"anna.berg",   "bert.kraus", "clara.lind", "david.ohm", "eva.roth",
                         "felix.stern", "greta.voss", "hans.weber", "ida.zorn",  "jonas.alt"};
  const char* full[] = {"Anna Berg",   "Bert Kraus", "Clara Lind", "David Ohm", "Eva Roth",
                        "Felix Stern", "Greta Voss", "Hans Weber", "Ida Zorn",  "Jonas Alt"};
  // Ids run from 100 to 109. The department 1 + i % 5 goes from 1 to 5 and starts over, so i = 0
  // and i = 5 are both in department 1 and each department has two mailboxes.
  for (std::uint32_t i = 0; i < 10; ++i)
    state.AddMailbox("*", Entry(100 + i, names[i],
                                {{"fullname", full[i]},
                                 {"company", "Example Inc."},
                                 {"department", std::to_string(1 + i % 5)}}));
  // Subgroups are given by name, separated by semicolons. This group holds sales and engineering,
  // and sales holds sales-north, so the groups nest three deep, while board belongs to none of
  // them.
  state.AddGroup("*", Entry(1, "all-staff",
                            {{"fullname", "All staff"},
                             {"description", "Everyone in the office"},
                             {"subgroup", "sales;engineering"}}));
  state.AddGroup(
      "*", Entry(2, "sales",
                 {{"fullname", "Sales team"}, {"subgroup", "sales-north"}, {"orderno", "1"}}));
  state.AddGroup("*", Entry(3, "sales-north", {{"fullname", "Sales North"}}));
  state.AddGroup("*", Entry(4, "engineering", {{"fullname", "Engineering"}, {"orderno", "2"}}));
  state.AddGroup("*", Entry(5, "board", {{"fullname", "The board"}, {"description", "Directors"}}));
  state.AddAlias("*",
                 Entry(11, "info", {{"realuser", "anna.berg"}, {"description", "Front desk"}}));
  state.AddAlias(
      "*", Entry(12, "sales", {{"realuser", "bert.kraus"}, {"description", "Sales enquiries"}}));
  // Unlike the other aliases, this one points to a full address in the second domain, so the view
  // also has a long target to show.
  state.AddAlias(
      "*", Entry(13, "jobs",
                 {{"realuser", "clara.lind@sales.example.com"}, {"description", "Applications"}}));
  // The one alias with a mail host, so that column has a filled cell beside the empty ones.
  state.AddAlias("*", Entry(14, "support",
                            {{"realuser", "david.ohm"},
                             {"description", "Help line"},
                             {"mailhost", "mx2.example.com"}}));

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1280, 720);
    CChildFrame* child = OpenRenderChild(frame, server.Port());
    child->ShowNode(kNodeUserAliases);
    if (auto* view = dynamic_cast<CUserAliasView*>(child->GetNodeView(kNodeUserAliases)))
      view->List().SelectRow(1);
    out.Save(frame, "aliases-view");

    CUserAliasDlg alias(&frame);
    alias.m_strAlias = L"sales";
    alias.m_strRealMailbox = L"bert.kraus@example.com";
    alias.m_strDescription = L"Sales enquiries";
    alias.Create(&frame);
    out.Save(alias, "aliases-dialog");

    CActionUserList action;
    // The list mixes three forms of entry: a plain mailbox name, a group marked with g: and a
    // wildcard for a whole domain.
    action.m_strUserList = L"anna.berg;g:sales;*@sales.example.com";
    action.Create(&frame);
    action.List().SelectRow(2);
    out.Save(action, "pickers-action-users");

    CAliasSelectUser user;
    user.Create(&frame);
    user.List().SelectRow(1);
    out.Save(user, "pickers-select-user");

    CSelectDepartDlg depart;
    // Repeats the departments loaded into the server above, because this dialog reads them from
    // its own map. The temporary vector lives until the loop ends, so the references into it stay
    // valid.
    for (auto& [id, name, parent] :
         std::vector<std::tuple<std::uint32_t, std::wstring, std::uint32_t>>{{1, L"Head office", 0},
                                                                             {2, L"Sales", 1},
                                                                             {3, L"Sales North", 2},
                                                                             {4, L"Engineering", 1},
                                                                             {5, L"Support", 0}}) {
      DepartmentRecord d;
      d.departmentid = id;
      d.name = name;
      d.parentid = parent;
      // The key must equal departmentid, because parentid refers to departments by that number.
      depart.m_mapDepartments[id] = d;
    }
    // The preset choice is given by name, not by id, and lies on the third level: Head office,
    // Sales, Sales North.
    depart.m_strDepartment = L"Sales North";
    depart.Create(&frame);
    out.Save(depart, "pickers-select-department");

    CUserSelectGroup group;
    GroupRecord ticked;
    ticked.name = L"sales-north";
    // Ticked before Create, with just the name filled in. sales-north is nested under sales and
    // all-staff, so the picture shows how a tick deep in the tree looks.
    group.Selected() = {ticked};
    group.Create(&frame);
    out.Save(group, "pickers-select-group");
  }
  // The order matters: the pin store is cleared while pin is alive, and the registry folder is
  // removed once the windows and hooks are gone.
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
