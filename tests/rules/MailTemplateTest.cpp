// The notification templates view against the stand-in's template store: the first showing,
// what a reply selects and fills, the exact write request, Default and Reset, the clean and
// changed states, and the save question on leaving.
#include <QEvent>
#include <QWidget>

#include "admin/rules/MailTemplateView.h"
#include "platform/ui/UiImpl.h"
#include "tests/rules/RulesFixture.h"

namespace {

// Seeds the store so that the two templates differ in one respect: "welcome" is both stored and
// has a default, while "bounce" has a default alone. Reading "bounce" therefore fails until a test
// stores it. The three strings of an entry are the subject, the content and the HTML flag as text.
class MailTemplateTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    model.templates["welcome"] = {"Hi %user%", "Welcome", "0"};
    model.defaults["welcome"] = {"Default subject", "Default body", "1"};
    model.defaults["bounce"] = {"Bounced", "Sorry", "0"};
  }
  // Opens a new logged-in frame and shows the template node before asking for its view. The frame
  // goes back through the parameter because a test may need it to leave the view. The null check
  // is an EXPECT, since gtest's fatal ASSERT cannot be used in a function that returns a value.
  CMailTemplateView& Shown(CChildFrame*& f) {
    f = &OpenLoggedIn(kSuperAdmin, {}, L"p.com");
    f->ShowNode(kNodeMailTemplates);
    auto* v = dynamic_cast<CMailTemplateView*>(f->GetNodeView(kNodeMailTemplates));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Reads the view's changed state from its buttons. Apply and Reset must be enabled or disabled
  // together, so each call also checks that they agree.
  static bool Changed(CMailTemplateView& v) {
    EXPECT_EQ(v.IsItemEnabled(kCtlTemplateApply), v.IsItemEnabled(kCtlTemplateReset));
    return v.IsItemEnabled(kCtlTemplateApply);
  }
};

TEST_F(MailTemplateTest, FirstShowingSelectsByTheReplysName) {
  CChildFrame* f;
  CMailTemplateView& v = Shown(f);
  ASSERT_EQ(Requests("13613").size(), 1u);
  // The first read names no template. The reply decides which one is shown, and its name picks the
  // combo entry.
  EXPECT_EQ(Body(Requests("13613")[0]), "") << "only the command line";
  EXPECT_EQ(v.ComboGetCurSel(kCtlTemplateCombo), 0);
  EXPECT_EQ(v.ComboGetCount(kCtlTemplateCombo), 7);
  EXPECT_EQ(v.GetDlgItemText(kCtlTemplateSubject), L"Hi %user%");
  EXPECT_TRUE(v.IsItemVisible(kCtlTemplateNote));
  EXPECT_FALSE(Changed(v));

  // a reply naming none of the seven leaves the selection; without "<content>" the box keeps
  // its text; "<ishtml>" other than a non-zero number clears the box
  struct {
    std::string body;
    bool html;
  } cases[] = {{"<template>nosuch</template><subject>S</subject><ishtml>2</ishtml>", true},
               {"<subject>S</subject><ishtml>0</ishtml>", false},
               {"<subject>S</subject><ishtml></ishtml>", false},
               {"<subject>S</subject><ishtml>ab</ishtml>", false}};
  // The rounds share one view, so their order matters: the first ticks the HTML box with "2", and
  // the second has to clear it again with "0". No reply carries a content element, so "Welcome"
  // from the first showing must survive all four.
  for (auto& c : cases) {
    // The reply has to be queued before Refresh, which sends the request that takes it.
    server.QueueReply("13613", StandInSuccessReply(c.body));
    EXPECT_TRUE(v.Refresh());
    EXPECT_EQ(v.ComboGetCurSel(kCtlTemplateCombo), 0);
    EXPECT_EQ(v.GetDlgItemText(kCtlTemplateSubject), L"S");
    EXPECT_EQ(v.GetDlgItemText(kCtlTemplateContent), L"Welcome");
    EXPECT_EQ(v.IsDlgButtonChecked(kCtlTemplateHtml), c.html) << c.body;
  }
}

