#pragma once
// Connection windows logged in to a stand-in server that keeps approval and monitoring rules
// over a mailbox server, with the rule views the frames made, and a UI test scope.
#include <string>
#include <vector>

#include "admin/rules/RuleArea.h"
#include "admin/rules/RuleIds.h"
#include "admin/rules/RuleView.h"
#include "admin/shell/FilterConditionEditor.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/RuleStandIn.h"
#include "tests/support/ListColumn.h"

class RulesFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    SetUpFrame("rules", RegisterRuleArea);
    CMailSignView::SortState() = {};
    CMonitorView::SortState() = {};
    for (auto* s : {&CMailSignAddDlg::SortState(), &CMailSignEditDlg::SortState(),
                    &CMonitorAddDlg::SortState(), &CMonitorEditDlg::SortState()})
      *s = {};
    oldClock = SetRuleClock([] { return std::uint64_t(1700000000); });
  }
  void TearDown() override {
    SetRuleClock(oldClock);
    SetFilterConditionEditor(nullptr);
    AdminFrameFixture::TearDown();
  }

  // The text after the command line of a request, as the server received it.
  static std::string Body(const StandInRequest& r) {
    const std::string open = "</command>\r\n", tail = "</protocol>\r\n";
    const size_t at = r.raw.find(open);
    if (at == std::string::npos) return "";
    const size_t from = at + open.size();
    return r.raw.substr(from, r.raw.size() - tail.size() - from);
  }
  std::vector<int> TakeBoxIds() {
    std::vector<int> out;
    for (auto& b : ui.Boxes()) out.push_back(b.stringId);
    ui.ClearBoxes();
    return out;
  }

  RuleStandIn model{server};
  RuleClock oldClock;
};
