// The quarantine settings from the list's Setup button: where the keys are read from, the
// hours rule on OK, the block as sent, a failed write reopening the dialog, and Cancel.
#include "admin/antispam/QuarantineSetupDlg.h"
#include "admin/antispam/QuarantineView.h"
#include "tests/antispam/QuarantineFixture.h"

namespace {

// Opens the quarantine list on a connection window and compares complete 13914 bodies, so the
// tests hold the order of the keys and the line breaks as well as the values.
class QuarantineSetupTest : public QuarantineFixture {
 protected:
  CQuarantineView& Open() { return Shown<CQuarantineView>(Child(), kNodeQuarantine); }
  // The values go in as given, so callers pass them already escaped, for example "t&amp;1" for a
  // kept time of "t&1".
  static std::string Block(const std::string& notify, const std::string& hours,
                           const std::string& days, const std::string& url,
                           const std::string& last) {
    return "<quarantine>\r\n<spamnotify>" + notify + "</spamnotify>\r\n<spamnotifytimespan>" +
           hours + "</spamnotifytimespan>\r\n<spamreservedays>" + days +
           "</spamreservedays>\r\n<spamwebmailurl>" + url + "</spamwebmailurl>\r\n<spamlasttime>" +
           last + "</spamlasttime>\r\n</quarantine>\r\n";
  }
};

TEST_F(QuarantineSetupTest, ReadFallbacks) {
  struct Case {
    const char* name;
    std::string reply;
    int notify;
    std::wstring hours, days, url, last;
  };
  const std::string p = "<protocol><result>success</result><antispam>";
  // Without any key the result is box clear, 24 hours, 30 days. The source is chosen as a whole:
  // once there is a "quarantine" element, the days of 1 under "option" are ignored and 30 stays.
  // "2x" reads as 2, and "SpamNotify" is a different name, so it does not replace it. With neither
  // element present, the first child serves.
  const Case cases[] = {
      {"no keys", p + "<option><other>1</other></option></antispam></protocol>", 0, L"24", L"30", L"", L""},
      {"no antispam", "<protocol></protocol>", 0, L"24", L"30", L"", L""},
      {"in option", p + "<option><spamnotify>1</spamnotify><spamnotifytimespan>5</spamnotifytimespan>"
                        "<spamreservedays>9</spamreservedays></option></antispam></protocol>",
       1, L"5", L"9", L"", L""},
      {"quarantine wins, later child wins",
       p + "<option><spamreservedays>1</spamreservedays></option><quarantine><spamnotify>2x"
           "</spamnotify><spamwebmailurl>a&amp;b</spamwebmailurl><spamwebmailurl>u</spamwebmailurl>"
           "<spamlasttime>t&amp;1</spamlasttime><SpamNotify>0</SpamNotify></quarantine></antispam></protocol>",
       2, L"24", L"30", L"u", L"t&1"},
      {"first element", p + "<greylist><spamreservedays>7</spamreservedays></greylist></antispam></protocol>",
       0, L"24", L"7", L"", L""},
  };
  for (const auto& c : cases) {
    QuarantineSettings s = ReadQuarantineSettings(c.reply);
    EXPECT_EQ(s.notify, c.notify) << c.name;
    EXPECT_EQ(s.hours, c.hours) << c.name;
    EXPECT_EQ(s.days, c.days) << c.name;
    EXPECT_EQ(s.webmailUrl, c.url) << c.name;
    EXPECT_EQ(s.lastTime, c.last) << c.name;
  }
}

TEST_F(QuarantineSetupTest, DialogAndWrite) {
  CQuarantineView& v = Open();
  // no keys: box clear, hours disabled showing 24; OK sends the whole block
  ui.OnModal<CQuarantineSetupDlg>([](CQuarantineSetupDlg& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlQsNotify));
    EXPECT_FALSE(d.IsItemEnabled(kCtlQsHours));
    EXPECT_EQ(d.GetDlgItemText(kCtlQsHours), L"24");
    EXPECT_EQ(d.GetDlgItemText(kCtlQsDays), L"30");
    EXPECT_EQ(d.GetDlgItemText(kCtlQsWebmail), L"");
    d.ClickItem(IDOK);
  });
  v.ClickItem(kCtlQuarSetup);
  ASSERT_EQ(Bodies("13914").size(), 1u);
  // The hours are sent although their field was disabled, because the server gets the whole block
  // each time.
  EXPECT_EQ(Bodies("13914").back(), Block("0", "24", "30", "", ""));

  // the hours rule, also with the box clear; "&" escaped in the URL and the kept time
  struct Case {
    std::wstring hours;
    std::string sent;
    bool tick;
  };
  // Hours from 1 to 24 are sent as entered. 0, 25 and an empty field fall back to 24, and the
  // ticked box makes no difference to that.
  const Case cases[] = {{L"0", "24", true}, {L"25", "24", true}, {L"", "24", false},
                        {L"1", "1", true}, {L"24", "24", false}, {L"7", "7", false}};
  store.SetBlock("<quarantine><spamnotify>1</spamnotify><spamlasttime>t&amp;1</spamlasttime></quarantine>");
  for (const auto& c : cases) {
    ui.OnModal<CQuarantineSetupDlg>([&](CQuarantineSetupDlg& d) {
      // The block read has notify set to 1, so each dialog opens with the box ticked and the hours
      // enabled. A case without tick clears it with one click.
      EXPECT_TRUE(d.IsItemEnabled(kCtlQsHours));
      if (!c.tick) {
        d.ClickItem(kCtlQsNotify);
        EXPECT_FALSE(d.IsItemEnabled(kCtlQsHours));
      }
      // The text is set directly and so reaches the field even while it is disabled, which lets
      // the rule be checked with the box clear.
      d.SetDlgItemText(kCtlQsHours, c.hours);
      d.SetDlgItemText(kCtlQsWebmail, L"http://h/?a=1&b=2");
      d.ClickItem(IDOK);
    });
    v.OnSetup();
    // The kept time is read as "t&1" and escaped again on the way out. Sending the decoded form
    // would put a bare "&" into the markup.
    EXPECT_EQ(Bodies("13914").back(),
              Block(c.tick ? "1" : "0", c.sent, "30", "http://h/?a=1&amp;b=2", "t&amp;1"))
        << std::string(c.hours.begin(), c.hours.end());
    // Puts notify back to 1 for the next case, which expects the hours to be enabled; a case
    // without tick has just sent 0.
    store.SetBlock("<quarantine><spamnotify>1</spamnotify><spamlasttime>t&amp;1</spamlasttime></quarantine>");
  }
}