TEST_F(MailTemplateTest, ANameOfNoneOnTheFirstShowingSelectsNothing) {
  // The first reply will carry this name. There is no earlier selection to keep on a first
  // showing, so the combo ends at -1, whereas the same name in a later reply leaves entry 0
  // selected.
  model.firstName = "nosuch";
  // Stored so that the read itself succeeds and the unknown name is the one thing tested.
  model.templates["nosuch"] = {"s", "c", "0"};
  CChildFrame* f;
  CMailTemplateView& v = Shown(f);
  EXPECT_EQ(v.ComboGetCurSel(kCtlTemplateCombo), -1);
  EXPECT_FALSE(v.IsItemVisible(kCtlTemplateNote));
}

TEST_F(MailTemplateTest, ApplySendsTheExactTextAndRefusesEmptyFields) {
  CChildFrame* f;
  CMailTemplateView& v = Shown(f);
  v.TypeItemText(kCtlTemplateSubject, L"a<b&c>'\"");
  EXPECT_TRUE(Changed(v));
  // either line end typed; the content goes out with CR LF
  v.TypeItemText(kCtlTemplateContent, L"l1\nl2 \u00e9\r\nl3");
  v.ClickItem(kCtlTemplateApply);
  ASSERT_EQ(Requests("13614").size(), 1u);
  // In the subject <, > and & become entities while both quotes pass unchanged. In the content the
  // lone LF and the typed CR LF both arrive as CR LF, and the accented letter goes out as the two
  // UTF-8 bytes C3 A9. Line breaks between elements count too: one follows the template element
  // and none follow the others.
  EXPECT_EQ(Body(Requests("13614")[0]),
            "<template>welcome</template>\r\n<subject>a&lt;b&amp;c&gt;'\"</subject>"
            "<content>l1\r\nl2 \xC3\xA9\r\nl3</content><ishtml>0</ishtml>");
  EXPECT_FALSE(Changed(v));
  EXPECT_EQ(model.templates["welcome"].content, "l1\r\nl2 \xC3\xA9\r\nl3");

  // One field is emptied per round and refilled with "x" at its end, so the second round again has
  // exactly one empty field.
  for (int id : {kCtlTemplateSubject, kCtlTemplateContent}) {
    v.TypeItemText(id, L"");
    EXPECT_FALSE(v.Apply());
    EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrSubjectContentEmpty}));
    EXPECT_TRUE(Changed(v));
    v.TypeItemText(id, L"x");
  }
  // Still the one write from above: both empty-field refusals happened before anything was sent.
  EXPECT_EQ(Requests("13614").size(), 1u);

  // A refusal by the server shows the server's own text and keeps the edits marked as unsaved, so
  // the user can try again.
  server.QueueReply("13614", StandInRefusalReply("read-only"));
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"read-only"}));
  EXPECT_TRUE(Changed(v));
}

TEST_F(MailTemplateTest, DefaultThenResetAndAFailedReadAfterAChangeOfEntry) {
  CChildFrame* f;
  CMailTemplateView& v = Shown(f);
  // Default fetches the default text into the fields without storing it. The result differs from
  // the stored template and so counts as a change, which Reset then undoes by bringing the stored
  // text back.
  v.ClickItem(kCtlTemplateDefault);
  EXPECT_EQ(Body(Requests("13617")[0]), "<template>welcome</template>\r\n");
  EXPECT_EQ(v.GetDlgItemText(kCtlTemplateSubject), L"Default subject");
  EXPECT_TRUE(v.IsDlgButtonChecked(kCtlTemplateHtml));
  EXPECT_TRUE(Changed(v));
  v.ClickItem(kCtlTemplateReset);
  EXPECT_EQ(v.GetDlgItemText(kCtlTemplateSubject), L"Hi %user%");
  EXPECT_FALSE(Changed(v));

  // "bounce" is not stored: the read fails and the combo returns to the shown entry
  v.TypeItemText(kCtlTemplateSubject, L"edited");
  v.SelectComboItem(kCtlTemplateCombo, 1);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"no such template"}));
  EXPECT_EQ(v.ComboGetCurSel(kCtlTemplateCombo), 0);
  EXPECT_TRUE(Changed(v)) << "a failed read leaves the state";
  v.ClickItem(kCtlTemplateApply);
  // The write still goes to "welcome": the failed selection of entry 1 must not change which
  // template the fields belong to, or the edited text would overwrite another one.
  EXPECT_EQ(Requests("13614").back().Value("template"), "welcome");

  // Default of another entry: shown as an unsaved change of that entry, note hidden
  v.SelectComboItem(kCtlTemplateCombo, 1);  // fails again
  TakeBoxes();
  // With the entry now stored, the same selection succeeds and the view starts clean on it.
  model.templates["bounce"] = {"B", "b", "0"};
  v.SelectComboItem(kCtlTemplateCombo, 1);
  EXPECT_FALSE(v.IsItemVisible(kCtlTemplateNote));
  EXPECT_FALSE(Changed(v));
}

