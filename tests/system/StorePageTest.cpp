// The storage directories page: reply -> controls -> blocks, the unit rule, the directory
// check and the other-store list with its dialog.
#include "tests/system/SystemFixture.h"

namespace {

using W = std::vector<std::wstring>;

// Tests share one page object within a test: the frame is opened once and later replies are loaded
// into the same controls. References taken from an earlier load therefore stay usable, and values
// typed before stay until something replaces them.
class StorePage : public SystemFixture {
 protected:
  // The reply is queued directly before Refresh so that this read is answered by the given body.
  // Calling it again replaces the page's content without opening a second window.
  CSystemParaPage2Dlg& Loaded(const std::string& protocolBody) {
    if (!frame_) frame_ = &OpenFrame();
    server.QueueReply("11813", StandInSuccessReply(protocolBody));
    EXPECT_TRUE(View(*frame_).Refresh());
    return View(*frame_).StorePage();
  }
  static std::string Adv(const std::string& inner) { return "<advanced>" + inner + "</advanced>"; }
  // ReadBack has to come first: BuildXml writes what the page has taken over from its controls, so
  // text typed just before would otherwise be absent from the result.
  static std::string Block(CSettingsPage& p) {
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }
  static std::wstring Shown(CWnd& p, int id) { return p.ComboGetText(id, p.ComboGetCurSel(id)); }
  // Joins the three columns of a row with spaces, so ID 3, its directory and its state become "3
  // D:\store3 Pause".
  static W Rows(CSystemParaPage2Dlg& p) {
    W out;
    for (int r = 0; r < p.OtherStores().GetItemCount(); ++r)
      out.push_back(p.OtherStores().GetItemText(r, 0) + L" " + p.OtherStores().GetItemText(r, 1) +
                    L" " + p.OtherStores().GetItemText(r, 2));
    return out;
  }
  // Null until the first Loaded call, so a test must load a reply before it uses View(*frame_).
  CChildFrame* frame_ = nullptr;
};

TEST_F(StorePage, LimitsInTheirUnitsAndOlderPlaces) {
  struct Case {
    const char* name;
    std::string reply;
    std::wstring soft, softUnit, hard, hardUnit;
  };
  // A limit arrives in MB and is shown in GB only when it is a whole multiple of 1024: 2048 gives
  // 2 GB and 5120 gives 5 GB, while 1000 and 12000 stay in MB. Zero would divide evenly too, but
  // is shown as 0 MB.
  const std::vector<Case> cases = {
      {"2048 and 1000", Adv("<disklimit><softlimit>2048</softlimit><hardlimit>1000</hardlimit>"
                            "</disklimit>"),
       L"2", L"GB", L"1000", L"MB"},
      {"0 shows 0 MB", Adv("<disklimit><softlimit>0</softlimit><hardlimit>12000</hardlimit>"
                           "</disklimit>"),
       L"0", L"MB", L"12000", L"MB"},
      {"inside \"parameter\" when there is no \"disklimit\"",
       Adv("<parameter><disksoftlimit>3072</disksoftlimit><diskhardlimit>100</diskhardlimit>"
           "</parameter>"),
       L"3", L"GB", L"100", L"MB"},
      {"at protocol level without \"advanced\"",
       "<disklimit><softlimit>5120</softlimit><hardlimit>70</hardlimit></disklimit>", L"5", L"GB",
       L"70", L"MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p = Loaded(c.reply);
    EXPECT_EQ(p.GetDlgItemText(kCtlStoSoft), c.soft);
    EXPECT_EQ(Shown(p, kCtlStoSoftUnit), c.softUnit);
    EXPECT_EQ(p.GetDlgItemText(kCtlStoHard), c.hard);
    EXPECT_EQ(Shown(p, kCtlStoHardUnit), c.hardUnit);
  }
  auto& p = Loaded(Adv("<disklimit><softlimit>1000</softlimit><hardlimit>64</hardlimit>"
                       "</disklimit>"));
  // Entry 0 is GB. The box holds "1000" at this moment, and the switch cuts the text to "10"
  // instead of converting the amount.
  p.SelectComboItem(kCtlStoSoftUnit, 0);
  EXPECT_EQ(p.GetDlgItemText(kCtlStoSoft), L"10") << "GB cuts the box to 2 characters";
  p.TypeItemText(kCtlStoSoft, L"3");
  // The written limits are in MB again: 3 GB becomes 3 * 1024 = 3072, and 64 stays as it is
  // because its unit is still MB.
  EXPECT_NE(Block(p).find("<disklimit>\r\n<softlimit>3072</softlimit>\r\n<hardlimit>64</hardlimit>"
                          "\r\n</disklimit>\r\n"),
            std::string::npos);
  EXPECT_TRUE(View(*frame_).IsItemEnabled(1016));
}

TEST_F(StorePage, DirectoriesOtherStoresAndTheBlocks) {
  // An item has three parts separated by "||": ID, directory and state. The middle item splits
  // into only two and must not disturb its neighbours.
  auto& p = Loaded(Adv("<directory><mailstore>D:\\mail &amp; co</mailstore><onecopy>2</onecopy>"
                       "</directory><otherstore><storeitem>3||D:\\store3||1</storeitem>"
                       "<storeitem>D:\\two||parts</storeitem><storeitem>5||E:\\s5||2</storeitem>"
                       "</otherstore>"));
  EXPECT_EQ(Rows(p), (W{L"3 D:\\store3 Pause", L"5 E:\\s5 Normal"}))
      << "two parts skipped; only 1 shows Pause";
  for (int id : {kCtlStoBrowseMail, kCtlStoBrowseQueue, kCtlStoBrowseNetdisk, kCtlStoBrowseBackup,
                 kCtlStoBrowseArchive, kCtlStoBrowseLog})
    EXPECT_FALSE(p.IsItemEnabled(id)) << "no folder picker on this system";
  // The whole text is compared, so element order and line ends count. Directories missing from the
  // reply are still written as empty elements, the "&" is escaped again, and a onecopy of 2 comes
  // back as 1. The reply has no limits, yet 1024 and 64 are written.
  EXPECT_EQ(Block(p),
            "<directory>\r\n<mailstore>D:\\mail &amp; co</mailstore>\r\n<mailqueue></mailqueue>\r\n"
            "<netstore></netstore>\r\n<mailbackup></mailbackup>\r\n<mailarchive></mailarchive>\r\n"
            "<logpath></logpath>\r\n<onecopy>1</onecopy>\r\n</directory>\r\n<otherstore>\r\n"
            "<storeitem>3||D:\\store3||1</storeitem>\r\n<storeitem>5||E:\\s5||1</storeitem>\r\n"
            "</otherstore>\r\n<disklimit>\r\n<softlimit>1024</softlimit>\r\n<hardlimit>64</hardlimit>"
            "\r\n</disklimit>\r\n");
  // a reply without "otherstore" empties the list
  Loaded(Adv(""));
  EXPECT_TRUE(Rows(p).empty());
}

TEST_F(StorePage, DirectoryCheck) {
  auto& p = Loaded(Adv(""));
  struct Case {
    const char* name;
    std::map<int, std::wstring> dirs;
    // Both are 0 when the directories are expected to pass.
    int message, focus;
  };
  // Paths are compared without regard to case. When two boxes clash, the focus goes to the later
  // one in the order of the boxes array below. Empty boxes do not clash: the first case leaves
  // four of them empty and still passes.
  const std::vector<Case> cases = {
      {"all distinct",
       {{kCtlStoMail, L"D:\\m"}, {kCtlStoQueue, L"D:\\q"}, {kCtlStoLog, L""}},
       0,
       0},
      {"a relative log", {{kCtlStoLog, L"logs"}}, kStrDirNotAbsolute, kCtlStoLog},
      {"not english", {{kCtlStoBackup, L"D:\\b\u00e4ck"}}, kStrDirNotEnglish, kCtlStoBackup},
      {"queue as storage, other case",
       {{kCtlStoMail, L"D:\\Mail"}, {kCtlStoQueue, L"d:\\mail"}},
       kStrDirsNotDifferent,
       kCtlStoQueue},
      {"archive as queue",
       {{kCtlStoQueue, L"D:\\x"}, {kCtlStoArchive, L"D:\\X"}},
       kStrDirsNotDifferent,
       kCtlStoArchive},
      {"storage as netdisk (a further pair)",
       {{kCtlStoMail, L"D:\\n"}, {kCtlStoNetdisk, L"D:\\N"}},
       kStrDirsNotDifferent,
       kCtlStoNetdisk},
      {"backup as log", {{kCtlStoBackup, L"E:\\l"}, {kCtlStoLog, L"E:\\l"}}, kStrDirsNotDifferent,
       kCtlStoLog},
      {"storage as backup", {{kCtlStoMail, L"E:\\b"}, {kCtlStoBackup, L"E:\\B"}},
       kStrDirsNotDifferent, kCtlStoBackup},
  };
  const int boxes[] = {kCtlStoMail, kCtlStoQueue, kCtlStoNetdisk,
                       kCtlStoBackup, kCtlStoArchive, kCtlStoLog};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes the case doesn't name are emptied, since the page still holds the paths of the case
    // before.
    for (int b : boxes) p.TypeItemText(b, c.dirs.count(b) ? c.dirs.at(b) : L"");
    ASSERT_TRUE(p.ReadBack());
    SettingsCheck r = p.Validate();
    EXPECT_EQ(r.ok, c.message == 0);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  // through the view: the message, the page brought forward, nothing sent
  p.TypeItemText(kCtlStoLog, L"logs");
  // The last case left E:\b and E:\B in the storage and backup boxes, so two faults are present
  // here. Only the relative log is reported, which shows that the form of each path is checked
  // before the pairs.
  EXPECT_FALSE(View(*frame_).Apply());
  EXPECT_EQ(TakeBoxes(), (W{LoadStringRes(kStrDirNotAbsolute)}));
  EXPECT_TRUE(Requests("11814").empty());
}

TEST_F(StorePage, AddModifyDeleteOtherStores) {
  auto& p = Loaded(Adv("<otherstore><storeitem>1||D:\\s1||0</storeitem><storeitem>2||D:\\s2||0"
                       "</storeitem><storeitem>7||D:\\s7||0</storeitem></otherstore>"));
  // Add proposes 8; a duplicate directory says so and opens the dialog again as typed
  std::vector<std::wstring> proposed;
  // Handlers are registered before the click and answer the dialogs in turn. This one sees 8, one
  // above the highest ID 7, although 3 is free. Its directory equals that of entry 2 apart from
  // case.
  ui.OnModal<CSystemOtherStoreDlg>([&](CSystemOtherStoreDlg& d) {
    proposed.push_back(d.GetDlgItemText(kCtlOsId));
    EXPECT_FALSE(d.IsItemEnabled(kCtlOsBrowse));
    d.SetDlgItemText(kCtlOsDirectory, L"d:\\S2");
    d.ClickItem(IDOK);
  });
  // The duplicate was found only after the first dialog had closed, hence a second handler. A
  // malformed or empty path is refused inside the dialog, which stays open, so this one handler
  // can go through several attempts.
  ui.OnModal<CSystemOtherStoreDlg>([&](CSystemOtherStoreDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlOsDirectory), L"d:\\S2") << "the typed values come back";
    EXPECT_EQ(TakeBoxes(), (W{LoadStringRes(kStrRecordExists)}));
    d.SetDlgItemText(kCtlOsDirectory, L"D:\\a|b");
    d.ClickItem(IDOK);
    EXPECT_EQ(TakeBoxes(), (W{LoadStringRes(kStrDirNotAbsolute)})) << "a \"|\" would split it";
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(kCtlOsDirectory, L"");
    d.ClickItem(IDOK);
    EXPECT_EQ(TakeBoxes(), (W{LoadStringRes(kStrPathEmpty)}));
    d.SetDlgItemText(kCtlOsDirectory, L"D:\\s8");
    d.CheckDlgButton(kCtlOsPause, true);
    d.ClickItem(IDOK);
  });
  p.ClickItem(kCtlStoAdd);
  EXPECT_EQ(proposed, (W{L"8"}));
  EXPECT_EQ(Rows(p).back(), L"8 D:\\s8 Pause");
  EXPECT_TRUE(View(*frame_).IsItemEnabled(1016));
  // Modify: to another entry's ID is refused the same way; Cancel then keeps the entry
  p.OtherStores().SelectRow(0);
  ui.OnModal<CSystemOtherStoreDlg>([](CSystemOtherStoreDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlOsDirectory), L"D:\\s1");
    d.SetDlgItemText(kCtlOsDirectory, L"D:\\s7");
    d.ClickItem(IDOK);
  });
  ui.OnModal<CSystemOtherStoreDlg>([](CSystemOtherStoreDlg& d) { d.ClickItem(IDCANCEL); });
  p.ClickItem(kCtlStoModify);
  EXPECT_EQ(Rows(p).front(), L"1 D:\\s1 Normal");
  // Drops the message about the refused D:\s7.
  TakeBoxes();
  p.OtherStores().SelectRow(0);
  // The entry being modified is left out of the duplicate comparison. Otherwise D:\S1 would clash
  // with its own D:\s1 and the change of case would be refused.
  ui.OnModal<CSystemOtherStoreDlg>([](CSystemOtherStoreDlg& d) {
    d.SetDlgItemText(kCtlOsDirectory, L"D:\\S1");  // its own directory in other case
    d.ClickItem(IDOK);
  });
  p.ClickItem(kCtlStoModify);
  EXPECT_EQ(Rows(p).front(), L"1 D:\\S1 Normal");
  // Delete at once
  p.OtherStores().ClearSelection();
  // Row 1 is the entry with ID 2. Rows and IDs differ, and the remaining entries keep their IDs
  // after the deletion.
  p.OtherStores().SelectRow(1);
  p.ClickItem(kCtlStoDelete);
  EXPECT_EQ(Rows(p), (W{L"1 D:\\S1 Normal", L"7 D:\\s7 Normal", L"8 D:\\s8 Pause"}));
  // an empty list proposes 1
  Loaded(Adv(""));
  // With no entries there is no highest ID to count from, so numbering starts at 1. Cancel must
  // leave the list empty.
  ui.OnModal<CSystemOtherStoreDlg>([&](CSystemOtherStoreDlg& d) {
    proposed.push_back(d.GetDlgItemText(kCtlOsId));
    d.ClickItem(IDCANCEL);
  });
  p.ClickItem(kCtlStoAdd);
  EXPECT_EQ(proposed.back(), L"1");
  EXPECT_TRUE(Rows(p).empty());
}

}  // namespace
