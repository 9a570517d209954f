// Renders the mail filter windows to PNG files: the rule list with rules (one a combination),
// the add and edit rule dialogs and the combined filter conditions dialog, served by the rule
// store on loopback.
//   render_antispam_windows <output folder>
#include <filesystem>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/FilterCombine.h"
#include "admin/antispam/FilterRuleDlg.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/antispam/MailFilterView.h"
#include "shared/util/Base64.h"
#include "tests/support/antispam/MailFilterStandIn.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-antispam");
  StartRenderAdmin(argc, argv, RegisterAntispamArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  MailFilterStandIn store;
  server.SetHandler(store.Handler());
  auto b64 = [](const char* s) { return EncodeBase64Value(std::string(s)); };
  const std::string offers = std::string("&;Subject$containnocase$") + b64("special offer") +
                             ";From$notequal$" + b64("newsletter@example.com") +
                             ";Attachment$missing$";
  auto rule = [&](const char* name, const char* order, const char* field, const char* type,
                  const std::string& content, const char* enable, const char* cont) {
    store.AddRule({{"name", name},       {"field", field},   {"type", type},
                   {"content", content}, {"orderno", order}, {"enable", enable},
                   {"symbol", "0"},      {"action", "3"},    {"continue", cont}});
  };
  rule("Pharmacy spam", "1", "Subject", "containnocase", "pills;pharmacy", "1", "0");
  rule("Offers without attachment", "2", "Combination", "", offers, "1", "1");
  rule("Executable attachments", "3", "Attachment", "contain", ".exe;.scr", "1", "0");
  rule("Known bulk sender", "4", "From", "equalnocase", "bulk@mailer.example", "0", "0");
  rule("Images with text", "5", "Imageocr", "contain", "casino", "1", "1");

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->ShowNode(kNodeMailFilter);
    child->RefreshCurrentView();
    if (auto* v = dynamic_cast<CFilterView*>(child->GetNodeView(kNodeMailFilter)))
      v->List().SelectRow(1);
    out.Save(frame, "antispam-mail-filter");

    CFilterAddDlg add(&frame);
    add.SetOrderNumber(L"6");
    add.Create(&frame);
    add.TypeItemText(kCtlRuleName, L"Lottery winners");
    add.SelectComboItem(ConditionFieldCtl(1), 4);
    add.SelectComboItem(ConditionMatchCtl(1), 4);
    add.TypeItemText(ConditionContentCtl(1), L"you have won;lottery");
    add.ClickItem(kCtlRuleDeliver);
    add.ClickItem(kCtlRuleSubjectAdd);
    add.TypeItemText(kCtlRuleSubjectPrefix, L"[lottery]");
    out.Save(add, "antispam-filter-add");

    CFilterEditDlg edit(&frame);
    edit.RuleDocument.SetDoc(StandInSuccessReply(
        "<filterid>2</filterid><name>Offers without attachment</name><field>Combination</field>"
        "<type></type><content>" + offers + "</content><orderno>2</orderno><enable>1</enable>"
        "<symbol>1</symbol><action>3</action><ignorewhite>0</ignorewhite><deliverto>1</deliverto>"
        "<delivertoaddr>quarantine@example.com</delivertoaddr><chgsubject>0</chgsubject>"
        "<subjectprefix></subjectprefix><continue>1</continue>"));
    edit.Create(&frame);
    out.Save(edit, "antispam-filter-edit");

    CFilterCombine combine(&frame);
    combine.ConditionText = "|;From$contain$" + b64("@lists.example.org") +
                            ";Subject$notcontainnocase$" + b64("[internal]");
    combine.Create(&frame);
    out.Save(combine, "antispam-filter-combine");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