TEST_F(MailTemplateTest, TheHtmlBoxAloneAsksOnLeaving) {
  for (int answer : {IDYES, IDNO}) {
    // Restored in each round, because the round answered with IDYES stores "1" and the next one
    // must again start from "0".
    model.templates["welcome"] = {"Hi %user%", "Welcome", "0"};
    CChildFrame* f;
    CMailTemplateView& v = Shown(f);
    v.ClickItem(kCtlTemplateHtml);
    EXPECT_TRUE(Changed(v));
    // Taken before leaving the view, so the check below counts the writes of this round alone: one
    // more for IDYES, none for IDNO.
    const size_t writes = Requests("13614").size();
    // Must come before SwitchView, which raises the question while it runs.
    ui.AnswerNext(answer);
    f->SwitchView(kNodeMailSign);
    EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrSaveChanges}));
    EXPECT_EQ(model.templates["welcome"].ishtml, answer == IDYES ? "1" : "0");
    EXPECT_EQ(Requests("13614").size(), writes + (answer == IDYES ? 1 : 0));
  }
}

// Counts the key presses that reach a widget.
class KeyWatch : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    // False lets the event continue to the watched widget, so counting does not alter how keys are
    // handled.
    return false;
  }
};

TEST_F(MailTemplateTest, EscapeAndEnterStayInTheViewAndEnterMakesLinesInTheContent) {
  CChildFrame* f;
  CMailTemplateView& v = Shown(f);
  QWidget* view = v.GetImpl()->widget;
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->parentWidget(), nullptr);
  KeyWatch watch;
  // Qt hands a key press that a widget ignores on to its parent. A press counted here has
  // therefore left the view, where Escape or Enter could act on the surrounding window.
  view->parentWidget()->installEventFilter(&watch);
  v.TypeItemText(kCtlTemplateSubject, L"s");
  v.TypeItemText(kCtlTemplateContent, L"c");
  const size_t sent = Requests("13614").size();
  for (int id : {kCtlTemplateSubject, kCtlTemplateContent, kCtlTemplateCombo}) {
    v.PressItemKey(id, kVkEscape);
    EXPECT_EQ(watch.presses, 0) << "Escape in " << id;
  }
  v.PressItemKey(kCtlTemplateSubject, kVkReturn);
  v.PressItemKey(kCtlTemplateCombo, kVkReturn);
  EXPECT_EQ(watch.presses, 0) << "Enter";
  v.PressItemKey(kCtlTemplateContent, kVkReturn);
  EXPECT_EQ(watch.presses, 0);
  // The line break reads back as CR LF and stands before "c", because the caret was still at the
  // start of the text.
  EXPECT_EQ(v.GetDlgItemText(kCtlTemplateContent), L"\r\nc") << "a new line where the caret was";
  // Enter must not trigger Apply from any of the three controls, although the two edited fields
  // make a write possible.
  EXPECT_EQ(Requests("13614").size(), sent);
  view->parentWidget()->removeEventFilter(&watch);
}

}  // namespace
