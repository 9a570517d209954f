// The scanning page's enabling, presets and test mail, and the attachment page's list, its
// pattern dialog and the user picker.
#include <unistd.h>

#include <filesystem>

#include "admin/connection/ResultMessage.h"
#include "admin/shell/Pickers.h"
#include "tests/antispam/AntiVirusFixture.h"

namespace {

// inner is inserted as it stands, so it has to be well-formed XML already.
std::string Reply(const std::string& inner) {
  return "<protocol>\r\n<result>success</result>\r\n" + inner + "</protocol>\r\n";
}

class AntiVirusPages : public AntiVirusFixture {};

// Each row feeds the view a settings reply with three flags and checks which scanning controls it
// enables and which wait unit it shows.
TEST_F(AntiVirusPages, ScanningEnabling) {
  struct EnableCase {
    int active, integrated, useType;
    std::vector<int> enabled, disabled;
    const wchar_t* unit;
  };
  const std::vector<int> scan = {kCtlAvExtract, kCtlAvWait, kCtlAvMaxSize, kCtlAvExternal,
                                 kCtlAvIntegrated, kCtlAvTestMail};
  // Takes its list by value and appends the six shared controls to that copy, so scan stays
  // unchanged for the next row.
  auto with = [&scan](std::vector<int> more) {
    more.insert(more.end(), scan.begin(), scan.end());
    return more;
  };
  // The rows show which flag wins. With active 0 everything is off and the unit is seconds
  // although usetype is 1. With integrated 1 usetype is ignored as well. Only for an external
  // engine does usetype choose: 0 enables the options button, 1 enables the watcher note and
  // changes the unit to milliseconds.
  const std::vector<EnableCase> cases = {
      {0, 0, 1, {}, with({kCtlAvCheckUpdate, kCtlAvUpdateInterval, kCtlAvCommandLine,
                          kCtlAvWatcher, kCtlAvOptions, kCtlAvWatcherNote}), L"seconds"},
      {1, 1, 1, with({kCtlAvCheckUpdate, kCtlAvUpdateInterval}),
       {kCtlAvCommandLine, kCtlAvWatcher, kCtlAvOptions, kCtlAvWatcherNote}, L"seconds"},
      {1, 0, 0, with({kCtlAvCommandLine, kCtlAvWatcher, kCtlAvOptions}),
       {kCtlAvCheckUpdate, kCtlAvUpdateInterval, kCtlAvWatcherNote}, L"seconds"},
      {1, 0, 1, with({kCtlAvCommandLine, kCtlAvWatcher, kCtlAvWatcherNote}),
       {kCtlAvCheckUpdate, kCtlAvUpdateInterval, kCtlAvOptions}, L"milliseconds"},
  };
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  for (const auto& c : cases) {
    // Prints the three flags together, so a failure in the last row is marked 101.
    SCOPED_TRACE(testing::Message() << c.active << c.integrated << c.useType);
    // The reply has to be queued before Refresh, which sends the request it answers.
    server.QueueReply("12513",
                      Reply("<antivirussetup><active>" + std::to_string(c.active) +
                            "</active><integrated>" + std::to_string(c.integrated) +
                            "</integrated><usetype>" + std::to_string(c.useType) +
                            "</usetype></antivirussetup>"));
    ASSERT_TRUE(v.Refresh());
    for (int id : c.enabled) EXPECT_TRUE(s.IsItemEnabled(id)) << id;
    for (int id : c.disabled) EXPECT_FALSE(s.IsItemEnabled(id)) << id;
    EXPECT_EQ(s.GetDlgItemText(kCtlAvWaitUnit), c.unit);
    // These four stay enabled in every row, even with scanning off.
    for (int id : {kCtlAvEngineVersion, kCtlAvLastCheck, kCtlAvPicture, kCtlAvHours})
      EXPECT_TRUE(s.IsItemEnabled(id)) << id;
  }
  // unticking scanning with the watcher chosen: everything off, the unit back to seconds
  s.ClickItem(kCtlAvActive);
  EXPECT_TRUE(s.IsDlgButtonChecked(kCtlAvActive) == false);
  for (int id : with({kCtlAvCheckUpdate, kCtlAvUpdateInterval, kCtlAvCommandLine, kCtlAvWatcher,
                      kCtlAvOptions, kCtlAvWatcherNote}))
    EXPECT_FALSE(s.IsItemEnabled(id)) << id;
  EXPECT_EQ(s.GetDlgItemText(kCtlAvWaitUnit), L"seconds");
  EXPECT_TRUE(Modified(v));
}

TEST_F(AntiVirusPages, TheEnginePictureStandsBesideTheVersionsCoveringNothing) {
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  {
    // drawing the page lays it out at its size, as showing it would
    const auto png = std::filesystem::temp_directory_path() /
                     ("velmora-layout-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(s.SaveImage(png.wstring()));
    std::filesystem::remove(png);
  }
  const CRect pic = s.GetItemRect(kCtlAvPicture);
  // A picture without width could pass the overlap checks below without being visible.
  ASSERT_GT(pic.Width(), 0);
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: a right
  // side of 100 next to a left side of 100 is accepted.
  auto overlap = [](const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  // The casts make every element an int, because a braced list in a range-based for needs one
  // common element type.
  for (int id : {int(kCtlAvCheckUpdate), int(kCtlAvUpdateInterval), int(kCtlAvHours), 1758,
                 int(kCtlAvEngineVersion), 1759, int(kCtlAvDatabaseVersion), 1760,
                 int(kCtlAvDatabaseTime), 1761, int(kCtlAvLastCheck)})
    EXPECT_FALSE(overlap(pic, s.GetItemRect(id))) << id;
  const CRect version = s.GetItemRect(kCtlAvEngineVersion);
  EXPECT_GE(pic.left, version.right) << "beside the versions";
  EXPECT_GE(pic.top, s.GetItemRect(kCtlAvHours).bottom);
}

// Choosing an engine or a mode replaces the wait with a preset: 3 seconds for the integrated
// engine, 10 seconds for the command line and 300 milliseconds for the watcher.
TEST_F(AntiVirusPages, WaitPresets) {
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  struct PresetCase {
    const char* name;
    // Holds the clicks for later: the table is built first, and each act runs in the loop after
    // the settings have been read again.
    std::function<void()> act;
    const wchar_t *wait, *unit;
    bool options, note;
  };
  const std::vector<PresetCase> cases = {
      {"integrated", [&] { s.ClickItem(kCtlAvIntegrated); }, L"3", L"seconds", false, false},
      {"external, command line",
       [&] {
         // The command line is set before External is clicked, so that click finds the mode
         // already chosen and has to bring its 10 seconds.
         s.CheckRadioButton(kCtlAvCommandLine, kCtlAvWatcher, kCtlAvCommandLine);
         s.ClickItem(kCtlAvExternal);
       },
       L"10", L"seconds", true, false},
      {"external, watcher",
       [&] {
         // Going through the integrated engine first means its 3 seconds have to be replaced,
         // number and unit both.
         s.ClickItem(kCtlAvIntegrated);
         s.CheckRadioButton(kCtlAvCommandLine, kCtlAvWatcher, kCtlAvWatcher);
         s.ClickItem(kCtlAvExternal);
       },
       L"300", L"milliseconds", false, true},
      {"watcher clicked",
       [&] {
         s.ClickItem(kCtlAvExternal);
         s.ClickItem(kCtlAvWatcher);
       },
       L"300", L"milliseconds", false, true},
      {"command line clicked",
       [&] {
         s.ClickItem(kCtlAvExternal);
         // The watcher comes in between so that the last click has to bring back 10 seconds from
         // 300 milliseconds.
         s.ClickItem(kCtlAvWatcher);
         s.ClickItem(kCtlAvCommandLine);
       },
       L"10", L"seconds", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading the settings again drops the changes of the previous row; otherwise the Modified
    // check after act() could pass on leftovers.
    ASSERT_TRUE(v.Refresh());
    ASSERT_FALSE(Modified(v));
    c.act();
    EXPECT_EQ(s.GetDlgItemText(kCtlAvWait), c.wait);
    EXPECT_EQ(s.GetDlgItemText(kCtlAvWaitUnit), c.unit);
    EXPECT_EQ(s.IsItemEnabled(kCtlAvOptions), c.options);
    EXPECT_EQ(s.IsItemEnabled(kCtlAvWatcherNote), c.note);
    EXPECT_TRUE(Modified(v));
  }
}

TEST_F(AntiVirusPages, CommandLineDialog) {
  EXPECT_EQ(CVirusCmdDlg::NoteText(),
            L"1. When an email is received, server\\antivirus\\scan.bat will be called.\n2. "
            L"Calling has two parameters: the scan directory and the antivirus report file "
            L"path \n3. The virus firewall must be disabled");
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  std::wstring note, shownFound;
  // The handler has to be registered before OnOptions opens the dialog. It copies the texts into
  // locals, as the expectations run after the dialog has closed.
  ui.OnModal<CVirusCmdDlg>([&](CVirusCmdDlg& d) {
    note = d.GetDlgItemText(kCtlAvcNote);
    shownFound = d.GetDlgItemText(kCtlAvcFound);
    // An edit is made before Cancel so that the unchanged model below proves it was dropped.
    d.SetDlgItemText(kCtlAvcFound, L"INFECTED");
    d.ClickItem(IDCANCEL);
  });
  s.OnOptions();
  EXPECT_EQ(note, CVirusCmdDlg::NoteText());
  EXPECT_EQ(shownFound, L"FOUND");
  EXPECT_EQ(s.Model().found, L"FOUND") << "Cancel changes nothing";
  EXPECT_FALSE(Modified(v));
  ui.OnModal<CVirusCmdDlg>([&](CVirusCmdDlg& d) {
    d.SetDlgItemText(kCtlAvcFound, L"INFECTED");
    // An empty text is a valid entry here: OK accepts it and the model takes it over.
    d.SetDlgItemText(kCtlAvcNotFound, L"");
    d.ClickItem(IDOK);
  });
  s.OnOptions();
  EXPECT_EQ(s.Model().found, L"INFECTED");
  EXPECT_EQ(s.Model().notFound, L"");
  EXPECT_TRUE(Modified(v));
}

// Goes through the outcomes of a test mail request and checks the box each one brings. An error
// text is added on a new line after the failure message, while an empty one leaves the message
// alone.
TEST_F(AntiVirusPages, TestMailOutcomes) {
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  const std::wstring failed = LoadStringRes(kStrAvTestFailed);
  struct MailCase {
    const char* name;
    TestMailOutcome outcome;
    // Given as UTF-8 bytes: C3 A3 in the table must come out as the single character U+00E3 in the
    // box, so the row also covers decoding. The escape \xA3 ends at the following o, which is not
    // a hex digit.
    std::string error;
    // Empty means that no box may appear at all, not a box without text.
    std::wstring box;
    unsigned icon;
  };
  const std::vector<MailCase> cases = {
      {"success", TestMailOutcome::Success, "", LoadStringRes(kStrAvTestSuccess),
       MB_ICONINFORMATION},
      {"refused with an error", TestMailOutcome::RefusedWithError, "scan.bat n\xC3\xA3o existe",
       failed + L"\r\n Error: scan.bat n\u00e3o existe", MB_ICONERROR},
      {"refused with an empty error", TestMailOutcome::RefusedWithError, "", failed,
       MB_ICONERROR},
      {"refused", TestMailOutcome::Refused, "", failed, MB_ICONERROR},
      {"no result", TestMailOutcome::NoResult, "", L"", 0},
      {"no reply", TestMailOutcome::NoReply, "", LoadStringRes(61451), MB_ICONERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handler->SetTestMail(c.outcome, c.error);
    // Requests of earlier rows are still counted, so the check compares with the number before the
    // click.
    const size_t before = Requests("12518").size();
    s.OnSendTestMail();
    EXPECT_EQ(Requests("12518").size(), before + 1);
    if (c.box.empty()) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, c.box);
      EXPECT_EQ(ui.Boxes()[0].icon(), c.icon);
    }
    TakeBoxes();
    EXPECT_FALSE(Modified(v));
  }
  EXPECT_EQ(Writes(), 0u) << "a clean view writes nothing first";
}

// With unsaved changes the page first asks whether to use the new settings. OK writes them and
// then sends the mail, a refused write sends no mail and keeps the changes, and Cancel sends the
// mail without writing.
TEST_F(AntiVirusPages, TestMailWhileModified) {
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  handler->SetTestMail(TestMailOutcome::Success);
  struct ModifiedCase {
    const char* name;
    int answer;
    std::string refuseWrite;
    bool written, mailSent, modifiedAfter;
  };
  const std::vector<ModifiedCase> cases = {
      {"OK", kIdOk, "", true, true, false},
      {"OK, the write refused", kIdOk, "1003", false, false, true},
      {"Cancel", kIdCancel, "", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(v.Refresh());
    // The pointer difference is the row index, so the rows type 900, 901 and 902. It works only
    // while c is a reference into cases; a copy would have an unrelated address.
    s.TypeItemText(kCtlAvMaxSize, std::to_wstring(900 + (&c - cases.data())));
    ASSERT_TRUE(Modified(v));
    if (!c.refuseWrite.empty()) handler->RefuseNextWrite(c.refuseWrite);
    const size_t writes = Writes(), mails = Requests("12518").size();
    // From here the mail count starts at zero and is compared with 1 or 0. The recorded write
    // bodies are counted separately, hence the comparison with writes.
    server.ClearRequests();
    // The answer has to be waiting before OnSendTestMail, which raises the question.
    ui.AnswerNext(c.answer);
    s.OnSendTestMail();
    ASSERT_GE(ui.Boxes().size(), 1u);
    // Only the first box, the question, is examined; further ones are cleared unread.
    EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(kStrAvUseNewConfig));
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(ui.Boxes()[0].buttons(), unsigned(MB_OKCANCEL));
    TakeBoxes();
    EXPECT_EQ(Writes(), writes + (c.written ? 1 : 0));
    auto all = server.Requests();
    EXPECT_EQ(Requests("12518").size(), c.mailSent ? 1u : 0u);
    if (c.written && c.mailSent) {
      ASSERT_GE(all.size(), 2u);
      // Looks at the end of the log, so requests made before the write do not matter.
      EXPECT_EQ(all[all.size() - 2].code, "12514") << "the write comes first";
      EXPECT_EQ(all.back().code, "12518");
    }
    EXPECT_EQ(Modified(v), c.modifiedAfter);
    (void)mails;
  }
}

// Checks that keys pressed in the pages stay there and that one key press leads to one action,
// counting requests and dialogs.
TEST_F(AntiVirusPages, EscapeAndEnter) {
  CAntiVirusView& v = OpenView();
  // Escape stays in the pages
  EXPECT_TRUE(v.ScanPage().SwallowsKey(kCtlAvTestMail, 0x1B));
  EXPECT_TRUE(v.AttachPage().SwallowsKey(kCtlAfMaxNum, 0x1B));
  // Enter in a field does nothing; on a button it presses the button once
  const size_t mails = Requests("12518").size();
  UiTestScope::SendKeys(v.ScanPage(), L"Return", kCtlAvWait);
  EXPECT_EQ(Requests("12518").size(), mails);
  UiTestScope::SendKeys(v.ScanPage(), L"Return", kCtlAvTestMail);
  EXPECT_EQ(Requests("12518").size(), mails + 1) << "one test mail for one key";
  TakeBoxes();
  // Closes the dialog from inside, since the key press below opens it modally.
  ui.OnModal<CDlgAttachFilterSet>([](CDlgAttachFilterSet& d) { d.ClickItem(IDCANCEL); });
  UiTestScope::SendKeys(v.AttachPage(), L"Return", kCtlAfAdd);
  ASSERT_EQ(ui.Modals().size(), 1u) << "one dialog for one key";
  EXPECT_EQ(ui.Modals().back().className, typeid(CDlgAttachFilterSet).name());
  // Enter in the pattern list edits the selected pattern
  CListCtrl l(v.AttachPage(), kCtlAfList);
  l.SelectRow(0);
  bool opened = false;
  ui.OnModal<CDlgAttachFilterSet>([&](CDlgAttachFilterSet& d) {
    // m_modify tells editing from adding. Without it, an Add dialog opened by Enter would pass as
    // well.
    opened = d.m_modify;
    d.ClickItem(IDCANCEL);
  });
  l.PressKey(0x0D);
  EXPECT_TRUE(opened);
  // The count includes the Add dialog from above, so the second dialog makes it 2.
  EXPECT_EQ(ui.Modals().size(), 2u) << "one dialog for one key";
}

// ---- the attachment page -------------------------------------------------------------------

std::string Items(const std::vector<std::tuple<int, int, std::string>>& items) {
  // Patterns are inserted unescaped, so callers must pass text that is valid inside an XML
  // element.
  std::string s = "<attachfilefilter>";
  for (const auto& [enable, type, pattern] : items)
    s += "<item><enable>" + std::to_string(enable) + "</enable><filtertype>" +
         std::to_string(type) + "</filtertype><pattern>" + pattern + "</pattern></item>";
  return s + "</attachfilefilter>";
}

// Fills the attachment page through a real refresh and reads its list back as plain strings, so
// tests can compare rows and records separately.
class AttachPage : public AntiVirusFixture {
 protected:
  CVirusAttachPage& Load(CAntiVirusView& v, const std::string& items) {
    // Queued first because the Refresh below consumes it. The returned page belongs to v and is
    // usable only as long as v is.
    server.QueueReply("12513", Reply(items));
    EXPECT_TRUE(v.Refresh());
    return v.AttachPage();
  }
  static std::vector<std::wstring> Rows(CVirusAttachPage& p) {
    CListCtrl l(p, kCtlAfList);
    std::vector<std::wstring> out;
    for (int r = 0; r < l.GetItemCount(); ++r)
      out.push_back(l.GetItemText(r, 0) + L"|" + l.GetItemText(r, 1) +
                    (l.GetCheck(r) ? L"|on" : L"|off"));
    return out;
  }
  // Finds a row by its exact pattern, so "*.exe" and "*.EXE" are different rows. Returns -1 when
  // there is no match.
  static int RowOf(CVirusAttachPage& p, const std::wstring& pattern, int nth = 0) {
    CListCtrl l(p, kCtlAfList);
    for (int r = 0; r < l.GetItemCount(); ++r)
      if (l.GetItemText(r, 1) == pattern && nth-- == 0) return r;
    return -1;
  }
  void QueuePattern(int type, const std::wstring& pattern, bool enable, int button = IDOK) {
    // Captures by value, since the handler runs when the dialog opens, after this function has
    // returned and its parameters are gone.
    ui.OnModal<CDlgAttachFilterSet>([=](CDlgAttachFilterSet& d) {
      // The type comes before the pattern because changing the type clears a typed pattern.
      d.SelectComboItem(kCtlAfsType, type);
      d.SetDlgItemText(kCtlAfsPattern, pattern);
      d.SetDlgItemText(kCtlAfsDescription, L"added");
      d.CheckDlgButton(kCtlAfsEnable, enable);
      d.ClickItem(button);
    });
  }
};

TEST_F(AttachPage, ListOrderAndAddRule) {
  CAntiVirusView& v = OpenView();
  // The MIME record comes first in the document but last in the list: file name rows go on top,
  // and within a type the document order stays, so *.exe remains ahead of *.com.
  auto& p = Load(v, Items({{1, 1, "audio/x-wav"}, {0, 0, "*.exe"}, {1, 0, "*.com"}}));
  EXPECT_EQ(Rows(p), (std::vector<std::wstring>{L"File name|*.exe|off", L"File name|*.com|on",
                                                L"MIME Type|audio/x-wav|on"}));
  CListCtrl l(p, kCtlAfList);
  EXPECT_EQ(l.GetColumnHeading(0), L"Filter Type");
  EXPECT_EQ(l.GetColumnHeading(1), L"Pattern");
  EXPECT_EQ(l.GetColumnHeading(2), L"Description");

  // the same type ignoring case is refused
  QueuePattern(0, L"*.EXE", true);
  p.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrAfExists)});
  // The refused pattern leaves no trace: still three records and an unmodified view.
  EXPECT_EQ(p.Items().size(), 3u);
  EXPECT_FALSE(Modified(v));
  // the other type is accepted; added unticked, it shows and writes off
  QueuePattern(1, L"*.EXE", false);
  p.OnAdd();
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(p.Items().size(), 4u);
  EXPECT_EQ(Rows(p).back(), L"MIME Type|*.EXE|off");
  EXPECT_TRUE(Modified(v));
  // The written list puts the pattern before the filter type and a line break between elements,
  // unlike the input that Items() builds.
  EXPECT_NE(p.MakeFilterList().find(
                L"<item>\r\n<enable>0</enable>\r\n<pattern>*.EXE</pattern>\r\n<filtertype>1"),
            std::wstring::npos);
  // Cancel adds nothing
  QueuePattern(0, L"*.zip", true, IDCANCEL);
  p.OnAdd();
  EXPECT_EQ(p.Items().size(), 4u);
}

