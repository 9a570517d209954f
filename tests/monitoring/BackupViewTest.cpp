// The backup view against the stand-in's stored settings: reading both pages, writing them back
// byte for byte, the checks before a write, which edits mark the view, the page actions and
// the way to the folder settings.
#include "admin/shell/Pickers.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/SystemIds.h"
#include "tests/monitoring/BackupFixture.h"

namespace {

// The starting archive settings of these tests: archiving on, into mailboxes, with local and
// outgoing ticked, incoming and relayed unticked, and cleanup on at 6. The tests lean on these
// values, since a click on a box toggles whatever was read: the first click on cleanup turns it
// off. Tag order and line ends matter too, because a write is compared with this exact text.
const std::string kMail =
    "<mailbackup>\r\n<enable>1</enable>\r\n<local>1</local>\r\n<incoming>0</incoming>\r\n"
    "<outgoing>1</outgoing>\r\n<relayed>0</relayed>\r\n<archiveto>0</archiveto>\r\n"
    "<chgsubject>1</chgsubject>\r\n<localto>l@b.com</localto>\r\n<incomingto></incomingto>\r\n"
    "<outgoingto>o@b.com</outgoingto>\r\n<relayedto>r&amp;x@b.com</relayedto>\r\n"
    "<savebyuser>1</savebyuser>\r\n<autoclean>1</autoclean>\r\n<cleandays>6</cleandays>\r\n"
    "<notfilter>0</notfilter>\r\n<actionusers>*@b.com</actionusers>\r\n<exclude>1</exclude>\r\n"
    "</mailbackup>\r\n";
// Automatic backup is on, type 1, every 3, at hour 5, with cleanup off. The last time holds
// escaped markup so that a write which forgot to escape it again would differ from this text.
const std::string kData =
    "<databackup>\r\n<enable>1</enable>\r\n<type>1</type>\r\n<interval>3</interval>\r\n"
    "<attime>5:00</attime>\r\n<lasttime>1&lt;x&gt;&amp;</lasttime>\r\n<autoclean>0</autoclean>\r\n"
    "<cleandays>30</cleandays>\r\n</databackup>\r\n";
// What 11513 adds to the stored data block, never written back.
const std::string kDataShown =
    "<backuppath>/var/bak</backuppath>\r\n<filelist>a.zip:1700000000;;b.zip</filelist>\r\n";

class BackupViewTest : public BackupFixture {
 protected:
  CSystemBackupView& Shown(int adminType = 1, bool older = false) {
    {
      // The lock covers only the change to the model. The block ends before the frame opens, so
      // the mutex is not held while the view loads.
      std::lock_guard<std::mutex> lock(model.mutex);
      model.mailBlock = kMail;
      // The closing tag with its CR LF is 15 characters (13 + 2). Cutting it off lets the two
      // read-only elements go inside the block before the tag is put back, so the 15 must follow
      // any change to the end of kData.
      model.dataBlock = kData.substr(0, kData.size() - 15) + kDataShown + "</databackup>\r\n";
      model.olderTags = older;
    }
    CChildFrame& f = OpenFrame(adminType);
    frame = &f;
    f.ShowNode(kNodeBackup);
    return BackupView(f);
  }
  // Apply and Reset are expected to be enabled and disabled together. The check sits in the
  // helper, so a test that asks for the modified state also fails when the two buttons disagree.
  static bool Modified(CSystemBackupView& v) {
    EXPECT_EQ(v.IsItemEnabled(kCtlApply), v.IsItemEnabled(kCtlReset));
    return v.IsItemEnabled(kCtlApply);
  }
  // Takes column 0 of the list, the file name, in row order.
  static std::vector<std::wstring> FileRows(CBackupDataDlg& d) {
    std::vector<std::wstring> out;
    for (int r = 0; r < d.Files().GetItemCount(); ++r) out.push_back(d.Files().GetItemText(r, 0));
    return out;
  }
  // Set by Shown and null until then. It is for tests that need the frame itself, to ask which
  // node is current or to reach another view.
  CChildFrame* frame = nullptr;
};

// Runs once per tag style. The model text stays the same and only olderTags changes, so both
// passes must show the same controls and end in the same written block.
TEST_F(BackupViewTest, ReplyToControlsToBlockByteForByte) {
  for (bool older : {false, true}) {
    CSystemBackupView& v = Shown(1, older);
    CBackupMailDlg& m = v.MailPage();
    CBackupDataDlg& d = v.DataPage();
    EXPECT_FALSE(Modified(v)) << older;
    EXPECT_TRUE(m.IsDlgButtonChecked(kCtlArcEnable));
    EXPECT_TRUE(m.IsDlgButtonChecked(kCtlArcToMailbox));
    EXPECT_EQ(m.GetDlgItemText(kCtlArcRelayedTo), L"r&x@b.com");
    EXPECT_EQ(m.GetDlgItemText(kCtlArcCleanMonths), L"6");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlBakTypeAll));
    EXPECT_EQ(d.ComboGetCurSel(kCtlBakHour), 5);
    EXPECT_EQ(d.GetDlgItemText(kCtlBakFolder), L"/var/bak");
    // The list text is "a.zip:1700000000;;b.zip": the part after the colon is not in the name
    // column, and the empty entry between the two semicolons gives no row.
    EXPECT_EQ(FileRows(d), (std::vector<std::wstring>{L"a.zip", L"b.zip"}));
    // Cleanup is 0 and automatic backup is 1 in kData, so the days are disabled while the interval
    // is enabled.
    EXPECT_FALSE(d.IsItemEnabled(kCtlBakCleanDays));
    EXPECT_TRUE(d.IsItemEnabled(kCtlBakInterval));
    ASSERT_TRUE(v.Apply());
    auto writes = Bodies("11514");
    ASSERT_EQ(writes.size(), 1u);
    // The expected text is built without kDataShown, so the folder and the file list appearing in
    // the write would fail here.
    EXPECT_EQ(writes[0], "<backup>\r\n" + kMail + kData + "</backup>\r\n")
        << "older tags read, the short names written, the last time escaped";
    EXPECT_TRUE(ui.Boxes().empty());
  }
}