TEST_F(QuarantineSetupTest, FailedWriteReopensAndCancelSendsNothing) {
  CQuarantineView& v = Open();
  // The refusal is queued for the write alone, so the read before the dialog still succeeds.
  server.QueueReply("13914", StandInRefusalReply("Disk full"));
  ui.OnModal<CQuarantineSetupDlg>([](CQuarantineSetupDlg& d) {
    d.SetDlgItemText(kCtlQsDays, L"12");
    d.SetDlgItemText(kCtlQsWebmail, L"w");
    d.ClickItem(IDOK);
  });
  // The second handler serves the reopened dialog: handlers are used in the order they were
  // registered, one for each opening.
  ui.OnModal<CQuarantineSetupDlg>([](CQuarantineSetupDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlQsDays), L"12") << "the values entered";
    EXPECT_EQ(d.GetDlgItemText(kCtlQsWebmail), L"w");
    d.ClickItem(IDCANCEL);
  });
  v.OnSetup();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Disk full"}));
  EXPECT_EQ(Bodies("13914").size(), 1u) << "Cancel on the second opening sends nothing";
  EXPECT_EQ(ui.Modals().size(), 2u);
  // a refused read opens no dialog
  server.QueueReply("13913", StandInRefusalReply("No"));
  v.OnSetup();
  EXPECT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"No"}));
}

}  // namespace
