// The backup settings without windows: both blocks read from a reply (older tags, the later
// element winning, the code page) and written back byte for byte, the enabling tables, the
// checks before a write and the backup file list.
#include <gtest/gtest.h>

#include <ctime>

#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupSettings.h"
#include "admin/shell/Globals.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/standin/BackupStandIn.h"

namespace {

// Feeds hand-built server replies to the settings readers and compares what the writers then
// produce, and calls the enabling, checking and list functions on settings filled in directly. Doc
// wraps a mail block and a data block, either of which may be empty, into one reply. The readers
// fill a settings struct from it, and a value whose element is absent keeps what the struct held
// before. The system code page and DateFormat are global, so the tests that depend on them set
// them before reading or formatting.
CXmlDB Doc(const std::string& mail, const std::string& data) {
  CXmlDB d;
  d.SetDoc(BackupStandIn::BackupReply(mail, data));
  return d;
}

TEST(MailArchiveBlock, ReplyToBlock) {
  // The rows show how values are normalised. Flags are read as numbers and written as 0 or 1: "
  // 7", 5 and -1 give 1, while "x" gives 0. The clean days stay text, so 007 survives. The archive
  // path and unknown elements are read past and not written. In the older form one element feeds
  // two categories: localbackup sets local and incoming, remotebackup sets outgoing and relayed,
  // and the address elements pair up the same way.
  struct Case {
    const char* name;
    std::string block;     // inside "<mailbackup>"
    std::wstring written;  // what the writer then gives, without the frame
  } cases[] = {
      {"defaults",
       "",
       L"<enable>0</enable>\r\n<local>0</local>\r\n<incoming>0</incoming>\r\n<outgoing>0</outgoing>\r\n"
       L"<relayed>0</relayed>\r\n<archiveto>0</archiveto>\r\n<chgsubject>0</chgsubject>\r\n"
       L"<localto></localto>\r\n<incomingto></incomingto>\r\n<outgoingto></outgoingto>\r\n"
       L"<relayedto></relayedto>\r\n<savebyuser>1</savebyuser>\r\n<autoclean>0</autoclean>\r\n"
       L"<cleandays>12</cleandays>\r\n<notfilter>0</notfilter>\r\n<actionusers></actionusers>\r\n"
       L"<exclude>0</exclude>\r\n"},
      {"every element",
       "<enable>1</enable><local>1</local><incoming>0</incoming><outgoing> 7</outgoing>"
       "<relayed>x</relayed><archiveto>5</archiveto><chgsubject>1</chgsubject>"
       "<localto>a@b.com</localto><incomingto>c&amp;d@b.com</incomingto>"
       "<outgoingto>e@b.com</outgoingto><relayedto>f@b.com</relayedto><savebyuser>0</savebyuser>"
       "<autoclean>-1</autoclean><cleandays>007</cleandays><notfilter>1</notfilter>"
       "<actionusers>*@b.com;g:sales</actionusers><exclude>1</exclude>"
       "<archivepath>/var/arc</archivepath><unknown>1</unknown>",
       L"<enable>1</enable>\r\n<local>1</local>\r\n<incoming>0</incoming>\r\n<outgoing>1</outgoing>\r\n"
       L"<relayed>0</relayed>\r\n<archiveto>1</archiveto>\r\n<chgsubject>1</chgsubject>\r\n"
       L"<localto>a@b.com</localto>\r\n<incomingto>c&amp;d@b.com</incomingto>\r\n"
       L"<outgoingto>e@b.com</outgoingto>\r\n<relayedto>f@b.com</relayedto>\r\n"
       L"<savebyuser>0</savebyuser>\r\n<autoclean>1</autoclean>\r\n<cleandays>007</cleandays>\r\n"
       L"<notfilter>1</notfilter>\r\n<actionusers>*@b.com;g:sales</actionusers>\r\n"
       L"<exclude>1</exclude>\r\n"},
      {"older two-category form",
       "<enablemailbackup>1</enablemailbackup><localbackup>1</localbackup>"
       "<remotebackup>0</remotebackup><backupto>1</backupto>"
       "<localbackupto>l@b.com</localbackupto><remotebackupto>r@b.com</remotebackupto>",
       L"<enable>1</enable>\r\n<local>1</local>\r\n<incoming>1</incoming>\r\n<outgoing>0</outgoing>\r\n"
       L"<relayed>0</relayed>\r\n<archiveto>1</archiveto>\r\n<chgsubject>0</chgsubject>\r\n"
       L"<localto>l@b.com</localto>\r\n<incomingto>l@b.com</incomingto>\r\n"
       L"<outgoingto>r@b.com</outgoingto>\r\n<relayedto>r@b.com</relayedto>\r\n"
       L"<savebyuser>1</savebyuser>\r\n<autoclean>0</autoclean>\r\n<cleandays>12</cleandays>\r\n"
       L"<notfilter>0</notfilter>\r\n<actionusers></actionusers>\r\n<exclude>0</exclude>\r\n"},
  };
  for (const auto& c : cases) {
    // New settings for each case, so elements missing from the reply show their defaults and
    // nothing carries over from the row before.
    MailArchiveSettings m;
    CXmlDB d = Doc("<mailbackup>" + c.block + "</mailbackup>", "");
    ASSERT_TRUE(ReadMailArchive(d, m)) << c.name;
    EXPECT_EQ(BuildMailArchive(m), L"<mailbackup>\r\n" + c.written + L"</mailbackup>\r\n") << c.name;
  }
  // both forms in one reply: the later element wins, either way round
  MailArchiveSettings m;
  // Elements take effect in document order. localbackup sets local and incoming to 1, then
  // incoming puts its own flag back to 0. localbackupto replaces the address from localto.
  // remotebackup sets outgoing and relayed, and the later outgoing clears only itself, so relayed
  // stays 1.
  CXmlDB d = Doc("<mailbackup><localbackup>1</localbackup><incoming>0</incoming>"
                 "<localto>x@b.com</localto><localbackupto>y@b.com</localbackupto>"
                 "<remotebackup>1</remotebackup><outgoing>0</outgoing></mailbackup>", "");
  ASSERT_TRUE(ReadMailArchive(d, m));
  EXPECT_EQ(m.local, 1);
  EXPECT_EQ(m.incoming, 0);
  EXPECT_EQ(m.localTo, L"y@b.com");
  EXPECT_EQ(m.outgoing, 0);
  EXPECT_EQ(m.relayed, 1);
}

TEST(MailArchiveBlock, MissingBlockKeepsEverything) {
  MailArchiveSettings m;
  m.localTo = L"kept@b.com";
  // One reply has no backup element at all, the other has one with only the data block. Both must
  // return false and leave the settings untouched, so a caller can keep what it already shows.
  for (const char* reply : {"<protocol><result>success</result></protocol>",
                            "<protocol><backup><databackup/></backup></protocol>"}) {
    CXmlDB d;
    d.SetDoc(reply);
    EXPECT_FALSE(ReadMailArchive(d, m));
    EXPECT_EQ(m.localTo, L"kept@b.com");
  }
}

TEST(DataBackupBlock, ReplyToBlock) {
  DataBackupSettings d;
  // Untouched settings give the defaults: backup on, every 1, at 0:00, cleaned after 30.
  EXPECT_EQ(BuildDataBackup(d),
            L"<databackup>\r\n<enable>1</enable>\r\n<type>0</type>\r\n<interval>1</interval>\r\n"
            L"<attime>0:00</attime>\r\n<lasttime></lasttime>\r\n<autoclean>1</autoclean>\r\n"
            L"<cleandays>30</cleandays>\r\n</databackup>\r\n");
  // OlderTags renames the elements, so the block below is read through the older names though it
  // is spelled here in the newer ones.
  CXmlDB doc = Doc("", BackupStandIn::OlderTags(
                           "<databackup><enable>0</enable><type>2</type><interval>7</interval>"
                           "<attime>23:00</attime><lasttime>1&lt;x&gt;&amp;</lasttime>"
                           "<filelist>a.zip:1</filelist><backuppath>/bak</backuppath>"
                           "<autoclean>0</autoclean><cleandays></cleandays></databackup>"));
  // Makes sure the renaming really took place; otherwise the older names would go untested while
  // everything still passed.
  ASSERT_NE(doc.GetDoc().find("<backupattime>"), std::string::npos) << "read in the older names";
  std::vector<std::string> tags;
  // The optional third argument collects element names as they stood in the reply, which is why
  // the older backupfilelist is looked for and not filelist.
  ASSERT_TRUE(ReadDataBackup(doc, d, &tags));
  // The file list and folder are read from the reply but are not part of the block written back.
  EXPECT_EQ(d.fileList, L"a.zip:1");
  EXPECT_EQ(d.folder, L"/bak");
  EXPECT_EQ(d.hour, 23);
  EXPECT_NE(std::find(tags.begin(), tags.end(), "backupfilelist"), tags.end());
  // a last backup time the server sent with markup characters goes back escaped
  EXPECT_EQ(BuildDataBackup(d),
            L"<databackup>\r\n<enable>0</enable>\r\n<type>1</type>\r\n<interval>7</interval>\r\n"
            L"<attime>23:00</attime>\r\n<lasttime>1&lt;x&gt;&amp;</lasttime>\r\n"
            L"<autoclean>0</autoclean>\r\n<cleandays></cleandays>\r\n</databackup>\r\n");
  // an hour outside the list is written as it was read
  for (const char* hour : {"25:00", "-3", "abc"}) {
    CXmlDB h = Doc("", std::string("<databackup><attime>") + hour + "</attime></databackup>");
    ReadDataBackup(h, d);
    const std::wstring block = BuildDataBackup(d);
    const std::wstring want = std::wstring(L"<attime>") +
                              (hour[0] == '2' ? L"25" : hour[0] == '-' ? L"-3" : L"0") + L":00";
    EXPECT_NE(block.find(want), std::wstring::npos) << hour;
  }
}

TEST(BackupBlocks, CodePageOfTheReplyTexts) {
  // "<localto>" and "<actionusers>" in the server's code page: UTF-8 by default, CP936 when set
  const struct {
    // The same character takes three bytes in UTF-8 and two in CP936, so reading either with the
    // wrong code page would not give the expected text.
    const char* codePage;
    std::string bytes;
  } cases[] = {{"UTF-8", "\xE5\xBC\xA0@b.com"}, {"CP936", "\xD5\xC5@b.com"}};
  for (const auto& c : cases) {
    // Has to come before the reply is read, as the bytes carry no mark of their code page.
    ASSERT_TRUE(platform::SetSystemCodePage(c.codePage));
    MailArchiveSettings m;
    CXmlDB d = Doc("<mailbackup><localto>" + c.bytes + "</localto><actionusers>" + c.bytes +
                       "</actionusers></mailbackup>",
                   "");
    ASSERT_TRUE(ReadMailArchive(d, m));
    EXPECT_EQ(m.localTo, L"\u5f20@b.com") << c.codePage;
    EXPECT_EQ(m.actionUsers, L"\u5f20@b.com") << c.codePage;
  }
  // The setting is global to the process, so later tests would otherwise read their replies as
  // CP936.
  platform::SetSystemCodePage("UTF-8");
}

TEST(BackupEnabling, EveryState) {
  using Want = std::vector<int>;  // the enabled controls, in the table's order
  const Want categories = {kCtlArcLocal, kCtlArcIncoming, kCtlArcOutgoing, kCtlArcRelayed,
                           kCtlArcToMailbox, kCtlArcToFolder, kCtlArcNotFilter, kCtlArcActionFor};
  const Want mailbox = {kCtlArcPrefix, kCtlArcLocalTo, kCtlArcIncomingTo, kCtlArcOutgoingTo,
                        kCtlArcRelayedTo};
  const Want folder = {kCtlArcFolder, kCtlArcChange, kCtlArcByUser, kCtlArcAutoClean};
  // Joins the groups in table order and adds the update button to each result, as it stays enabled
  // even with archiving off; otherwise switching off could not be saved.
  auto join = [](std::vector<Want> parts) {
    Want w;
    for (auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    w.push_back(kCtlArcUpdate);
    return w;
  };
  // With enable at 0 the other two values have no effect. archiveTo chooses between the mailbox
  // group at 0 and the folder group at 1. autoClean frees the months field only together with the
  // folder, so the row 1, 0, 1 leaves it disabled.
  struct Case {
    int enable, archiveTo, autoClean;
    Want enabled;
  } cases[] = {
      {0, 0, 0, join({})},
      {0, 1, 1, join({})},
      {1, 0, 1, join({categories, mailbox})},
      {1, 1, 0, join({categories, folder})},
      {1, 1, 1, join({categories, folder, {kCtlArcCleanMonths}})},
  };
  for (const auto& c : cases) {
    MailArchiveSettings m;
    m.enable = c.enable;
    m.archiveTo = c.archiveTo;
    m.autoClean = c.autoClean;
    auto rules = MailArchiveEnabling(m);
    // 8 category, 5 mailbox and 4 folder controls, plus the months field and the update button,
    // make 19. A control added to the table has to be added to a group here too.
    EXPECT_EQ(rules.size(), 19u);
    Want on;
    for (auto& r : rules)
      if (r.enabled) on.push_back(r.control);
    // Compares order as well as content, so reordering the table fails too.
    EXPECT_EQ(on, c.enabled) << c.enable << c.archiveTo << c.autoClean;
  }
  for (int backup : {0, 1})
    for (int clean : {0, 1}) {
      DataBackupSettings d;
      d.autoBackup = backup;
      d.autoClean = clean;
      auto rules = DataBackupEnabling(d);
      // An assert, not an expectation, because the lines below index the rules.
      ASSERT_EQ(rules.size(), 3u);
      EXPECT_EQ(rules[0].enabled, backup != 0);
      EXPECT_EQ(rules[1].enabled, backup != 0);
      // Here cleaning depends on its own flag alone and stays available with automatic backup off,
      // unlike in the mail block.
      EXPECT_EQ(rules[2].enabled, clean != 0);
    }
}

TEST(BackupChecks, BeforeAWrite) {
  struct Case {
    const char* name;
    MailArchiveSettings m;
    BackupCheck want;
  };
  // Starts from settings that pass, with all four categories ticked and archiveTo at its default
  // of 0, which means mailboxes. Each case then changes just what it is about, so a refusal can
  // only come from that change.
  auto with = [](auto change) {
    MailArchiveSettings m;
    m.enable = 1;
    m.local = m.incoming = m.outgoing = m.relayed = 1;
    m.localTo = L"l@b.com";
    m.incomingTo = L"i@b.com";
    m.outgoingTo = L"o@b.com";
    m.relayedTo = L"r@b.com";
    change(m);
    return m;
  };
  // A message of 0 means the write may go ahead. An address is checked only if archiving is on,
  // its category is ticked and the target is a mailbox; the last two rows show bad addresses
  // passing for lack of one of these. A refusal names the control to focus, or 0 when no single
  // field is to blame, as with no category ticked.
  Case cases[] = {
      {"all fine", with([](auto&) {}), {}},
      {"off: nothing checked", with([](auto& m) { m = {}; }), {}},
      {"no category", with([](auto& m) { m.local = m.incoming = m.outgoing = m.relayed = 0; }),
       {0, kStrNoCategory, 0}},
      {"local empty", with([](auto& m) { m.localTo.clear(); }), {0, kStrBadArchiveMailbox, kCtlArcLocalTo}},
      {"incoming invalid", with([](auto& m) { m.incomingTo = L"nobody"; }),
       {0, kStrBadArchiveMailbox, kCtlArcIncomingTo}},
      {"outgoing empty", with([](auto& m) { m.outgoingTo.clear(); }),
       {0, kStrBadArchiveMailbox, kCtlArcOutgoingTo}},
      {"relayed invalid", with([](auto& m) { m.relayedTo = L"a@"; }),
       {0, kStrBadArchiveMailbox, kCtlArcRelayedTo}},
      {"unticked empty target", with([](auto& m) { m.local = 0; m.localTo.clear(); }), {}},
      {"folder: addresses unchecked",
       with([](auto& m) { m.archiveTo = 1; m.localTo.clear(); m.relayedTo = L"x"; }), {}},
  };
  for (const auto& c : cases) {
    BackupCheck got = CheckMailArchive(c.m);
    EXPECT_EQ(got.message, c.want.message) << c.name;
    EXPECT_EQ(got.focus, c.want.focus) << c.name;
    // The page matters only with a refusal, so passing cases do not pin it down.
    if (c.want.message) {
      EXPECT_EQ(got.page, 0) << c.name;
    }
  }
  // With automatic backup on, an interval that is empty or has the value zero is refused, judged
  // by value and not by spelling: "00" fails and "030" passes. With it off, nothing is checked.
  struct Interval {
    int autoBackup;
    const wchar_t* interval;
    bool refused;
  } intervals[] = {{1, L"", true},  {1, L"0", true},  {1, L"00", true}, {1, L"1", false},
                   {1, L"030", false}, {0, L"", false}, {0, L"0", false}};
  for (const auto& i : intervals) {
    DataBackupSettings d;
    d.autoBackup = i.autoBackup;
    d.interval = i.interval;
    BackupCheck got = CheckDataBackup(d);
    EXPECT_EQ(got.message != 0, i.refused) << i.interval;
    if (i.refused) {
      EXPECT_EQ(got.message, kStrNoFrequency);
      // The data backup settings are on page 1, the mail archive on page 0.
      EXPECT_EQ(got.page, 1);
    }
  }
}

TEST(BackupFileList, Parsing) {
  DateFormat = L"%Y/%m/%d";
  // Works out the expected text in the machine's own time zone, so the test passes in any zone.
  // Its format must be kept equal to DateFormat above.
  auto local = [](std::int64_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    wchar_t buf[64];
    return std::wstring(buf, std::wcsftime(buf, 64, L"%Y/%m/%d", &tm));
  };
  // Entries are split at semicolons and empty ones skipped, so the double semicolon adds no row
  // and five remain. Each is a name, a colon and seconds since 1970. Without a colon the time
  // shows as "--"; a time that is not a number counts as 0, the start of 1970. The last two need a
  // signed 64-bit time: 4102444800 is above 2147483647, and -86400 is one day before 1970.
  auto rows = ParseBackupFileList(L"a.zip:1700000000;;b.zip;c:d.zip:99;late.zip:4102444800;"
                                  L"old.zip:-86400");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].name, L"a.zip");
  EXPECT_EQ(rows[0].time, local(1700000000));
  EXPECT_EQ(rows[1].name, L"b.zip");
  EXPECT_EQ(rows[1].time, L"--");
  EXPECT_EQ(rows[2].name, L"c") << "cut at the first colon";
  EXPECT_EQ(rows[2].time, local(0)) << "\"d.zip:99\" reads as no number";
  EXPECT_EQ(rows[3].time, local(4102444800)) << "after 2038";
  EXPECT_EQ(rows[4].time, local(-86400));
  EXPECT_TRUE(ParseBackupFileList(L"").empty());
  // The year of such a time does not fit the int that std::tm holds, so the conversion fails and
  // the placeholder is shown.
  EXPECT_EQ(BackupFileTimeText(INT64_MAX), L"--") << "beyond the local calendar";
  EXPECT_EQ(BackupNowBody(0), L"<type>0</type>\r\n");
  // A nonzero type is sent as 1, as in the settings block.
  EXPECT_EQ(BackupNowBody(7), L"<type>1</type>\r\n");
  // File names are escaped, or one holding '<' or '&' would break the request.
  EXPECT_EQ(BackupFileBody(L"a<&>.zip"), L"<filename>a&lt;&amp;&gt;.zip</filename>\r\n");
}

}  // namespace
