// The add and edit filter rule dialogs offscreen: OK's checks in order, the action radios,
// reading a rule from a read reply and the request bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/FilterRuleDlg.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"

namespace {

// Each test drives the add or edit filter rule dialog as a user would: it sets controls, clicks
// OK, then looks at the recorded message boxes, the focus or the request body. An edit dialog gets
// its rule through RuleDocument, which is filled before Create, while an add dialog starts from
// its construction values. Bodies are read after OK has ended the dialog. They are compared as
// text, so element order, line ends and escaping all count.
constexpr int kFrom = 1, kSubject = 4, kAttachment = 8;
// Has to differ from IDC_STATIC, which the case table already uses for a focus that must stay
// where it was.
constexpr int kNoFocusCheck = -2;
// Positions in the match combo, as those above are positions in the field combo. Position 0 is the
// unset entry in both. Empty and missing need no content, while contain and equal do.
constexpr int kEmpty = 1, kMissing = 2, kContain = 3, kContainNoCase = 4, kEqual = 7;

// What an untouched add dialog sends after the condition lines. The body tests compare the whole
// string, so a changed default, order or line end shows up here.
const wchar_t kDefaultTail[] =
    L"<orderno>0</orderno>\r\n<enable>1</enable>\r\n<symbol>0</symbol>\r\n"
    L"<action>0</action>\r\n<ignorewhite>0</ignorewhite>\r\n<deliverto>0</deliverto>\r\n"
    L"<delivertoaddr></delivertoaddr>\r\n<chgsubject>0</chgsubject>\r\n"
    L"<subjectprefix></subjectprefix>\r\n<continue>1</continue>\r\n";

class FilterRuleDialogs : public ::testing::Test {
 protected:
  // Runs once for the suite, before the first dialog is created from these resources.
  static void SetUpTestSuite() {
    RegisterAdminResources();
    RegisterAntispamArea();
  }
  // Picks by combo position, so 0 leaves that half of the condition unset. The content is typed in
  // each case, and the default clears whatever the row held.
  static void SetRow(CWnd& d, int r, int field, int match, const std::wstring& content = L"") {
    d.SelectComboItem(ConditionFieldCtl(r), field);
    d.SelectComboItem(ConditionMatchCtl(r), match);
    d.TypeItemText(ConditionContentCtl(r), content);
  }
  // An edit dialog opened over a read reply's children.
  static void OpenEdit(CFilterEditDlg& d, const std::string& children) {
    // The document has to be there before Create, since the tests look at the controls straight
    // afterwards. The children are pasted in as they are, so callers escape them. A failed ASSERT
    // leaves only this helper, not the calling test.
    d.RuleDocument.SetDoc("<protocol><result>success</result>" + children + "</protocol>");
    ASSERT_TRUE(d.Create());
  }
  UiTestScope ui;
};

}  // namespace

