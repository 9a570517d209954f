// Keys, type-ahead and row pictures of report lists, through real toolkit events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UiImpl.h"

namespace {

enum { kForm = 9400, kList = 100, kButton = 101, kStrip = 9401 };
constexpr COLORREF kRowPicture = RGB(0, 200, 40);

struct ListForm : CDialog {
  ListForm() : CDialog(kForm) {}
  CListCtrl list{*this, kList};
};

// An owner-data list of names with a type-ahead like the views': prefix, ignoring case,
// from the start row on, wrapping once.
struct UiListInput : ::testing::Test {
  void SetUp() override {
    RegisterDialogs({{kForm, L"List", {{kList, Ctl::ReportList}, {kButton, Ctl::Button, L"Add"}}}});
    RegisterImageStrips({{kStrip, 16, 16, 3, [](CDC& dc, int i) {
                            dc.FillSolidRect(0, 0, 16, 16,
                                             i == 2 ? kRowPicture : RGB(255, 255, 255));
                          }}});
    form.Create();
    form.list.InsertColumn(0, L"Name", LVCFMT_LEFT, 150);
    form.list.SetOwnerData([this](int r, int) { return names[size_t(r)]; });
    form.list.SetItemCount(int(names.size()));
  }
  int Find(int start, const std::wstring& text) {
    finds.push_back({start, text});
    int n = int(names.size());
    for (int k = 0; k < n; ++k) {
      int i = (start + k) % n;
      if (QString::fromStdWString(names[size_t(i)]).startsWith(Q(text), Qt::CaseInsensitive))
        return i;
    }
    return -1;
  }
  std::vector<std::wstring> names{L"alpha", L"beta", L"bravo", L"charlie", L"Bob"};
  std::vector<std::pair<int, std::wstring>> finds;
  UiTestScope ui;
  ListForm form;
};

TEST_F(UiListInput, KeysReachTheOwnerAsKeyDownAndCharacterMessages) {
  std::vector<std::pair<unsigned, unsigned>> seen;  // message, code
  std::vector<int> notified;
  unsigned swallow = 0x1B;  // Escape
  form.list.OnKeyMessage([&](const MSG& m) {
    seen.push_back({m.message, m.wParam});
    return m.message == WM_KEYDOWN && m.wParam == swallow;
  });
  form.list.OnKeyDown([&](int key) { notified.push_back(key); });
  struct Case {
    unsigned vk;
    bool ctrl;
    std::vector<std::pair<unsigned, unsigned>> messages;
    std::vector<int> notified;
  };
  const Case cases[] = {
      {0x2E, false, {{WM_KEYDOWN, 0x2E}}, {0x2E}},                 // Delete
      {0x74, false, {{WM_KEYDOWN, 0x74}}, {0x74}},                 // F5
      {'A', true, {{WM_KEYDOWN, 'A'}, {WM_CHAR, 1}}, {'A'}},       // Ctrl+A
      {0x0D, false, {{WM_KEYDOWN, 0x0D}, {WM_CHAR, 13}}, {0x0D}},  // Enter
      {0x1B, false, {{WM_KEYDOWN, 0x1B}}, {}},                     // swallowed: no notice
      {0x09, false, {{WM_KEYDOWN, 0x09}, {WM_CHAR, 9}}, {}},       // Tab moves the focus on
  };
  for (const Case& c : cases) {
    seen.clear();
    notified.clear();
    form.list.PressKey(c.vk, c.ctrl);
    EXPECT_EQ(seen, c.messages) << c.vk;
    EXPECT_EQ(notified, c.notified) << c.vk;
  }
  EXPECT_FALSE(form.list.HasFocus()) << "Tab went on to the next control";
  form.list.PressKey(0x24);  // Home
  EXPECT_TRUE(form.list.HasFocus());
  form.list.PressKey(0x28);  // Down: not swallowed, so the list moves
  form.list.PressKey(0x28);
  EXPECT_EQ(form.list.GetSelectedRows(), std::vector<int>{2});
  swallow = 0x28;
  form.list.PressKey(0x28);
  EXPECT_EQ(form.list.GetSelectedRows(), std::vector<int>{2}) << "a swallowed key does nothing";
}

TEST_F(UiListInput, TypedCharactersSearchThroughTheOwner) {
  form.list.OnFindItem([this](int start, const std::wstring& t) { return Find(start, t); });
  form.SetItemFocus(kList);
  // the same letter again walks the rows that begin with it, wrapping
  std::vector<int> walked;
  for (int i = 0; i < 4; ++i) {
    form.TypeItemChar(kList, L'b');
    walked.push_back(form.list.GetSelectionMark());
  }
  EXPECT_EQ(walked, (std::vector<int>{1, 2, 4, 1}));
  EXPECT_EQ(finds.back(), (std::pair<int, std::wstring>{0, L"b"})) << "from the row after Bob";

  finds.clear();
  form.list.PressKey(0x24);  // Home ends the search; the focus is on row 0
  form.TypeItemChar(kList, L'b');
  form.TypeItemChar(kList, L'r');
  EXPECT_EQ(form.list.GetSelectedRows(), std::vector<int>{2}) << "\"br\" is one search";
  EXPECT_EQ(finds, (std::vector<std::pair<int, std::wstring>>{{1, L"b"}, {1, L"br"}}))
      << "a new search starts after the focused row, a longer one from the row it found";
  form.TypeItemChar(kList, L'x');
  EXPECT_EQ(finds.back().second, L"brx");
  EXPECT_EQ(form.list.GetSelectedRows(), std::vector<int>{2}) << "nothing found: it stays";

  form.list.PressKey(0x23);  // End: the focus is on the last row
  form.TypeItemChar(kList, L'a');
  EXPECT_EQ(finds.back(), (std::pair<int, std::wstring>{0, L"a"})) << "past the end starts over";
  EXPECT_EQ(form.list.GetSelectedRows(), std::vector<int>{0});
}

TEST_F(UiListInput, OwnerDataRowsShowTheImageTheOwnerGives) {
  form.list.SetImageStrip(kStrip);
  form.list.SetOwnerImage([](int row) { return row == 1 ? 2 : -1; });
  EXPECT_EQ(form.list.GetItemImage(1), 2);
  EXPECT_EQ(form.list.GetItemImage(0), -1);
  EXPECT_EQ(form.list.GetItemImage(99), -1) << "no row there";
  form.SetWindowSize(400, 300);
  form.ShowWindow(true);
  auto* view = qobject_cast<QAbstractItemView*>(form.GetImpl()->Item(kList));
  ASSERT_NE(view, nullptr);
  QImage shot = view->viewport()->grab().toImage();
  auto pictured = [&](int row) {
    QRect r = view->visualRect(view->model()->index(row, 0));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x < r.left() + 24 && x <= r.right(); ++x)
        if (shot.pixelColor(x, y) == QC(kRowPicture)) ++n;
    return n;
  };
  EXPECT_GT(pictured(1), 100) << "the row's picture is drawn";
  EXPECT_EQ(pictured(0), 0);
}

}  // namespace