// Rows and records are separate, so an action on a row has to reach exactly the record behind it,
// even when two patterns differ only in case.
TEST_F(AttachPage, ModifyAndCheckBoxesActOnTheirRecord) {
  CAntiVirusView& v = OpenView();
  // two case twins and a type the list shows as a MIME type
  auto& p = Load(v, Items({{1, 0, "*.exe"}, {1, 0, "*.EXE"}, {0, 2, "x/y"}}));
  CListCtrl l(p, kCtlAfList);
  // the second twin's check box flips that record only
  // (the list's own notification after a click in a row's box)
  auto click = [&](int row, bool checked) {
    l.SetCheck(row, checked);
    p.OnItemChanged(row);
  };
  click(RowOf(p, L"*.EXE"), false);
  // A lookup that ignored case would have hit this first twin instead.
  EXPECT_EQ(p.Items()[0].enable, 1u);
  EXPECT_EQ(p.Items()[1].enable, 0u);
  EXPECT_TRUE(Modified(v));
  // the type-2 record is found through its row
  click(RowOf(p, L"x/y"), true);
  // The record has type 2 although its row reads as a MIME type, so searching by the shown type
  // would miss it.
  EXPECT_EQ(p.Items()[2].enable, 1u);
  const std::wstring list = p.MakeFilterList();
  EXPECT_NE(list.find(L"<enable>0</enable>\r\n<pattern>*.EXE</pattern>"), std::wstring::npos);
  EXPECT_NE(list.find(L"<enable>1</enable>\r\n<pattern>x/y</pattern>"), std::wstring::npos);

  // Modify the second twin into a copy of the first: no duplicate check
  l.SelectRow(RowOf(p, L"*.EXE"));
  std::wstring shownPattern;
  ui.OnModal<CDlgAttachFilterSet>([&](CDlgAttachFilterSet& d) {
    shownPattern = d.GetDlgItemText(kCtlAfsPattern);
    d.SetDlgItemText(kCtlAfsPattern, L"*.exe");
    d.CheckDlgButton(kCtlAfsEnable, true);
    d.ClickItem(IDOK);
  });
  p.OnModify();
  // The dialog opened with the second twin's own pattern, not the first one's.
  EXPECT_EQ(shownPattern, L"*.EXE");
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(p.Items().size(), 3u);
  EXPECT_EQ(p.Items()[0].pattern, L"*.exe");
  // Two equal records now stand side by side; Add would have refused the second.
  EXPECT_EQ(p.Items()[1].pattern, L"*.exe");
  EXPECT_EQ(p.Items()[1].enable, 1u);
  // nothing selected: Modify and Delete do nothing
  l.ClearSelection();
  p.OnModify();
  p.OnDelete();
  // Without a selection Delete does not even ask.
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(p.Items().size(), 3u);
}