// Tells three results of a read apart: it failed, it succeeded with nothing to show, or it
// succeeded and filled the pages. Only a failed read may leave the view modified.
TEST_F(BackupViewTest, RefreshOutcomes) {
  CSystemBackupView& v = Shown();
  CBackupMailDlg& m = v.MailPage();
  m.ClickItem(kCtlArcPrefix);
  ASSERT_TRUE(Modified(v));
  const std::string head = "<protocol>\r\n<result>success</result>\r\n";
  struct Case {
    const char* name;
    std::string reply;
    // ok is what Refresh returns. pagesRead says whether the reply reached the controls, and
    // modifiedAfter whether Apply and Reset stay enabled. The second case from the end has ok
    // without pagesRead: the view counts as unmodified although no control changed.
    bool ok, pagesRead, modifiedAfter;
  } cases[] = {
      {"refused", StandInRefusalReply("2001"), false, false, true},
      {"no reply", "", false, false, true},
      {"success without backup", head + "</protocol>\r\n", true, false, false},
      {"no result",
       "<protocol>\r\n<backup>\r\n<mailbackup><chgsubject>0</chgsubject></mailbackup>\r\n"
       "</backup>\r\n</protocol>\r\n",
       true, true, false},
  };
  for (auto& c : cases) {
    // The box is ticked before each read, and the one reply with a backup block carries chgsubject
    // 0. An unticked box afterwards therefore proves that the page was filled from the reply.
    m.CheckDlgButton(kCtlArcPrefix, true);
    v.EnableItem(kCtlApply, true);
    v.EnableItem(kCtlReset, true);
    StandInReply r(c.reply);
    if (c.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("11513", r);
    EXPECT_EQ(v.Refresh(), c.ok) << c.name;
    EXPECT_EQ(m.IsDlgButtonChecked(kCtlArcPrefix), !c.pagesRead) << c.name;
    EXPECT_EQ(Modified(v), c.modifiedAfter) << c.name;
    EXPECT_EQ(TakeBoxes().size(), c.ok ? 0u : 1u) << c.name;
    ui.ClearBoxes();
  }
  // Reset reads again
  server.ClearRequests();
  // The last case left the view unmodified and Reset disabled, so the button is enabled by hand
  // before the click.
  v.EnableItem(kCtlReset, true);
  v.ClickItem(kCtlReset);
  EXPECT_EQ(Requests("11513").size(), 1u);
}

// Runs through the controls one by one. Actions such as update, restore and delete must not mark
// the view, while a change to a setting must.
TEST_F(BackupViewTest, WhichControlsMarkTheView) {
  CSystemBackupView& v = Shown();
  CBackupMailDlg& m = v.MailPage();
  CBackupDataDlg& d = v.DataPage();
  ASSERT_FALSE(Modified(v));
  // This picker answers as if cancelled, so the click on the users button changes nothing and must
  // not mark the view. The previous functions are returned here and put back at the end.
  PickerFunctions old = SetPickerFunctions({[](std::wstring&, bool&) { return false; }});
  server.QueueReply("11510", StandInSuccessReply());
  server.QueueReply("11517", StandInSuccessReply());
  // The order of the steps matters, because each one acts on the state the earlier ones left. The
  // months can be edited only for a folder archive with cleanup on, so the folder is chosen first
  // and cleanup clicked twice, off and on again. Automatic backup is clicked twice for the same
  // reason before the interval is typed. The archiving switch comes last on its page because
  // turning it off affects the enabling of other controls.
  struct Step {
    CWnd* page;
    int control;
    bool type;  // an edit: text typed
    bool marks;
  } steps[] = {
      {&m, kCtlArcUpdate, false, false},    {&m, kCtlArcActionFor, false, false},
      {&d, kCtlBakBackup, false, false},    {&d, kCtlBakRestore, false, false},
      {&d, kCtlBakDelete, false, false},    {&m, kCtlArcLocal, false, true},
      {&m, kCtlArcIncoming, false, true},   {&m, kCtlArcOutgoing, false, true},
      {&m, kCtlArcRelayed, false, true},    {&m, kCtlArcNotFilter, false, true},
      {&m, kCtlArcToFolder, false, true},   {&m, kCtlArcByUser, false, true},
      {&m, kCtlArcAutoClean, false, true},  {&m, kCtlArcAutoClean, false, true},
      {&m, kCtlArcCleanMonths, true, true}, {&m, kCtlArcToMailbox, false, true},
      {&m, kCtlArcPrefix, false, true},     {&m, kCtlArcLocalTo, true, true},
      {&m, kCtlArcIncomingTo, true, true},  {&m, kCtlArcOutgoingTo, true, true},
      {&m, kCtlArcRelayedTo, true, true},   {&m, kCtlArcEnable, false, true},
      {&d, kCtlBakTypeConfig, false, true}, {&d, kCtlBakTypeAll, false, true},
      {&d, kCtlBakAuto, false, true},       {&d, kCtlBakAuto, false, true},
      {&d, kCtlBakAutoClean, false, true},  {&d, kCtlBakInterval, true, true},
      {&d, kCtlBakCleanDays, true, true},
  };
  for (const auto& s : steps) {
    // Both buttons are cleared before each step. Without this, one marking step would make all
    // later ones look as if they marked the view.
    v.EnableItem(kCtlApply, false);
    v.EnableItem(kCtlReset, false);
    if (s.type)
      s.page->TypeItemText(s.control, L"7");
    else
      s.page->ClickItem(s.control);
    EXPECT_EQ(Modified(v), s.marks) << s.control;
    // Some steps raise message boxes, such as delete with no file selected. They are not the
    // subject here and are dropped.
    ui.ClearBoxes();
  }
  v.EnableItem(kCtlApply, false);
  v.EnableItem(kCtlReset, false);
  // The hour list is neither clicked nor typed into, so it stands outside the table.
  d.SelectComboItem(kCtlBakHour, 9);
  EXPECT_TRUE(Modified(v)) << "the hour list";
  SetPickerFunctions(old);
}

// Covers which check stops a write, in what order the checks run, and where the user is taken. A
// ticked category needs a valid address when archiving goes to mailboxes, and automatic backup
// needs a nonzero interval.
TEST_F(BackupViewTest, ChecksBeforeTheWrite) {
  CSystemBackupView& v = Shown();
  CBackupMailDlg& m = v.MailPage();
  CBackupDataDlg& d = v.DataPage();
  struct Case {
    const char* name;
    std::function<void()> edit;
    // A message of 0 means that the write is expected to go out. Page 0 is archiving and page 1 is
    // data backup. A focus of 0 means that the focus is not checked for that case.
    int message, page, focus;
  } cases[] = {
      {"no category, empty interval: archiving first",
       [&] {
         // Local and outgoing are the only categories ticked in kMail, so unticking them leaves
         // none. The interval is emptied as well, giving both pages an error, and the archiving
         // one has to be the one reported.
         for (int id : {kCtlArcLocal, kCtlArcOutgoing}) m.CheckDlgButton(id, false);
         d.SetDlgItemText(kCtlBakInterval, L"");
       },
       kStrNoCategory, 0, 0},
      {"local empty", [&] { m.SetDlgItemText(kCtlArcLocalTo, L""); }, kStrBadArchiveMailbox, 0,
       kCtlArcLocalTo},
      {"outgoing invalid", [&] { m.SetDlgItemText(kCtlArcOutgoingTo, L"nobody"); },
       kStrBadArchiveMailbox, 0, kCtlArcOutgoingTo},
      {"relayed ticked, invalid",
       [&] {
         // Relayed is unticked in kMail and has to be ticked for its address to count. An unticked
         // category is not checked: the incoming address is empty in kMail, and that block is
         // still written.
         m.CheckDlgButton(kCtlArcRelayed, true);
         m.SetDlgItemText(kCtlArcRelayedTo, L"r@");
       },
       kStrBadArchiveMailbox, 0, kCtlArcRelayedTo},
      {"folder: empty addresses pass, empty interval stops",
       [&] {
         m.CheckRadioButton(kCtlArcToMailbox, kCtlArcToFolder, kCtlArcToFolder);
         m.SetDlgItemText(kCtlArcLocalTo, L"");
         // With the address check out of the way, the empty interval shows that the checks went on
         // to the second page.
         d.SetDlgItemText(kCtlBakInterval, L"");
       },
       kStrNoFrequency, 1, 0},
      {"interval 0", [&] { d.SetDlgItemText(kCtlBakInterval, L"0"); }, kStrNoFrequency, 1, 0},
      {"interval 00", [&] { d.SetDlgItemText(kCtlBakInterval, L"00"); }, kStrNoFrequency, 1, 0},
      {"archiving off, no category: interval still checked",
       [&] {
         // Turning archiving off skips the category and address checks, but automatic backup is
         // still on and keeps its own check.
         m.CheckDlgButton(kCtlArcEnable, false);
         for (int id : {kCtlArcLocal, kCtlArcOutgoing}) m.CheckDlgButton(id, false);
         d.SetDlgItemText(kCtlBakInterval, L"");
       },
       kStrNoFrequency, 1, 0},
      {"archiving off, auto backup off: sent",
       [&] {
         m.CheckDlgButton(kCtlArcEnable, false);
         m.SetDlgItemText(kCtlArcLocalTo, L"");
         // With both switches off no check is left, so an empty address and an empty interval are
         // sent as they stand.
         d.CheckDlgButton(kCtlBakAuto, false);
         d.SetDlgItemText(kCtlBakInterval, L"");
       },
       0, 0, 0},
  };
  for (auto& c : cases) {
    server.ClearRequests();
    // Reads the stored settings again, so the edits of one case do not reach the next.
    ASSERT_TRUE(v.Refresh()) << c.name;
    // Puts the page without the expected error in front, so the tab checked below shows that Apply
    // itself switched to the page at fault. The cast gives both branches of the conditional the
    // common base type, which it needs to compile.
    v.SelectPage(c.page == 0 ? static_cast<CSettingsPage*>(&d) : &m);  // the other page in front
    c.edit();
    v.EnableItem(kCtlApply, true);
    EXPECT_EQ(v.Apply(), c.message == 0) << c.name;
    if (c.message) {
      // the view's checks show their text (no string id is recorded)
      EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(c.message)}) << c.name;
      EXPECT_EQ(ui.Boxes().size(), 0u);
      EXPECT_EQ(v.SelectedTab(), c.page) << c.name;
      if (c.focus) {
        EXPECT_EQ(m.GetFocusItem(), c.focus) << c.name;
      }
      EXPECT_TRUE(Requests("11514").empty()) << c.name;
      // A write stopped by a check leaves the edits unsaved, so Apply has to stay available.
      EXPECT_TRUE(v.IsItemEnabled(kCtlApply));
    } else {
      ASSERT_EQ(Bodies("11514").size(), 1u) << c.name;
      EXPECT_NE(Bodies("11514")[0].find("<localto></localto>"), std::string::npos);
      EXPECT_NE(Bodies("11514")[0].find("<interval></interval>"), std::string::npos);
      EXPECT_FALSE(Modified(v));
    }
  }
  // a refused write keeps what was entered and the view modified
  {
    // Only the result of writes is changed, so the Refresh that follows still succeeds and the
    // failure belongs to Apply.
    std::lock_guard<std::mutex> lock(model.mutex);
    model.backupWriteResult = "2001";
  }
  ASSERT_TRUE(v.Refresh());
  d.ClickItem(kCtlBakTypeConfig);
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_TRUE(Modified(v));
}