// Each case breaks one rule, or two where the order matters, and the same steps run on both
// dialogs. The edit dialog skips the two name checks, which is what editToo false stands for.
TEST_F(FilterRuleDialogs, OkChecksInOrderWithTheirMessageAndFocus) {
  struct Case {
    const char* what;
    std::function<void(CWnd&)> enter;
    int stringId;  // 0: closes with OK
    int focus;     // the control with the focus, IDC_STATIC: not moved
    bool editToo;  // the edit dialog makes the same check
  };
  // A valid name gets the add dialog past its name checks, so that the later check under test is
  // reached.
  auto named = [](CWnd& d) { d.TypeItemText(kCtlRuleName, L"Spam"); };
  const Case cases[] = {
      {"empty name", [](CWnd&) {}, kStrRuleNameEmpty, IDC_STATIC, false},
      {"name with <",
       [](CWnd& d) { d.TypeItemText(kCtlRuleName, L"a<b"); }, kStrRuleNameBrackets, IDC_STATIC,
       false},
      {"row 2 at Field with contain and no content",
       [&](CWnd& d) {
         named(d);
         SetRow(d, 1, kFrom, kEmpty);
         // Row 2 has no field chosen, yet its match alone makes content compulsory. Row 1 passes
         // because empty asks for none.
         SetRow(d, 2, 0, kContain);
       },
       kStrFilterContentEmpty, ConditionContentCtl(2), true},
      {"deliver to without an address",
       [&](CWnd& d) {
         named(d);
         d.ClickItem(kCtlRuleDeliverTo);
       },
       kStrDeliverToEmpty, kCtlRuleDeliverToAddr, true},
      {"deliver to a bad address",
       [&](CWnd& d) {
         named(d);
         d.ClickItem(kCtlRuleDeliverTo);
         // The first address is good and the second is not, so one bad entry in the ; list refuses
         // the whole list.
         d.TypeItemText(kCtlRuleDeliverToAddr, L"a@b.com;nobody");
       },
       kStrDeliverToInvalid, kCtlRuleDeliverToAddr, true},
      {"subject add without a prefix",
       [&](CWnd& d) {
         named(d);
         // The subject box is enabled only while this action is chosen, so it has to be clicked
         // first.
         d.ClickItem(kCtlRuleDeliver);
         d.ClickItem(kCtlRuleSubjectAdd);
       },
       kStrSubjectPrefixEmpty, kCtlRuleSubjectPrefix, true},
      {"subject add without a prefix while disabled (the edit cannot take the focus)",
       [&](CWnd& d) {
         named(d);
         // Sets the check without a click, as the box is still disabled under the default action.
         // The prefix is demanded all the same.
         d.CheckDlgButton(kCtlRuleSubjectAdd, true);
       },
       kStrSubjectPrefixEmpty, kNoFocusCheck, true},
      {"the content check comes before the address check",
       [&](CWnd& d) {
         named(d);
         // Two things are wrong here, equal without content and deliver to without an address.
         // Only the content message may appear.
         SetRow(d, 5, kFrom, kEqual);
         d.ClickItem(kCtlRuleDeliverTo);
       },
       kStrFilterContentEmpty, ConditionContentCtl(5), true},
      {"all passes",
       [&](CWnd& d) {
         named(d);
         SetRow(d, 1, kFrom, kMissing);
         d.ClickItem(kCtlRuleDeliverTo);
         d.TypeItemText(kCtlRuleDeliverToAddr, L"a@b.com;c@d.org");
       },
       0, IDC_STATIC, true},
  };
  for (const Case& c : cases) {
    for (bool edit : {false, true}) {
      // Boxes pile up in the scope, and the count of exactly one further down needs a fresh start
      // for each run.
      ui.ClearBoxes();
      std::unique_ptr<CFilterRuleDlg> d;
      if (edit)
        d = std::make_unique<CFilterEditDlg>();
      else
        d = std::make_unique<CFilterAddDlg>();
      ASSERT_TRUE(d->Create());
      // Parks the focus on a control that none of the checks moves to, so a focus that stayed put
      // can be told from one that was moved.
      d->SetItemFocus(kCtlRuleOrderNo);
      c.enter(*d);
      d->ClickItem(IDOK);
      // For the empty name, stringId is set and editToo is false: the add dialog refuses, while
      // the edit dialog closes without a box.
      const bool refused = c.stringId && (!edit || c.editToo);
      EXPECT_EQ(d->IsEnded(), !refused) << c.what << (edit ? " (edit)" : " (add)");
      if (!refused) {
        EXPECT_TRUE(ui.Boxes().empty()) << c.what;
        continue;
      }
      // One box only: OK stops at the first check that fails. ASSERT guards the index below.
      ASSERT_EQ(ui.Boxes().size(), 1u) << c.what;
      EXPECT_EQ(ui.Boxes()[0].stringId, c.stringId) << c.what;
      EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING)) << c.what;
      if (c.focus != kNoFocusCheck) {
        // IDC_STATIC stands for "not moved", so it is turned into the order number control that
        // was given the focus before OK.
        EXPECT_EQ(d->GetFocusItem(), c.focus == IDC_STATIC ? kCtlRuleOrderNo : c.focus) << c.what;
      }
    }
  }
}

