#pragma once
// One connection window logged in to a stand-in whose mail filter commands keep a rule store,
// with the rule list shown and a UI test scope that answers every box and modal run.
#include <algorithm>
#include <string>
#include <vector>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/antispam/MailFilterView.h"
#include "tests/support/antispam/MailFilterStandIn.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/ListColumn.h"

class MailFilterFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("antispam", RegisterAntispamArea);
    ASSERT_TRUE(StartStandIn(server));
    server.SetHandler(store.Handler());
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
    CFilterView::SortState() = {};
  }
  // A new connection window showing the rule list (read once).
  CFilterView& Shown() {
    CChildFrame& f = OpenChild(server.Port(), L"admin", 1);
    f.SwitchView(kNodeMailFilter);
    auto* v = dynamic_cast<CFilterView*>(f.GetNodeView(kNodeMailFilter));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  std::uint32_t Rule(const std::string& name, const std::string& orderno,
                     MailFilterStandIn::Fields more = {}) {
    MailFilterStandIn::Fields f = {{"name", name},       {"field", "Subject"},
                                   {"type", "contain"},  {"content", "x"},
                                   {"orderno", orderno}, {"enable", "1"},
                                   {"continue", "0"}};
    for (auto& [k, v] : more) {
      auto it = std::find_if(f.begin(), f.end(), [&](const auto& e) { return e.first == k; });
      if (it != f.end())
        it->second = v;
      else
        f.emplace_back(k, v);
    }
    return store.AddRule(f);
  }
  // The body of a request as it went out: what follows the command line.
  static std::string Body(const StandInRequest& r) {
    const std::string mark = "</command>\r\n", tail = "</protocol>\r\n";
    size_t at = r.raw.find(mark);
    if (at == std::string::npos) return "<no body>";
    at += mark.size();
    return r.raw.substr(at, r.raw.size() - tail.size() - at);
  }
  std::vector<std::string> Bodies(const std::string& code) const {
    std::vector<std::string> out;
    for (const auto& r : Requests(code)) out.push_back(Body(r));
    return out;
  }

  MailFilterStandIn store;
};
