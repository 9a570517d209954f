// What every registered form and page does with its choices and texts: each choice of radio
// buttons is exclusive and ends only where its form's table starts the next group, and a
// stored text longer than its edit's typing limit is shown whole and handed back unchanged.
#include <gtest/gtest.h>

#include <map>

#include <QAbstractButton>

#include "admin/AdminMain.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntiVirusArea.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
#include "admin/domains/DomainPages.h"
#include "admin/groups/GroupArea.h"
#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxPageIds.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/resources/AdminResources.h"
#include "admin/rules/RuleArea.h"
#include "admin/security/SecurityArea.h"
#include "admin/shell/PageModel.h"
#include "admin/system/SystemArea.h"
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/TransferArea.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

class FormChoices : public ::testing::Test {
 protected:
  // every area's forms, as the layout test registers them
  static void SetUpTestSuite() {
    RegisterAdminResources();
    RegisterAdminAreas();
  }
  UiTestScope ui;
};

// The radio buttons of a form, grouped by its table alone: a control marked as a group start
// begins the next choice, nothing else does.
std::vector<std::vector<int>> ChoicesOf(const DialogDef& def) {
  std::vector<std::vector<int>> groups;
  bool open = false;
  for (const CtlDef& c : def.controls) {
    if (c.hints & kGroupStart) open = false;
    if (c.kind != Ctl::Radio) continue;
    if (!open) groups.emplace_back();
    open = true;
    groups.back().push_back(c.id);
  }
  return groups;
}

QAbstractButton* Radio(CWnd& w, int id) {
  return qobject_cast<QAbstractButton*>(w.GetImpl()->Item(id));
}

TEST_F(FormChoices, EveryClickLeavesOneRadioCheckedInItsGroupAndNoOtherGroupChanged) {
  int forms = 0, choices = 0;
  for (int id : RegisteredDialogIds()) {
    const DialogDef* def = FindDialogTemplate(id);
    ASSERT_NE(def, nullptr);
    const auto groups = ChoicesOf(*def);
    if (groups.empty()) continue;
    ++forms;
    choices += int(groups.size());
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    for (const auto& g : groups)
      for (int r : g) d.EnableItem(r, true);
    std::vector<int> checked(groups.size(), 0);  // the radio last clicked in each group
    for (size_t gi = 0; gi < groups.size(); ++gi)
      for (int r : groups[gi]) {
        QAbstractButton* b = Radio(d, r);
        ASSERT_NE(b, nullptr) << "form " << id << " radio " << r;
        b->click();
        checked[gi] = r;
        for (size_t gj = 0; gj < groups.size(); ++gj) {
          std::vector<int> on;
          for (int x : groups[gj])
            if (Radio(d, x)->isChecked()) on.push_back(x);
          const std::vector<int> want =
              checked[gj] ? std::vector<int>{checked[gj]} : std::vector<int>{};
          EXPECT_EQ(on, want) << "form " << id << ": after a click on " << r << ", the group of "
                              << groups[gj].front();
        }
      }
    d.DestroyWindow();
  }
  EXPECT_GT(forms, 30);
  EXPECT_GT(choices, 45);
}

// A form's table alone decides: radios split by an edit or a box stay one choice until the
// next mark, and a mark between two adjacent radios parts them.
TEST_F(FormChoices, TheGroupMarkAloneEndsAChoice) {
  RegisterDialogs({{39970,
                    L"Choices",
                    {{101, Ctl::Radio, L"A", kGroupStart},
                     {102, Ctl::Edit, L""},
                     {IDC_STATIC, Ctl::Group, L"Box"},
                     {103, Ctl::Radio, L"B"},
                     {IDC_STATIC, Ctl::EndGroup},
                     {104, Ctl::Check, L"C"},
                     {105, Ctl::Radio, L"D"},
                     {106, Ctl::Radio, L"E", kGroupStart},
                     {107, Ctl::Radio, L"F", kSameRow}}}});
  CDialog d(39970);
  ASSERT_TRUE(d.Create());
  for (int r : {101, 103, 105}) {
    Radio(d, r)->click();
    EXPECT_EQ(Radio(d, 101)->isChecked() + Radio(d, 103)->isChecked() + Radio(d, 105)->isChecked(),
              1)
        << r;
    EXPECT_TRUE(Radio(d, r)->isChecked());
  }
  Radio(d, 107)->click();
  EXPECT_TRUE(Radio(d, 105)->isChecked()) << "the mark on E starts a choice of its own";
  Radio(d, 106)->click();
  EXPECT_FALSE(Radio(d, 107)->isChecked());
  EXPECT_TRUE(Radio(d, 105)->isChecked());
}