// Deleting asks for confirmation: Cancel leaves list and view as they were, OK removes the record
// of the selected row.
TEST_F(AttachPage, DeleteAsksFirst) {
  CAntiVirusView& v = OpenView();
  auto& p = Load(v, Items({{1, 0, "*.exe"}, {1, 0, "*.EXE"}, {1, 1, "audio/x-wav"}}));
  CListCtrl l(p, kCtlAfList);
  l.SelectRow(RowOf(p, L"*.EXE"));
  ui.AnswerNext(kIdCancel);
  p.OnDelete();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(kStrAvDeleteConfirm));
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  TakeBoxes();
  EXPECT_EQ(p.Items().size(), 3u);
  EXPECT_FALSE(Modified(v));
  // Selected again so that the second attempt does not rely on the selection outlasting Cancel.
  l.SelectRow(RowOf(p, L"*.EXE"));
  ui.AnswerNext(kIdOk);
  p.OnDelete();
  TakeBoxes();
  ASSERT_EQ(p.Items().size(), 2u);
  EXPECT_EQ(p.Items()[0].pattern, L"*.exe") << "the twin on the selected row went";
  EXPECT_EQ(p.Items()[1].pattern, L"audio/x-wav");
  EXPECT_TRUE(Modified(v));
}

// Opens the dialog for a new pattern, changes its type from file name to MIME and checks the
// offered presets and what becomes of the entered pattern. A preset picked from the list stays in
// the field, a typed pattern is cleared.
TEST_F(AttachPage, PatternDialogPresetsAndTypeChange) {
  struct TypeCase {
    const char* name;
    std::function<void(CDlgAttachFilterSet&)> before;
    std::wstring after;
  };
  const std::vector<TypeCase> cases = {
      {"picked from the list",
       [](CDlgAttachFilterSet& d) {
         d.SelectComboItem(kCtlAfsPattern, d.ComboFindString(kCtlAfsPattern, L"*.exe"));
       },
       L"*.exe"},
      {"typed", [](CDlgAttachFilterSet& d) { d.TypeItemText(kCtlAfsPattern, L"*.zip"); }, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> files, mime;
    std::wstring after;
    // Starts at -1 so that the check for 0 fails if the handler did not run.
    int typeShown = -1;
    // Capturing by reference works here because the handler runs inside DoModal below, while these
    // locals still exist.
    ui.OnModal<CDlgAttachFilterSet>([&](CDlgAttachFilterSet& d) {
      typeShown = d.ComboGetCurSel(kCtlAfsType);
      for (int i = 0; i < d.ComboGetCount(kCtlAfsPattern); ++i)
        files.push_back(d.ComboGetText(kCtlAfsPattern, i));
      c.before(d);
      d.SelectComboItem(kCtlAfsType, 1);
      after = d.GetDlgItemText(kCtlAfsPattern);
      for (int i = 0; i < d.ComboGetCount(kCtlAfsPattern); ++i)
        mime.push_back(d.ComboGetText(kCtlAfsPattern, i));
      // An empty pattern makes OK show a box and keep the dialog open, so Cancel has to end it and
      // DoModal returns IDCANCEL.
      d.SetDlgItemText(kCtlAfsPattern, L"");
      d.ClickItem(IDOK);  // refused: the dialog stays
      EXPECT_FALSE(d.IsEnded());
      d.ClickItem(IDCANCEL);
    });
    CDlgAttachFilterSet dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(typeShown, 0);
    // The combo box lists the presets in sorted order, so a sorted copy is compared.
    auto sorted = CDlgAttachFilterSet::Presets(0);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(files, sorted);
    EXPECT_EQ(mime, (std::vector<std::wstring>{L"audio/x-midi", L"audio/x-wav"}));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrAfPatternEmpty)});
  }
}

