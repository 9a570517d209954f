// Every view of admin against the demo through a peer that puts one NUL into the last text of
// each reply: each view shows what it read and says what it left out, as the list views do,
// and no settings view writes back what it could not read.
#include "DemoFrameFixture.h"

#include "admin/AdminMain.h"
#include "admin/antispam/SpamStatView.h"
#include "admin/monitoring/ServiceStatView.h"
#include "admin/monitoring/ServiceView.h"
#include "admin/monitoring/SystemInfoView.h"
#include "admin/monitoring/TrafficChartView.h"
#include "admin/rules/RuleIds.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/SettingsTabView.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/ProxyIds.h"
#include "shared/codec/TextConv.h"
#include "tests/support/demo/DemoState.h"
#include "tests/support/frame/AdminFrameFixture.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// One NUL inside the reply's last text, halfway, so that it hides the text's second half. A reply whose only text is its result gets it after the result's text, which
// ends the text and hides nothing (a NUL inside the result is the unit table's).
void PutNulIntoLastText(std::string& reply) {
  std::size_t resultText = std::string::npos;
  for (std::size_t end = reply.rfind("</"); end != std::string::npos && end > 0;
       end = reply.rfind("</", end - 1)) {
    const std::size_t open = reply.rfind('>', end - 1);
    if (open == std::string::npos || open + 1 == end || reply[end - 1] == '\n') continue;
    if (reply.compare(end, 9, "</result>") == 0) {
      resultText = end;
      continue;
    }
    reply.insert(open + 1 + (end - open - 1) / 2, 1, '\0');
    return;
  }
  if (resultText != std::string::npos) reply.insert(resultText, 1, '\0');
}

// What a node's view says after a read through the peer.
enum class Said {
  Nothing,   // it read all it shows: it shows what it showed before
  Entries,   // "The server's reply held bytes... The entries holding them are not listed."
  Settings,  // the same for settings, with Apply kept off
};

// What a view shows, for the views the fault emptied: a count of rows or fields.
using Shown = std::function<int(CWnd&)>;
template <class V>
Shown Count(int (*count)(V&)) {
  return [count](CWnd& w) { return count(dynamic_cast<V&>(w)); };
}

struct NulCase {
  const char* caption;
  Said said;
  Shown shown = nullptr;
};

const std::vector<NulCase>& Cases() {
  static const std::vector<NulCase> cases = {
      {"System Information", Said::Entries,
       Count<CSystemInfoView>([](CSystemInfoView& v) { return v.List().GetItemCount(); })},
      {"System Setup", Said::Nothing},
      {"Services", Said::Nothing,
       Count<CSystemServiceView>([](CSystemServiceView& v) { return v.List().GetItemCount(); })},
      {"SMTP Setup", Said::Settings},
      {"Mail Gateway", Said::Nothing},
      {"POP3 Download", Said::Nothing},
      {"ETRN Download", Said::Nothing},
      {"Schedulers", Said::Nothing},
      {"Advanced Settings", Said::Nothing},
      {"System Options", Said::Settings},
      {"Webmail Setup", Said::Settings},
      {"Mail Templates", Said::Settings,
       [](CWnd& v) { return int(v.GetDlgItemText(kCtlTemplateSubject).size()); }},
      {"System Broadcast", Said::Entries},
      {"Mail Monitoring", Said::Nothing},
      {"Mail Signing", Said::Nothing},
      {"Internet Settings", Said::Settings},
      {"SSL Certificates", Said::Nothing},
      {"Public Mail Folders", Said::Nothing},
      {"Anti-Virus Setup", Said::Settings},
      {"System Backup", Said::Settings},
      {"AI Setup", Said::Settings},
      {"Anti-Spam", Said::Nothing},
      // the NUL sits in the quarantine's block, which these views neither show nor write
      {"SMTP Filter", Said::Nothing},
      {"Bad/Good List", Said::Nothing},
      {"RBL Setup", Said::Nothing},
      {"Greylisting", Said::Nothing},
      {"Mail Filter", Said::Nothing},
      {"Embed Image Filter", Said::Nothing},
      {"Online Spam Library", Said::Nothing},
      {"Quarantines", Said::Entries},
      // items in items: the outer entry goes
      {"Filtered Statistics", Said::Entries,
       Count<CSpamStatView>([](CSpamStatView& v) { return int(v.Entries().size()); })},
      {"Domain Settings", Said::Nothing},
      {"Domains", Said::Entries},
      {"Domain Aliases", Said::Nothing},  // only the list's count held it
      {"Users and Groups", Said::Nothing},
      {"Users", Said::Entries},
      {"Groups", Said::Entries},
      {"User Aliases", Said::Entries},
      {"Administrators", Said::Entries},
      {"Public Contacts", Said::Entries},
      {"System Status", Said::Nothing},
      {"Mail Queue", Said::Entries},
      {"System Statistics", Said::Entries,
       Count<CSystemStaticsView>([](CSystemStaticsView& v) { return v.Tree().GetCount(); })},
      {"System Flow Chart", Said::Entries,
       Count<CSystemFlowView>([](CSystemFlowView& v) { return int(v.Data().bars.size()); })},
      {"User Statistics", Said::Entries},
      {"Active Connections", Said::Entries},
      {"System Logs", Said::Nothing},
      {"Change Password", Said::Nothing},
  };
  return cases;
}

