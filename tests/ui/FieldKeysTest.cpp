// Keys in the fields of the layer as the X11 window system delivers them: a character filter
// sees only what types, and editing, selection and the clipboard work in a filtered field.
// A read-only field is drawn as one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

enum { kKeysForm = 9401, kDigits = 40, kPlain = 41, kFilled = 42, kNotes = 43 };

class FieldKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogs({{kKeysForm,
                      L"Keys",
                      {{IDC_STATIC, Ctl::Text, L"Hours:"},
                       {kDigits, Ctl::Edit, L"", 0, 10},
                       {IDC_STATIC, Ctl::Text, L"Name:"},
                       {kPlain, Ctl::Edit},
                       {IDC_STATIC, Ctl::Text, L"Mailbox:"},
                       {kFilled, Ctl::Edit, L"", kReadOnly},
                       {kNotes, Ctl::MultiEdit, L"", kReadOnly, 30, 3},
                       {IDOK, Ctl::DefButton, L"OK"}}}});
    ASSERT_TRUE(dlg.Create());
    // the filter of a digit field as the settings views write it: every other text refused
    dlg.SetItemCharFilter(kDigits, [this](wchar_t ch) {
      asked.push_back(ch);
      return ch < L'0' || ch > L'9';
    });
  }
  // Keys by name ("End", "Ctrl+A") and characters typed, one after the other.
  void Press(const std::vector<std::wstring>& steps) {
    for (const auto& s : steps) {
      if (s.size() == 1)
        dlg.TypeItemChar(kDigits, s[0]);
      else
        UiTestScope::SendKeys(dlg, s, kDigits);
    }
  }
  UiTestScope ui;
  CDialog dlg{kKeysForm};
  std::wstring asked;
};

TEST_F(FieldKeys, EditingKeysSelectionAndClipboardWorkInAFilteredField) {
  struct Case {
    const char* what;
    std::wstring shown;
    std::vector<std::wstring> steps;
    std::wstring after;
  };
  const Case cases[] = {
      {"End, Backspace, 9 over 6", L"6", {L"End", L"Backspace", L"9"}, L"9"},
      {"20, Backspace, 5", L"", {L"2", L"0", L"Backspace", L"5"}, L"25"},
      {"Ctrl+A and 120 over 60", L"60", {L"Ctrl+A", L"1", L"2", L"0"}, L"120"},
      {"Home, Delete", L"345", {L"Home", L"Delete"}, L"45"},
      {"Ctrl+Backspace removes the word", L"345", {L"End", L"Ctrl+Backspace"}, L""},
      {"Shift+Home selects, 7 replaces", L"345", {L"End", L"Shift+Home", L"7"}, L"7"},
      {"Ctrl+X cuts, Ctrl+V pastes twice", L"12", {L"Ctrl+A", L"Ctrl+X", L"Ctrl+V", L"Ctrl+V"},
       L"1212"},
      {"Ctrl+C copies, End, Ctrl+V", L"34", {L"Ctrl+A", L"Ctrl+C", L"End", L"Ctrl+V"}, L"3434"},
      {"Ctrl+Z takes a typed digit back", L"5", {L"End", L"8", L"Ctrl+Z"}, L"5"},
      {"letters still refused", L"1", {L"End", L"x", L"X", L" ", L"2"}, L"12"},
  };
  for (const auto& c : cases) {
    dlg.SetDlgItemText(kDigits, c.shown);
    auto* e = qobject_cast<QLineEdit*>(dlg.GetImpl()->Item(kDigits));
    ASSERT_NE(e, nullptr);
    e->setCursorPosition(0);
    Press(c.steps);
    EXPECT_EQ(dlg.GetDlgItemText(kDigits), c.after) << c.what;
  }
}

