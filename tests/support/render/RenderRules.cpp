// Renders the rule windows to PNG files: both rule lists with rules and the four rule dialogs
// with a filled picker, served by the rule store on loopback.
//   render_rule_windows <output folder>
#include <filesystem>

#include "admin/rules/RuleArea.h"
#include "admin/rules/RuleIds.h"
#include "admin/rules/RuleView.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/RuleStandIn.h"

namespace fs = std::filesystem;

namespace {
// Builds the record of a mailbox or group: the id goes into its own member, the name becomes the
// first field and the extra fields follow in the order given. An empty list leaves just the name.
StandInMailbox Mbx(std::uint32_t id, const std::string& name, StandInFields more) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}
}  // namespace

// The store is filled first, with mailboxes, a group and the same three rules for both rule kinds,
// and then the windows read it through the server. The lists come first, the template view next,
// then the add dialogs, which are operated like a user would, and last the edit dialogs, which get
// their rule from a reply text and not from the store.
int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-rules");
  StartRenderAdmin(argc, argv, RegisterRuleArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  RuleStandIn store(server);
  auto& mb = store.mailboxes;
  mb.AddDomain({"example.com", 1});
  mb.AddDomain({"branch.example.org", 0});
  mb.AddDepartment("*", {12, "Research", 0});
  // This mailbox names its department by the id 12 given to Research above, the next one by a text
  // with colons, and the third has none, so the three cases appear side by side.
  mb.AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna Berg"}, {"company", "Example Ltd"},
                                     {"department", "12"}}));
  mb.AddMailbox("*", Mbx(2, "bert", {{"fullname", "Bert Olsen"}, {"company", "Example Ltd"},
                                     {"department", "Sales:East:1"}}));
  mb.AddMailbox("*", Mbx(3, "chris", {{"fullname", "Chris Lund"}}));
  mb.AddGroup("*", Mbx(4, "finance", {{"fullname", "Finance team"}, {"description", "Accounts"}}));
  // Only the second half of each pair in r is used, which is why callers leave the first half
  // empty. The position decides the meaning: id, name, boxes, list a, list b, so r needs at least
  // five entries. For module 133 the third value "g:finance" is stored as needsign, for 132 as
  // monitored.
  auto rule = [&](int module, const char* idTag, const char* boxes, const char* a,
                  const char* b, StandInRule r) {
    StandInRule full = {{idTag, r[0].second}, {"name", r[1].second}, {boxes, r[2].second},
                        {a, r[3].second},     {b, r[4].second}};
    store.rules[module].push_back(full);
  };
  // Both modules get identical values under their own tag names, so the two lists can be compared
  // row by row. The rules cover single addresses, a group with an empty second manager list, and a
  // whole domain by wildcard.
  for (int m : {133, 132}) {
    const bool sign = m == 133;
    const char* id = sign ? "signid" : "monitorid";
    const char* boxes = sign ? "needsign" : "monitored";
    const char* a = sign ? "remotemanager" : "sendmanager";
    const char* b = sign ? "localmanager" : "recvmanager";
    rule(m, id, boxes, a, b,
         {{"", "1700000000"}, {"", "Trainees"}, {"", "tom;tina@branch.example.org"},
          {"", "anna"}, {"", "anna;bert"}});
    rule(m, id, boxes, a, b,
         {{"", "1700000100"}, {"", "Finance outgoing"}, {"", "g:finance"}, {"", "chris"},
          {"", ""}});
    rule(m, id, boxes, a, b,
         {{"", "1700000200"}, {"", "Whole branch"}, {"", "*@branch.example.org"},
          {"", "bert"}, {"", "anna"}});
  }

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"example.com");
    for (int node : {kNodeMailSign, kNodeMonitor}) {
      child->ShowNode(node);
      child->RefreshCurrentView();
      // Rows count from 0, so this marks the second rule. If the node has another kind of view,
      // the marking is skipped and the picture is still saved.
      if (auto* v = dynamic_cast<CRuleListView*>(child->GetNodeView(node))) v->List().SelectRow(1);
      out.Save(frame, node == kNodeMailSign ? "rules-mail-signing" : "rules-mail-monitoring");
    }

    // Goes straight into the running store and has to be there before the template node is shown.
    // The percent words are left as they are, since the template itself is what the view lists.
    store.templates["welcome"] = {"Welcome to %domain%, %fullname%",
                                  "Dear %fullname%,\r\n\r\nyour mailbox %email% is ready.\r\n\r\n"
                                  "Regards,\r\nThe postmaster",
                                  "0"};
    child->ShowNode(kNodeMailTemplates);
    out.Save(frame, "rules-mail-templates");

    // Operates an add dialog after Create, when its controls exist. The first list is added to
    // twice, once after typing a name and once after marking picker row 0. The selection is then
    // cleared so that row 1 alone is marked when the second list is added to. Row 2 is marked at
    // the end without a click, so the picture shows a picker with a selection.
    auto fill = [&](CRuleDialog& d, int boxesAdd, int aAdd, const char* name) {
      d.Create(&frame);
      d.TypeItemText(d.Design().nameEdit, L"Trainees");
      d.TypeItemText(kCtlRuleInput, L"tom");
      d.ClickItem(boxesAdd);
      d.Picker().SelectRow(0);
      d.ClickItem(boxesAdd);
      d.Picker().ClearSelection();
      d.Picker().SelectRow(1);
      d.ClickItem(aAdd);
      d.Picker().SelectRow(2);
      out.Save(d, name);
    };
    CMailSignAddDlg signAdd(&frame);
    fill(signAdd, kCtlSignBoxesAdd, kCtlSignListAAdd, "rules-sign-add");
    CMonitorAddDlg monitorAdd(&frame);
    fill(monitorAdd, kCtlMonitorBoxesAdd, kCtlMonitorListAAdd, "rules-monitor-add");
    // One reply carries the tags of both rule kinds next to the shared ones, so the same text
    // feeds both edit dialogs. A value changed for one kind needs the same change in its twin.
    const std::string read = StandInSuccessReply(
        "<signid>1700000000</signid><name>Trainees</name><needsign>tom;tina@branch.example.org"
        "</needsign><remotemanager>anna</remotemanager><localmanager>anna;bert</localmanager>"
        "<send>1</send><receive>1</receive><notify>1</notify>"
        "<monitorid>1700000000</monitorid><monitored>tom;tina@branch.example.org</monitored>"
        "<sendmanager>anna</sendmanager><recvmanager>anna;bert</recvmanager>");
    CMailSignEditDlg signEdit(&frame);
    // The rule is read before Create, so the dialog has its values when it builds its controls.
    signEdit.ReadRule(read);
    signEdit.Create(&frame);
    signEdit.Picker().SelectRow(1);
    out.Save(signEdit, "rules-sign-edit");
    CMonitorEditDlg monitorEdit(&frame);
    monitorEdit.ReadRule(read);
    monitorEdit.Create(&frame);
    out.Save(monitorEdit, "rules-monitor-edit");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  // The server stops while the store is still alive, since the store is destroyed only when main
  // returns.
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