// Disabling the subject controls does not clear them, and their values still go out with an action
// that does not use them.
TEST_F(FilterRuleDialogs, OnlyContinueDeliveryEnablesSubjectAddAndItsValuesAreKept) {
  CFilterAddDlg d;
  ASSERT_TRUE(d.Create());
  // The dialog opens with action 0, which is not continue delivery, so both subject controls start
  // disabled.
  EXPECT_FALSE(d.IsItemEnabled(kCtlRuleSubjectAdd));
  EXPECT_FALSE(d.IsItemEnabled(kCtlRuleSubjectPrefix));
  d.ClickItem(kCtlRuleDeliver);
  EXPECT_TRUE(d.IsItemEnabled(kCtlRuleSubjectAdd));
  EXPECT_TRUE(d.IsItemEnabled(kCtlRuleSubjectPrefix));
  d.ClickItem(kCtlRuleSubjectAdd);
  d.TypeItemText(kCtlRuleSubjectPrefix, L"[spam]");
  // Leaves continue delivery with the box ticked and the prefix typed, which sets up the check on
  // the body below.
  d.ClickItem(kCtlRuleQuarantine);
  EXPECT_FALSE(d.IsItemEnabled(kCtlRuleSubjectAdd));
  EXPECT_FALSE(d.IsItemEnabled(kCtlRuleSubjectPrefix));
  EXPECT_TRUE(d.IsItemEnabled(kCtlRuleDeliverToAddr));  // never disabled
  d.TypeItemText(kCtlRuleName, L"Tag");
  d.ClickItem(IDOK);
  ASSERT_TRUE(d.IsEnded());
  const std::wstring body = d.GetRequestBody();
  EXPECT_NE(body.find(L"<action>3</action>\r\n"), std::wstring::npos);
  // Quarantine is the action sent, yet the tick and the prefix from the earlier choice are still
  // in the body.
  EXPECT_NE(body.find(L"<chgsubject>1</chgsubject>\r\n<subjectprefix>[spam]</subjectprefix>"),
            std::wstring::npos);
}

// The number of complete rows decides the form: none gives three empty elements, one gives plain
// field, type and content, and several are packed into the content of a Combination.
TEST_F(FilterRuleDialogs, BodiesForNoneOneAndSeveralConditions) {
  struct Case {
    const char* what;
    std::function<void(CWnd&)> rows;
    std::wstring conditionLines;
  };
  const Case cases[] = {
      {"rows left incomplete",
       [](CWnd& d) {
         // Row 1 lacks a match and row 2 lacks a field. Both are dropped without a message, and
         // the typed x goes with them.
         SetRow(d, 1, kFrom, 0, L"x");
         SetRow(d, 2, 0, kEmpty);
       },
       L"<field></field>\r\n<type></type>\r\n<content></content>\r\n"},
      {"one condition goes plainly, its ; untouched",
       [](CWnd& d) { SetRow(d, 3, kSubject, kContainNoCase, L"cheap;pills & <more>"); },
       L"<field>Subject</field>\r\n<type>containnocase</type>\r\n"
       L"<content>cheap;pills &amp; &lt;more&gt;</content>\r\n"},
      {"two with AND as Combination",
       [](CWnd& d) {
         // The packed text is the joining sign, then ;field$match$content for each row. The
         // content abc becomes {BASE64}YWJj, and a row without content ends at its second $. The &
         // sign is escaped for the XML.
         SetRow(d, 1, kSubject, kContain, L"abc");
         SetRow(d, 3, kAttachment, kMissing);
       },
       L"<field>Combination</field>\r\n<type></type>\r\n"
       L"<content>&amp;;Subject$contain${BASE64}YWJj;Attachment$missing$</content>\r\n"},
      {"two with OR",
       [](CWnd& d) {
         SetRow(d, 2, kFrom, kEmpty);
         SetRow(d, 4, kFrom, kMissing);
         // AND is the default, so only this case clicks. The sign sent is then |, which needs no
         // escaping.
         d.ClickItem(kCtlConditionOr);
       },
       L"<field>Combination</field>\r\n<type></type>\r\n"
       L"<content>|;From$empty$;From$missing$</content>\r\n"},
  };
  for (const Case& c : cases) {
    CFilterAddDlg d;
    ASSERT_TRUE(d.Create());
    d.TypeItemText(kCtlRuleName, L"R&D");
    c.rows(d);
    d.ClickItem(IDOK);
    ASSERT_TRUE(d.IsEnded()) << c.what;
    // The whole body is compared, which also shows that the & in the name is escaped once and that
    // nothing follows the default tail.
    EXPECT_EQ(d.GetRequestBody(), L"<name>R&amp;D</name>\r\n" + c.conditionLines + kDefaultTail)
        << c.what;
  }

  // the edit body starts with the rule number; an empty order number goes out empty
  CFilterEditDlg e;
  // The name holds < and >, which the add dialog would refuse. The edit dialog lets it pass and
  // escapes it again on the way out.
  OpenEdit(e, "<filterid>77</filterid><name>a&lt;&gt;b</name>");
  e.TypeItemText(kCtlRuleOrderNo, L"");
  e.ClickItem(IDOK);
  ASSERT_TRUE(e.IsEnded());
  const std::wstring body = e.GetRequestBody();
  // rfind with position 0 can match only at the start, so a result of 0 means the body begins with
  // this text.
  EXPECT_EQ(body.rfind(L"<filterid>77</filterid>\r\n<name>a&lt;&gt;b</name>\r\n", 0), 0u);
  EXPECT_NE(body.find(L"<orderno></orderno>\r\n"), std::wstring::npos);
}