// The page's values read into a fresh record and back: what the record keeps of each field.
template <class R>
PageValues ThroughRecord(const CTablePage<R>& page) {
  R rec{};
  page.Read(rec);
  PageValues back;
  PageTable<R>::Fill(page.Fields(), rec, back);
  return back;
}

// Every text field with a typing limit on every page of a sheet: a stored value 20 characters
// longer than the limit is shown whole and comes back unchanged, in the values and the record.
template <class Page, class Sheet>
void ExpectLongTextsKeptWhole(Sheet& sheet, int& fields) {
  ASSERT_TRUE(sheet.Create());
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    ASSERT_TRUE(sheet.SetActivePage(i)) << typeid(Page).name() << " page " << i;
    auto* page = dynamic_cast<Page*>(sheet.GetPage(i));
    ASSERT_NE(page, nullptr) << "page " << i;
    std::map<int, std::wstring> stored, before;
    for (const auto& f : page->Fields()) {
      if (f.kind != PageFieldKind::Text || f.limit <= 0 || !page->HasItem(f.control)) continue;
      before[f.control] = page->Text(f.control);
      std::wstring v;
      for (int n = 0; n < f.limit + 20; ++n) v += wchar_t(L'a' + n % 26);
      stored[f.control] = v;
      page->Text(f.control) = v;
    }
    if (stored.empty()) continue;
    ASSERT_TRUE(page->UpdateData(false));
    for (const auto& [id, v] : stored) {
      EXPECT_EQ(page->GetDlgItemText(id), v) << "page " << i << " control " << id;
      EXPECT_LT(page->GetItemLimitText(id), int(v.size()))
          << "page " << i << " control " << id << ": the typing limit stays";
    }
    ASSERT_TRUE(page->UpdateData(true)) << "page " << i;
    const PageValues back = ThroughRecord(*page);
    for (const auto& [id, v] : stored) {
      ++fields;
      EXPECT_EQ(page->Text(id), v) << "page " << i << " control " << id;
      auto it = back.text.find(id);
      // a text field over a number member keeps no text; the department element holds its
      // name and id in the record's 128 characters
      if (id == kCtlInfoDepartment && std::is_same_v<Page, CMailboxPage>) continue;
      if (it != back.text.end() && !it->second.empty() &&
          it->second.find_first_not_of(L"0123456789") != std::wstring::npos) {
        EXPECT_EQ(it->second, v) << "page " << i << " control " << id << " in the record";
      }
    }
    // the page's own checks on leaving it see its values as they were
    for (const auto& [id, v] : before) page->Text(id) = v;
    page->UpdateData(false);
  }
}

TEST_F(FormChoices, StoredTextsLongerThanTheirLimitAreShownWholeAndKept) {
  int fields = 0;
  CDomainSheet domainSheet(kStrModifyDomainCaption, nullptr);
  DomainRecord sample;
  sample.domain = L"sales.example.com";
  sample.mailboxtotal = 200;
  sample.warninglimit = 90;
  domainSheet.FillPages(sample);
  ExpectLongTextsKeptWhole<CDomainPage>(domainSheet, fields);
  for (int p = 0; p < 11; ++p) {  // one page each: a new mailbox's first page refuses to be left
    CMailboxPageHost mailboxPage(false, p);
    ExpectLongTextsKeptWhole<CMailboxPage>(mailboxPage, fields);
  }
  CBatchUserSheet batchSheet(kStrBatchCaption, nullptr, 0);
  ExpectLongTextsKeptWhole<CBatchUserPage>(batchSheet, fields);
  EXPECT_GT(fields, 20);
}

}  // namespace