// The logs' views show a log's content, which the peer's NUL does not reach.
bool IsLogNode(const NodeEntry& e) { return e.def.parent >= 0 && LoadStringRes(
    FindRegisteredNode(e.def.parent)->def.caption) == L"System Logs"; }

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class NulReplyViews : public DemoFrameFixture {
 protected:
  void SetUp() override {
    InitSocketLibrary();
    demoFolder = MakeDemoFolder();
    PrepareFolder("demo-nul", RegisterAdminAreas);
    RegisterAdminNodes();
    StandInHandler inner = handlers.Handler();
    StartDemo([this, inner](const StandInRequest& r) {
      StandInReply reply = inner(r);
      if (nul) PutNulIntoLastText(reply.text);
      return reply;
    });
  }
  // Every node with a view, with its case; a node no case names fails the test.
  std::vector<std::pair<int, const NulCase*>> Nodes() {
    std::vector<std::pair<int, const NulCase*>> out;
    static const NulCase kLog{"log", Said::Nothing};
    for (const auto& [node, entry] : RegisteredNodes()) {
      if (!entry.view.create) continue;
      const std::string caption = WideToUtf8(LoadStringRes(entry.def.caption));
      const NulCase* c = IsLogNode(entry) ? &kLog : nullptr;
      for (const NulCase& k : Cases())
        if (caption == k.caption) c = &k;
      EXPECT_NE(c, nullptr) << caption << ": no case says what a NUL does to it";
      if (c) out.emplace_back(node, c);
    }
    return out;
  }
  // The demo's stored settings: its files and the mail templates it keeps.
  std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(demoFolder + "/data"))
      if (e.path().extension() == ".cfg" || e.path().extension() == ".xml")
        out[e.path().filename().string()] = FileBytes(e.path());
    DemoLoadState("templates", out["templates"]);
    return out;
  }
  // An edit of a settings view, as typing or a page's change makes it.
  static void Edit(CFormView& view) {
    if (auto* t = dynamic_cast<CSettingsTabView*>(&view)) {
      SetPageModified(t->PageOnTab(0));
      return;
    }
    for (int id : {kCtlAiModel, kCtlPxHost, kCtlTemplateSubject})
      if (view.HasItem(id)) view.TypeItemText(id, L"edited");
  }
  std::string Picture(CWnd& view, const std::string& name) {
    const std::filesystem::path p = dir_ / (name + ".png");
    EXPECT_TRUE(view.SaveImage(p.wstring()));
    return FileBytes(p);
  }

  // whether the peer puts a NUL into each reply (off while Open() logs in)
  std::atomic<bool> nul{false};
};