// Sends what the add dialog wrote through the edit dialog's reader. The gap at row 2 is not part
// of the body, so the rows close up.
TEST_F(FilterRuleDialogs, RowsOneAndThreeComeBackAsRowsOneAndTwo) {
  CFilterAddDlg add;
  ASSERT_TRUE(add.Create());
  add.TypeItemText(kCtlRuleName, L"Two");
  // The contents hold ; and $, the very signs that separate rows and parts. They come back whole
  // only because content is encoded before packing.
  SetRow(add, 1, kFrom, kContain, L"a;b");
  SetRow(add, 3, kSubject, kEqual, L"c$d");
  add.ClickItem(IDOK);
  ASSERT_TRUE(add.IsEnded());
  CXmlDB sent;
  // The body is a run of elements without a root, so it is wrapped in one and turned into UTF-8
  // before parsing.
  ASSERT_TRUE(sent.SetDoc("<protocol>" + WideToUtf8(add.GetRequestBody()) + "</protocol>"));
  CFilterEditDlg edit;
  CopyMarkup(edit.RuleDocument, sent);
  ASSERT_TRUE(edit.Create());
  EXPECT_EQ(edit.ComboGetCurSel(ConditionFieldCtl(1)), kFrom);
  EXPECT_EQ(edit.GetDlgItemText(ConditionContentCtl(1)), L"a;b");
  EXPECT_EQ(edit.ComboGetCurSel(ConditionFieldCtl(2)), kSubject);
  EXPECT_EQ(edit.ComboGetCurSel(ConditionMatchCtl(2)), kEqual);
  EXPECT_EQ(edit.GetDlgItemText(ConditionContentCtl(2)), L"c$d");
  // Row 3 was filled in the add dialog and is unset here, so the second condition was moved and
  // not copied.
  EXPECT_EQ(edit.ComboGetCurSel(ConditionFieldCtl(3)), 0);
  EXPECT_EQ(edit.GetDlgItemText(kCtlRuleName), L"Two");
}