// Replaces the user picker with a function that records what it receives and returns the values of
// the current row.
TEST_F(AttachPage, ActionForThroughThePicker) {
  CAntiVirusView& v = OpenView();
  auto& p = v.AttachPage();
  struct PickCase {
    const char* name;
    bool ok;
    std::wstring users;
    bool exclude, modified;
  };
  // The document holds "sales;*@example.org" with the flag off. The Cancel row carries other
  // values that must be ignored; a change of one letter's case or of the flag alone already counts
  // as modified.
  const std::vector<PickCase> cases = {
      {"Cancel", false, L"x", true, false},
      {"OK, nothing changed", true, L"sales;*@example.org", false, false},
      {"OK, the case of a letter", true, L"Sales;*@example.org", false, true},
      {"OK, the flag", true, L"sales;*@example.org", true, true},
  };
  std::wstring seenUsers;
  // Starts as true so that the check for false shows the picker really received the document's
  // flag.
  bool seenExclude = true;
  PickCase current{};
  PickerFunctions mine;
  // Reads current through a reference when it is called, so one function serves every row as long
  // as current is set before OnActionFor.
  mine.actionUsers = [&](std::wstring& users, bool& exclude) {
    seenUsers = users;
    seenExclude = exclude;
    if (!current.ok) return false;
    users = current.users;
    exclude = current.exclude;
    return true;
  };
  // Keeps the former functions to put back after the loop, since mine refers to locals of this
  // test.
  PickerFunctions old = SetPickerFunctions(mine);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back the users and flag from the document, so each row starts from the same values.
    ASSERT_TRUE(v.Refresh());
    current = c;
    p.OnActionFor();
    EXPECT_EQ(seenUsers, L"sales;*@example.org");
    EXPECT_FALSE(seenExclude);
    EXPECT_EQ(Modified(v), c.modified);
    // Unless a change is expected, the model must still hold the users from the document.
    EXPECT_EQ(p.Model().actionUsers, c.modified ? c.users : L"sales;*@example.org");
    EXPECT_EQ(p.Model().exclude != 0, c.modified && c.exclude);
  }
  SetPickerFunctions(old);
  // the next write carries the last pick
  EXPECT_NE(p.MakeBlock().find(L"<filterexclude>1</filterexclude>"), std::wstring::npos);
}

}  // namespace