// A stored time that the list cannot show must survive a write in which the user did not touch it.
TEST_F(BackupViewTest, HourOutsideTheList) {
  CSystemBackupView& v = Shown();
  server.QueueReply("11513", BackupStandIn::BackupReply(
                                 "", "<databackup><attime>30:00</attime></databackup>\r\n"));
  ASSERT_TRUE(v.Refresh());
  // For 30:00 there is no entry, so nothing is selected. A write that took its time from the
  // selection alone would lose the value, which is why the stored text is expected back.
  EXPECT_EQ(v.DataPage().ComboGetCurSel(kCtlBakHour), -1);
  ASSERT_TRUE(v.Apply());
  EXPECT_NE(Bodies("11514")[0].find("<attime>30:00</attime>"), std::string::npos);
  // Once an hour is chosen it replaces the stored text. Entry 2 is written as 2:00, without a
  // leading zero.
  v.DataPage().SelectComboItem(kCtlBakHour, 2);
  ASSERT_TRUE(v.Apply());
  EXPECT_NE(Bodies("11514")[1].find("<attime>2:00</attime>"), std::string::npos);
}

// The button sends the type that is ticked on the page right away, whether or not it was applied,
// and the reply may bring a new file list.
TEST_F(BackupViewTest, BackupNow) {
  CSystemBackupView& v = Shown();
  CBackupDataDlg& d = v.DataPage();
  // The rows carry over from case to case, so the order counts. A success without a file list
  // keeps the two names from the reply before it, while an empty list element clears them. A box
  // of 0 means that a reply without a result raises no message.
  struct Case {
    std::string reply;
    int box;
    std::vector<std::wstring> rows;
  } cases[] = {
      {StandInSuccessReply("<filelist>n.zip:1700000000;m.zip</filelist>\r\n"), kStrBackupDone,
       {L"n.zip", L"m.zip"}},
      {StandInSuccessReply(), kStrBackupDone, {L"n.zip", L"m.zip"}},
      {StandInSuccessReply("<filelist></filelist>\r\n"), kStrBackupDone, {}},
      {StandInRefusalReply("2001"), kStrBackupFailed, {}},
      {"<protocol>\r\n</protocol>\r\n", 0, {}},
      {"", kStrNoResponse, {}},
  };
  // the type shown, not applied
  d.ClickItem(kCtlBakTypeConfig);
  // The click on the type marked the view. Clearing that here lets the last check show that the
  // backups themselves did not mark it.
  v.EnableItem(kCtlApply, false);
  v.EnableItem(kCtlReset, false);
  for (auto& c : cases) {
    StandInReply r(c.reply);
    if (c.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("11510", r);
    d.ClickItem(kCtlBakBackup);
    EXPECT_EQ(TakeBoxIds(), c.box ? std::vector<int>{c.box} : std::vector<int>{}) << c.reply;
    EXPECT_EQ(FileRows(d), c.rows) << c.reply;
  }
  // The stored type is 1, so a 0 in the request shows that the value came from the control.
  for (const auto& b : Bodies("11510")) EXPECT_EQ(b, "<type>0</type>\r\n");
  EXPECT_FALSE(Modified(v));
}

TEST_F(BackupViewTest, RestoreAndDelete) {
  CSystemBackupView& v = Shown();
  CBackupDataDlg& d = v.DataPage();
  ASSERT_EQ(d.Files().GetItemCount(), 2);
  // nothing selected, or a row without a name
  d.ClickItem(kCtlBakRestore);
  d.ClickItem(kCtlBakDelete);
  // A selected row is not enough: without a name there is no file to send, and the same message
  // appears as for no selection.
  d.Files().InsertItem(2, L"");
  d.Files().SelectRow(2);
  d.ClickItem(kCtlBakDelete);
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrSelectBackupFile, kStrSelectBackupFile,
                                            kStrSelectBackupFile}));
  EXPECT_TRUE(Requests("11511").empty());
  EXPECT_TRUE(Requests("11512").empty());
  d.Files().DeleteItem(2);
  // Both actions send the name of the selected file and differ in the request code. The successful
  // delete comes last because it is the one case that removes a row, and the others count on two
  // rows.
  struct Case {
    int button;
    const char* code;
    std::string reply;
    int box;
    size_t rowsAfter;
  } cases[] = {
      {kCtlBakRestore, "11512", StandInSuccessReply(), kStrRestoreDone, 2},
      {kCtlBakRestore, "11512", StandInRefusalReply("2001"), kStrRestoreFailed, 2},
      {kCtlBakRestore, "11512", "<protocol>\r\n</protocol>\r\n", 0, 2},
      {kCtlBakDelete, "11511", StandInRefusalReply("2001"), kStrDeleteFailed, 2},
      {kCtlBakDelete, "11511", "", kStrNoResponse, 2},
      {kCtlBakDelete, "11511", StandInSuccessReply(), kStrDeleteDone, 1},
  };
  for (auto& c : cases) {
    server.ClearRequests();
    // Selects b.zip afresh, so each case sends the same name whatever selection the previous one
    // left.
    d.Files().ClearSelection();
    d.Files().SelectRow(1);
    StandInReply r(c.reply);
    if (c.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply(c.code, r);
    d.ClickItem(c.button);
    EXPECT_EQ(TakeBoxIds(), c.box ? std::vector<int>{c.box} : std::vector<int>{}) << c.code;
    EXPECT_EQ(Bodies(c.code), std::vector<std::string>{"<filename>b.zip</filename>\r\n"});
    EXPECT_EQ(size_t(d.Files().GetItemCount()), c.rowsAfter) << c.code;
  }
  EXPECT_EQ(FileRows(d), std::vector<std::wstring>{L"a.zip"});
  // Deleting takes the row out of the list control only. The text in the settings keeps naming
  // b.zip until the next read.
  EXPECT_EQ(d.Settings().fileList, L"a.zip:1700000000;;b.zip") << "the list text stays";
}