// The filter is asked about printable characters alone: the control characters of editing
// keys, Enter, Escape, Tab and Ctrl+letter never reach it, so no filter can refuse them.
TEST_F(FieldKeys, TheFilterSeesPrintableCharactersOnly) {
  dlg.SetDlgItemText(kDigits, L"1");
  for (const wchar_t* k : {L"Backspace", L"Delete", L"Ctrl+A", L"Ctrl+C", L"Ctrl+V", L"Ctrl+X",
                           L"Ctrl+Z", L"Ctrl+Shift+Z", L"Return", L"Escape", L"Tab", L"Left",
                           L"F5", L"Ctrl+1"})
    UiTestScope::SendKeys(dlg, k, kDigits);
  for (wchar_t ch : {wchar_t(0x08), wchar_t(0x7F), wchar_t(0x01), wchar_t(0x16), wchar_t(L'\r'),
                     wchar_t(0x1B), wchar_t(L'\t')})
    dlg.TypeItemChar(kDigits, ch);
  EXPECT_EQ(asked, L"");
  dlg.SetDlgItemText(kDigits, L"");
  dlg.TypeItemChar(kDigits, L'a');
  dlg.TypeItemChar(kDigits, L'4');
  UiTestScope::SendKeys(dlg, L"Alt+B", kDigits);  // types its letter, as an edit takes it
  EXPECT_EQ(asked, L"a4b");
  EXPECT_EQ(dlg.GetDlgItemText(kDigits), L"4");
}

// The test seams deliver a key with the text X11 gives it, so that filters meet what the
// running program meets.
TEST_F(FieldKeys, KeysCarryTheTextsOfTheWindowSystem) {
  struct Case {
    const wchar_t* keys;
    QString text;
  };
  const Case cases[] = {
      {L"Backspace", QString(QChar(8))}, {L"Delete", QString(QChar(0x7F))},
      {L"Ctrl+A", QString(QChar(1))},    {L"Ctrl+V", QString(QChar(0x16))},
      {L"Ctrl+C", QString(QChar(3))},    {L"Ctrl+X", QString(QChar(0x18))},
      {L"Ctrl+Z", QString(QChar(0x1A))}, {L"Escape", QString(QChar(0x1B))},
      {L"Return", QStringLiteral("\r")}, {L"Tab", QStringLiteral("\t")},
      {L"End", QString()},               {L"F5", QString()},
      {L"Shift+A", QStringLiteral("A")}, {L"A", QStringLiteral("a")},
      {L"7", QStringLiteral("7")},
  };
  struct Recorder : QObject {
    QString text;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) text = static_cast<QKeyEvent*>(e)->text();
      return false;
    }
  } rec;
  QWidget* plain = dlg.GetImpl()->Item(kPlain);
  plain->installEventFilter(&rec);
  for (const auto& c : cases) {
    rec.text = QStringLiteral("none");
    UiTestScope::SendKeys(dlg, c.keys, kPlain);
    EXPECT_EQ(rec.text, c.text) << std::wstring(c.keys);
  }
  rec.text = QStringLiteral("none");
  dlg.TypeItemChar(kPlain, L'\b');
  EXPECT_EQ(rec.text, QString(QChar(8)));
  plain->removeEventFilter(&rec);
}

// The colour a field is drawn on, read from its picture inside the frame.
QColor DrawnBackground(CWnd& w, int id) {
  QWidget* field = w.GetImpl()->Item(id);
  QWidget* top = field->window();
  top->setAttribute(Qt::WA_DontShowOnScreen, true);
  top->show();
  QCoreApplication::processEvents();
  const QImage img = field->grab().toImage();
  return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Read-only fields, from the template or set later, are drawn on the window's colour as the
// platform draws read-only fields; an editable one on the white of a field to type into.
TEST_F(FieldKeys, ReadOnlyFieldsAreDrawnAsReadOnly) {
  const QColor window = dlg.GetImpl()->widget->palette().color(QPalette::Window);
  const QColor editable = DrawnBackground(dlg, kPlain);
  ASSERT_NE(editable, window);
  EXPECT_EQ(DrawnBackground(dlg, kFilled), window) << "a read-only edit of the template";
  EXPECT_EQ(DrawnBackground(dlg, kNotes), window) << "a read-only multi-line edit";
  dlg.SetItemReadOnly(kPlain, true);
  EXPECT_EQ(DrawnBackground(dlg, kPlain), window) << "made read-only by the program";
  dlg.TypeItemChar(kPlain, L'a');
  EXPECT_EQ(dlg.GetDlgItemText(kPlain), L"");
  dlg.SetItemReadOnly(kPlain, false);
  EXPECT_EQ(DrawnBackground(dlg, kPlain), editable) << "editable again";
  dlg.SetItemTextColor(kFilled, RGB(200, 0, 0));
  dlg.SetItemReadOnly(kFilled, false);
  EXPECT_EQ(DrawnBackground(dlg, kFilled), editable);
}

}  // namespace