TEST_F(FilterRuleDialogs, EditReadsTheRuleFromTheReadReply) {
  const std::string abc = EncodeBase64Value(std::string("abc"));
  {  // a combination in any case fills the rows; rows 1 and 3 come back in rows 1 and 2
    CFilterEditDlg d;
    OpenEdit(d, "<filterid>9</filterid><name>Offers</name><field>COMBINATION</field><type/>"
                "<content>|;Subject$contain$" + abc + ";Attachment$missing$</content>"
                "<orderno>123456</orderno><enable>0</enable><symbol>1</symbol><action>2</action>"
                "<ignorewhite>1</ignorewhite><deliverto>1</deliverto>"
                "<delivertoaddr>a@b.com</delivertoaddr><chgsubject>1</chgsubject>"
                "<subjectprefix>[x]</subjectprefix><continue>0</continue><name>Offers 2</name>");
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleName), L"Offers 2");  // the later one wins
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleOrderNo), L"123456");  // longer than the edit, whole
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlRuleEnable));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleSymbol));
    // Action 2 is continue delivery, which is also why the subject controls below are enabled as
    // soon as the dialog opens.
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleDeliver));
    EXPECT_TRUE(d.IsItemEnabled(kCtlRuleSubjectAdd));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleSubjectAdd));
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleSubjectPrefix), L"[x]");
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlRuleContinue));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlConditionOr));
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(1)), kSubject);
    EXPECT_EQ(d.GetDlgItemText(ConditionContentCtl(1)), L"abc");
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(2)), kAttachment);
    EXPECT_EQ(d.ComboGetCurSel(ConditionMatchCtl(2)), kMissing);
    d.ClickItem(IDOK);
    ASSERT_TRUE(d.IsEnded());
    const std::wstring body = d.GetRequestBody();
    // Nothing was touched before OK, so this is a plain round trip. The field name goes out in its
    // usual spelling, although it was read in capitals.
    EXPECT_NE(body.find(L"<filterid>9</filterid>\r\n<name>Offers 2</name>\r\n<field>Combination"
                        L"</field>\r\n<type></type>\r\n<content>|;Subject$contain${BASE64}YWJj;"
                        L"Attachment$missing$</content>\r\n<orderno>123456</orderno>\r\n"),
              std::wstring::npos);
  }
  {  // one condition, a field and match of no table, an action outside 0 to 3
    CFilterEditDlg d;
    OpenEdit(d, "<field>Sender</field><type>like</type><content>x</content><action>7</action>");
    // Unknown names fall back to the unset entry, while the content beside them is still shown.
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(1)), 0);
    EXPECT_EQ(d.ComboGetCurSel(ConditionMatchCtl(1)), 0);
    EXPECT_EQ(d.GetDlgItemText(ConditionContentCtl(1)), L"x");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlConditionAnd));
    for (int id : {kCtlRuleDiscard, kCtlRuleBounce, kCtlRuleDeliver, kCtlRuleQuarantine})
      EXPECT_FALSE(d.IsDlgButtonChecked(id));
    EXPECT_FALSE(d.IsItemEnabled(kCtlRuleSubjectAdd));
    // OK goes through although x has neither a known field nor a match, since content is demanded
    // only by the match chosen.
    d.ClickItem(IDOK);
    ASSERT_TRUE(d.IsEnded());
    // No radio was ticked and none was clicked, so the 7 that was read goes back unchanged.
    EXPECT_NE(d.GetRequestBody().find(L"<action>7</action>"), std::wstring::npos);
  }
  {  // a reply without the rule leaves the construction values; the row's number holds
    CFilterEditDlg d;
    // Set before the document is read. The 99 in the reply does not replace it, whereas the first
    // block, which sets no number, sends the reply's own.
    d.SetRuleNumber(31);
    OpenEdit(d, "<filterid>99</filterid><field>subject</field><type>EQUAL</type>");
    // The names are matched without regard to case: subject and EQUAL both find their entries.
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(1)), kSubject);
    EXPECT_EQ(d.ComboGetCurSel(ConditionMatchCtl(1)), kEqual);
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleOrderNo), L"0");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleEnable));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleContinue));
    // The rule came without content, and equal demands some, so OK would otherwise refuse.
    d.TypeItemText(ConditionContentCtl(1), L"v");
    d.ClickItem(IDOK);
    // 25 characters are exactly the first line: 10 for the opening tag, 2 digits, 11 for the
    // closing tag and 2 for the line end.
    EXPECT_EQ(d.GetRequestBody().substr(0, 25), L"<filterid>31</filterid>\r\n");
  }
}
