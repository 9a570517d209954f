// The resource tables: every template builds, ids are unique per window, texts exist.
#include <gtest/gtest.h>

#include <set>

#include <QImage>
#include <QPixmap>

#include "admin/resources/AdminResources.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

// A window's controls come as one flat list, where Group opens a frame and EndGroup closes it. The
// running depth may not drop below zero, so an EndGroup placed before its Group fails even when
// the final count is zero.
TEST(ResourcesShell, TemplatesBuildWithUniqueIds) {
  RegisterAdminResources();
  UiTestScope ui;
  for (int id : {100, 137, 463, 464}) {
    // Fatal on purpose, since the template is dereferenced on the next lines.
    const DialogDef* def = FindDialogTemplate(id);
    ASSERT_NE(def, nullptr) << id;
    std::set<int> seen;
    int groups = 0;
    for (const auto& c : def->controls) {
      if (c.kind == Ctl::Group) ++groups;
      if (c.kind == Ctl::EndGroup) --groups;
      EXPECT_GE(groups, 0) << "dialog " << id;
      // IDC_STATIC may repeat within a window. The other ids must be unique, because HasItem looks
      // a control up by its id alone.
      if (c.id != IDC_STATIC) {
        EXPECT_TRUE(seen.insert(c.id).second) << "dialog " << id << " id " << c.id;
      }
    }
    EXPECT_EQ(groups, 0) << "every frame of dialog " << id << " is closed";
    CDialog d(id);
    ASSERT_TRUE(d.Create());
    for (int c : seen) EXPECT_TRUE(d.HasItem(c)) << "dialog " << id << " id " << c;
  }
}

TEST(ResourcesShell, UsersGroupsAndBothKindsOfContactHaveTheirOwnPicture) {
  RegisterAdminResources();
  UiTestScope ui;
  // The pixmap is turned into a QImage because QImage compares by content, while QPixmap offers no
  // such comparison.
  auto picture = [](int index) { return StripIcon(133, index).pixmap(16, 16).toImage(); };
  // 37 mailboxes and internal contacts, 38 groups, 41 outside contacts
  const QImage users = picture(37), groups = picture(38), outside = picture(41);
  // A null image differs from a real one, so without this check the two comparisons with users
  // could pass with no picture there.
  ASSERT_FALSE(users.isNull());
  EXPECT_NE(users, groups);
  EXPECT_NE(users, outside);
  EXPECT_NE(groups, outside);
}

TEST(ResourcesShell, MessagesAndMenusExist) {
  RegisterAdminResources();
  for (int id : {129, 57346, 61528, 61589, 63002, 61468, 61565, 201,   61451, 288,
                 285, 286,   61590, 61591, 32771, 32772, 32786, 32787, 57664, 57670})
    EXPECT_TRUE(HasStringRes(id)) << id;
  EXPECT_EQ(LoadStringRes(61565), L"Port must ranging between 1 and 65535!");
  for (int id : {128, 129, 246, 247}) EXPECT_NE(FindMenuTemplate(id), nullptr) << id;
  EXPECT_EQ(FindMenuTemplate(246)->popups.back().text, L"Security patch!");
  // at(0) throws on an empty popup, which fails the test instead of reading past the end.
  EXPECT_EQ(FindMenuTemplate(247)->popups.back().popup.at(0).id, 32824);
  EXPECT_EQ(FindMenuTemplate(128)->popups.size(), 3u) << "no Window menu without a child";
  ASSERT_NE(FindAccelerators(128), nullptr);
  EXPECT_EQ(FindAccelerators(128)->keys.size(), 4u);
}

}  // namespace