TEST_F(NulReplyViews, EachViewShowsWhatItReadAndSaysWhatItLeftOut) {
  CChildFrame& f = Open();
  const std::wstring entries = LoadStringRes(kStrReplyUnshowable),
                     settings = LoadStringRes(kStrSettingsUnshowable);
  for (const auto& [node, c] : Nodes()) {
    SCOPED_TRACE(c->caption);
    f.ShowNode(node);
    CWnd* view = f.GetNodeView(node);
    ASSERT_NE(view, nullptr);
    f.RefreshCurrentView();
    ASSERT_EQ(TakeBoxes(), std::vector<std::wstring>{}) << "without the NUL";
    const int before = c->shown ? c->shown(*view) : 0;
    const std::string picture = Picture(*view, "before");
    nul = true;
    f.RefreshCurrentView();
    nul = false;
    const std::vector<std::wstring> boxes = TakeBoxes();
    switch (c->said) {
      case Said::Nothing:
        EXPECT_EQ(boxes, std::vector<std::wstring>{});
        EXPECT_TRUE(Picture(*view, "after") == picture) << "it shows what it showed before";
        break;
      case Said::Entries:
      case Said::Settings:
        EXPECT_FALSE(boxes.empty()) << "a view that left something out says so";
        for (const auto& b : boxes) EXPECT_EQ(b, c->said == Said::Entries ? entries : settings);
        break;
    }
    if (c->shown) {
      // the entry or field that held the NUL goes, not the rest
      const int after = c->shown(*view);
      EXPECT_GT(before, 0);
      EXPECT_GE(after, before - 1);
      EXPECT_GT(after, 0);
    }
  }
}

TEST_F(NulReplyViews, NoSettingsViewWritesBackWhatItCouldNotRead) {
  CChildFrame& f = Open();
  // each settings view's Apply once without NULs: the documents as the views write them
  std::vector<std::pair<int, const NulCase*>> applied;
  for (const auto& [node, c] : Nodes()) {
    const NodeEntry* e = FindRegisteredNode(node);
    if (!e->view.apply) continue;
    f.ShowNode(node);
    f.RefreshCurrentView();
    auto* view = dynamic_cast<CFormView*>(f.GetNodeView(node));
    ASSERT_NE(view, nullptr) << c->caption;
    if (e->view.apply(*view)) applied.emplace_back(node, c);
    TakeBoxes();
  }
  std::vector<std::string> names;
  for (const auto& a : applied) names.push_back(a.second->caption);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "SMTP Setup", "System Options", "Webmail Setup", "Mail Templates",
                       "Internet Settings", "Anti-Virus Setup", "System Backup", "AI Setup",
                       "SMTP Filter", "Bad/Good List", "RBL Setup", "Greylisting",
                       "Embed Image Filter", "Online Spam Library"}));
  auto stored = Stored();
  const std::wstring settings = LoadStringRes(kStrSettingsUnshowable);
  for (const auto& [node, c] : applied) {
    SCOPED_TRACE(c->caption);
    f.ShowNode(node);
    auto* view = dynamic_cast<CFormView*>(f.GetNodeView(node));
    nul = true;
    f.RefreshCurrentView();
    TakeBoxes();
    // Apply pressed anyway writes nothing; one that writes writes what it read
    const bool wrote = FindRegisteredNode(node)->view.apply(*view);
    if (c->said == Said::Settings) {
      EXPECT_FALSE(wrote);
      EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{settings});
    } else {
      EXPECT_TRUE(wrote) << "a view that read all it writes still writes";
      EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{});
    }
    const auto now = Stored();
    for (const auto& [file, bytes] : stored)
      EXPECT_EQ(now.at(file), bytes) << file << " changed";
    stored = now;
    // and Apply stays off whatever is edited
    if (c->said == Said::Settings) {
      Edit(*view);
      EXPECT_FALSE(IsViewModified(view)) << "an edit turned Apply on";
    }
    nul = false;
    TakeBoxes();
  }
}

}  // namespace