TEST_F(BackupViewTest, ActionForAndUpdate) {
  CSystemBackupView& v = Shown();
  CBackupMailDlg& m = v.MailPage();
  // The picks build on each other, starting from *@b.com with exclude on. The first is cancelled,
  // so its values must not be taken over. The last differs from the third in the exclude flag
  // alone, which is enough to mark the view.
  struct Pick {
    bool ok;
    std::wstring users;
    bool exclude;
    bool marks;
  } picks[] = {{false, L"x@b.com", false, false},
               {true, L"*@b.com", true, false},  // OK without a change
               {true, L"*@B.com", true, true},   // compared exactly
               {true, L"*@B.com", false, true}};
  for (const auto& p : picks) {
    std::wstring seenUsers;
    bool seenExclude = false;
    // The picker receives the current values by reference and writes the new ones back through
    // them. It captures locals of this loop, so the old functions are restored right after the
    // click, before those locals go away.
    PickerFunctions old = SetPickerFunctions({[&](std::wstring& users, bool& exclude) {
      seenUsers = users;
      seenExclude = exclude;
      if (!p.ok) return false;
      users = p.users;
      exclude = p.exclude;
      return true;
    }});
    const std::wstring before = m.Settings().actionUsers;
    v.EnableItem(kCtlApply, false);
    v.EnableItem(kCtlReset, false);
    m.ClickItem(kCtlArcActionFor);
    SetPickerFunctions(old);
    EXPECT_EQ(seenUsers, before);
    EXPECT_EQ(Modified(v), p.marks) << p.users;
    if (p.ok) {
      EXPECT_EQ(m.Settings().actionUsers, p.users);
    } else {
      EXPECT_EQ(m.Settings().actionUsers, before);
    }
  }
  ASSERT_TRUE(v.Apply());
  // The write carries the last accepted pick: the capital B and exclude as 0.
  EXPECT_NE(Bodies("11514")[0].find("<actionusers>*@B.com</actionusers>\r\n<exclude>0</exclude>"),
            std::string::npos);

  struct Update {
    std::string reply;
    int box;
  } updates[] = {{StandInSuccessReply(), kStrIndexUpdated},
                 {StandInRefusalReply("2001"), kStrIndexFailed},
                 {"<protocol>\r\n</protocol>\r\n", 0},
                 {"", kStrNoResponse}};
  for (auto& u : updates) {
    StandInReply r(u.reply);
    if (u.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("11517", r);
    m.ClickItem(kCtlArcUpdate);
    EXPECT_EQ(TakeBoxIds(), u.box ? std::vector<int>{u.box} : std::vector<int>{}) << u.reply;
  }
  // Four requests with an empty body: the update sends no parameters, and the request that got no
  // reply is recorded as well.
  EXPECT_EQ(Bodies("11517"), std::vector<std::string>(4, ""));
}

// The button leaves the view for another node, so unsaved edits raise the save question first. The
// answer decides whether the move happens.
TEST_F(BackupViewTest, ChangeLeadsToTheStoreDirectoryTab) {
  CSystemBackupView& v = Shown();
  ASSERT_TRUE(v.MailPage().IsItemVisible(kCtlArcChange));
  ASSERT_TRUE(v.DataPage().IsItemVisible(kCtlBakChange));
  // an edit, then Change: the save question, answered Cancel, keeps everything
  v.MailPage().ClickItem(kCtlArcPrefix);
  // The answer is set before the click because the question is raised and answered while the click
  // is being handled.
  ui.AnswerNext(IDCANCEL);
  v.DataPage().ClickItem(kCtlBakChange);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{61249});
  EXPECT_EQ(frame->CurrentNode(), kNodeBackup);
  auto* options = dynamic_cast<CSettingsTabView*>(frame->GetNodeView(kNodeSystemOptions));
  ASSERT_NE(options, nullptr);
  // After Cancel the options view must not have been moved to the other tab behind the user's
  // back.
  EXPECT_EQ(options->SelectedTab(), 0);
  EXPECT_TRUE(Modified(v));
  // No: the options view at "Store Directory" (the archiving page's button, enabled for a
  // folder archive)
  v.MailPage().ClickItem(kCtlArcToFolder);
  server.QueueReply("11813", StandInSuccessReply());
  ui.AnswerNext(IDNO);
  v.MailPage().ClickItem(kCtlArcChange);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{61249});
  EXPECT_EQ(frame->CurrentNode(), kNodeSystemOptions);
  EXPECT_EQ(options->SelectedTab(), 1);
  // Answering No gives up the edits, so no write may have gone out.
  EXPECT_TRUE(Requests("11514").empty());
}

