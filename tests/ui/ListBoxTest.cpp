// List boxes and combos: finding a whole entry, inserting at a position, reading a multiple
// selection; the tool-tip control that holds no tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UiImpl.h"

namespace {

enum { kForm = 9410, kPlain = 100, kSortedMulti = 101, kCombo = 102 };

struct UiListBox : ::testing::Test {
  void SetUp() override {
    RegisterDialogs({{kForm,
                      L"Lists",
                      {{kPlain, Ctl::ListBox},
                       {kSortedMulti, Ctl::ListBox, L"", kSorted | kMultiSelect},
                       {kCombo, Ctl::DropList}}}});
    ASSERT_TRUE(form.Create());
  }
  std::vector<std::wstring> Entries(int id) {
    std::vector<std::wstring> out;
    for (int i = 0; i < form.ComboGetCount(id); ++i) out.push_back(form.ComboGetText(id, i));
    return out;
  }
  UiTestScope ui;
  CDialog form{kForm};
};

TEST_F(UiListBox, FindExactMatchesTheWholeEntryIgnoringCase) {
  for (int id : {kPlain, kSortedMulti, kCombo}) {
    for (const wchar_t* t : {L"ann@x.org", L"ann@x.org.uk", L"Bob@Y.org"}) form.ComboAddString(id, t);
    EXPECT_EQ(form.ComboGetText(id, form.ComboFindStringExact(id, L"ANN@X.ORG")), L"ann@x.org") << id;
    EXPECT_EQ(form.ComboGetText(id, form.ComboFindStringExact(id, L"bob@y.org")), L"Bob@Y.org") << id;
    // a prefix, a longer text and an empty one find nothing
    EXPECT_EQ(form.ComboFindStringExact(id, L"ann@x"), -1) << id;
    EXPECT_EQ(form.ComboFindStringExact(id, L"ann@x.org.uk.x"), -1) << id;
    EXPECT_EQ(form.ComboFindStringExact(id, L""), -1) << id;
  }
  EXPECT_EQ(form.ComboFindStringExact(999, L"ann@x.org"), -1);
}

TEST_F(UiListBox, InsertKeepsThePositionInAnUnsortedList) {
  EXPECT_EQ(form.ComboInsertString(kPlain, -1, L"c"), 0);
  EXPECT_EQ(form.ComboInsertString(kPlain, 0, L"a"), 0);
  EXPECT_EQ(form.ComboInsertString(kPlain, 1, L"b"), 1);
  EXPECT_EQ(form.ComboInsertString(kPlain, 99, L"d"), 3);
  EXPECT_EQ(form.ComboInsertString(kPlain, 1, L"z"), 1);  // not sorted in
  EXPECT_EQ(Entries(kPlain), (std::vector<std::wstring>{L"a", L"z", L"b", L"c", L"d"}));
  form.ComboSetCurSel(kPlain, 2);
  EXPECT_EQ(form.ComboGetCurSel(kPlain), 2);

  EXPECT_EQ(form.ComboInsertString(kCombo, -1, L"y"), 0);
  EXPECT_EQ(form.ComboInsertString(kCombo, 0, L"x"), 0);
  EXPECT_EQ(Entries(kCombo), (std::vector<std::wstring>{L"x", L"y"}));

  // a sorted list box keeps its order and says where the entry went
  for (const wchar_t* t : {L"m", L"a", L"t"}) form.ComboAddString(kSortedMulti, t);
  EXPECT_EQ(form.ComboInsertString(kSortedMulti, 0, L"p"), 2);
  EXPECT_EQ(Entries(kSortedMulti), (std::vector<std::wstring>{L"a", L"m", L"p", L"t"}));
  EXPECT_EQ(form.ComboInsertString(999, 0, L"x"), -1);
}

TEST_F(UiListBox, MultipleSelectionReadsBackAscending) {
  for (const wchar_t* t : {L"d", L"b", L"c", L"a"}) form.ComboAddString(kSortedMulti, t);
  form.ListSetSel(kSortedMulti, 3);
  form.ListSetSel(kSortedMulti, 0);
  form.ListSetSel(kSortedMulti, 2);
  form.ListSetSel(kSortedMulti, 2, false);
  form.ListSetSel(kSortedMulti, 9);  // no such entry
  EXPECT_EQ(form.ListGetSelItems(kSortedMulti), (std::vector<int>{0, 3}));
  EXPECT_TRUE(form.ListDeleteString(kSortedMulti, 0));
  EXPECT_EQ(form.ListGetSelItems(kSortedMulti), (std::vector<int>{2}));
  EXPECT_EQ(form.ComboGetText(kSortedMulti, 2), L"d");
}

TEST_F(UiListBox, ToolTipRelaysOnlyWhileActive) {
  CToolTipCtrl tip;
  tip.Activate(true);
  EXPECT_FALSE(tip.IsActive());  // not created yet
  ASSERT_TRUE(tip.Create(&form));
  tip.RelayEvent(MSG{WM_KEYDOWN, 0x41, nullptr});
  tip.Activate(true);
  tip.RelayEvent(MSG{WM_KEYDOWN, 0x41, nullptr});
  EXPECT_TRUE(tip.IsActive());
  EXPECT_EQ(tip.RelayedCount(), 1u);
  EXPECT_TRUE(form.GetToolTip().empty());  // no tool shows anything
}

}  // namespace
