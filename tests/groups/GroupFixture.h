#pragma once
// One connection window logged in to the group stand-in on loopback, with the group view the
// frame made, and a UI test scope that answers every box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/GroupServer.h"

class GroupFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    server.SetHandler(state.Handler());
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("groups", RegisterGroupArea));
  }
  CChildFrame& OpenFrame(int adminType = 1, std::vector<std::wstring> managed = {},
                         std::wstring primary = L"main.org") {
    return OpenLoggedIn(adminType, std::move(managed), std::move(primary));
  }
  static CGroupView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CGroupView*>(f.GetNodeView(kNodeGroups));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The tree's rows in pre-order as "depth name" texts.
  static std::vector<std::wstring> TreeRows(CGroupView& v) {
    std::vector<std::wstring> out;
    CTreeListCtrl& t = v.Tree();
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
      for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        out.push_back(std::to_wstring(depth) + L" " + t.GetItemText(i, 0));
        walk(t.GetChildItem(i), depth + 1);
      }
    };
    walk(t.GetRootItem(), 0);
    return out;
  }
  // The cells of the first row named name.
  static std::vector<std::wstring> RowCells(CGroupView& v, const std::wstring& name) {
    CTreeListCtrl& t = v.Tree();
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM first) -> HTREEITEM {
      for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        if (t.GetItemText(i, 0) == name) return i;
        if (HTREEITEM c = find(t.GetChildItem(i))) return c;
      }
      return nullptr;
    };
    std::vector<std::wstring> out;
    if (HTREEITEM i = find(t.GetRootItem()))
      for (int c = 0; c < 7; ++c) out.push_back(t.GetItemText(i, c));
    return out;
  }

  GroupServer state;
};
