#pragma once
// One connection window logged in to a stand-in server on loopback, with the domain views
// the frame made, and a UI test scope that answers every box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
#include "admin/domains/DomainView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/ListColumn.h"

using Item = std::vector<std::pair<std::string, std::string>>;

// A domain list item as the server sends it.
inline Item DomainItem(int id, const std::string& name, int type = 0, Item more = {}) {
  Item it = {{"domainid", std::to_string(id)}, {"domain", name}, {"type", std::to_string(type)}};
  it.insert(it.end(), more.begin(), more.end());
  return it;
}
inline std::string DomainListReply(const std::vector<Item>& items) {
  return StandInSuccessReply(StandInListElement("domain", items));
}
inline std::string InfoReply(const Item& item) {
  std::string body = "<info>";
  for (auto& [k, v] : item) body += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">";
  return StandInSuccessReply(body + "</info>\r\n");
}
inline std::string Failure(int code) { return StandInRefusalReply("failure", code); }

class DomainFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("domains", RegisterDomainArea));
    CDomainView::SortState() = {};
    CDomainAliasView::SortState() = {};
  }
  CChildFrame& OpenFrame(int adminType = 1, std::vector<std::wstring> managed = {},
                         std::wstring primary = L"") {
    return OpenLoggedIn(adminType, std::move(managed), std::move(primary));
  }
  static CDomainView& DomainView(CChildFrame& f) {
    auto* v = dynamic_cast<CDomainView*>(f.GetNodeView(34));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static CDomainAliasView& AliasView(CChildFrame& f) {
    auto* v = dynamic_cast<CDomainAliasView*>(f.GetNodeView(35));
    EXPECT_NE(v, nullptr);
    return *v;
  }
};