// Type 1 sees the button on both pages, as the test before this one shows. Types 2 and 3 must not
// see it on either.
TEST_F(BackupViewTest, ChangeHiddenForOtherAdministrators) {
  for (int type : {2, 3}) {
    CSystemBackupView& v = Shown(type);
    EXPECT_FALSE(v.MailPage().IsItemVisible(kCtlArcChange)) << type;
    EXPECT_FALSE(v.DataPage().IsItemVisible(kCtlBakChange)) << type;
  }
}

TEST_F(BackupViewTest, EnablingOnThePage) {
  CSystemBackupView& v = Shown();
  CBackupMailDlg& m = v.MailPage();
  // Compares the page with the enabling rule computed from its present settings, so it can be
  // called after each click. The single checks between the calls state key results outright,
  // because a mistake in the rule itself would pass here.
  auto matches = [&](const char* when) {
    for (const auto& e : MailArchiveEnabling(m.Settings()))
      EXPECT_EQ(m.IsItemEnabled(e.control), e.enabled) << when << " " << e.control;
  };
  matches("read: on, mailbox");
  m.ClickItem(kCtlArcToFolder);
  matches("folder, cleanup on");
  m.ClickItem(kCtlArcAutoClean);
  EXPECT_FALSE(m.IsItemEnabled(kCtlArcCleanMonths));
  m.ClickItem(kCtlArcAutoClean);
  m.ClickItem(kCtlArcToMailbox);
  EXPECT_FALSE(m.IsItemEnabled(kCtlArcCleanMonths)) << "even with cleanup ticked";
  matches("back to mailbox");
  m.ClickItem(kCtlArcEnable);
  matches("off");
  // These two must outlive the switch: the index can still be updated, and archiving could not be
  // turned on again if its own box were disabled.
  EXPECT_TRUE(m.IsItemEnabled(kCtlArcUpdate));
  EXPECT_TRUE(m.IsItemEnabled(kCtlArcEnable));
  // the data page by its two switches
  CBackupDataDlg& d = v.DataPage();
  d.ClickItem(kCtlBakAuto);
  EXPECT_FALSE(d.IsItemEnabled(kCtlBakInterval));
  EXPECT_FALSE(d.IsItemEnabled(kCtlBakHour));
  // Automatic backup is off at this point, so the enabled days show that the two switches work
  // independently.
  d.ClickItem(kCtlBakAutoClean);
  EXPECT_TRUE(d.IsItemEnabled(kCtlBakCleanDays));
  // the four targets take typed capitals in lower case
  const DialogDef* form = FindDialogTemplate(kFormBackupMail);
  ASSERT_NE(form, nullptr);
  int lower = 0;
  // Counts the hint in the dialog template, so a fifth field given lower case by mistake fails as
  // well.
  for (const auto& c : form->controls)
    if (c.hints & kLowerCase) ++lower;
  EXPECT_EQ(lower, 4);
}

// Enter and Escape must not act on a settings page as they would in an ordinary dialog, where they
// confirm or close it.
TEST_F(BackupViewTest, KeysStayOnThePages) {
  CSystemBackupView& v = Shown();
  CBackupDataDlg& d = v.DataPage();
  server.QueueReply("11510", StandInSuccessReply());
  UiTestScope::SendKeys(d, L"Return", kCtlBakBackup);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrBackupDone}) << "Enter presses the button once";
  UiTestScope::SendKeys(d, L"Return", kCtlBakInterval);
  // With the focus in an edit, Enter (0x0D) and Escape (0x1B) are both swallowed, while the letter
  // A (0x41) passes through as normal input. The single request counted at the end came from Enter
  // on the button.
  d.SetItemFocus(kCtlBakInterval);
  EXPECT_TRUE(d.PreTranslateMessage({WM_KEYDOWN, 0x0D}));
  EXPECT_TRUE(d.PreTranslateMessage({WM_KEYDOWN, 0x1B}));
  EXPECT_FALSE(d.PreTranslateMessage({WM_KEYDOWN, 0x41}));
  EXPECT_EQ(Requests("11510").size(), 1u);
}

}  // namespace
