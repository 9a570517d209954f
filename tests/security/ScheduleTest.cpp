// The scheduled tasks against the stateful stand-in: cells, order, the add and modify bodies,
// the dialog rules and checks, the time span, the action users and the reply outcomes.
#include "tests/security/SecurityFixture.h"

#include <cstdio>
#include <ctime>

#include "admin/security/ActionUsers.h"
#include "admin/security/ScheduleView.h"
#include "tests/support/ListColumn.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;
using Fields = SecurityStandIn::Fields;

std::string Get(const Elements& e, const std::string& name) {
  for (auto& [k, v] : e)
    if (k == name) return v;
  return "<none>";
}
// Keeps the order and any duplicates, so comparing the result checks the exact order of the
// elements in a request body.
std::vector<std::string> Tags(const Elements& e) {
  std::vector<std::string> out;
  for (auto& [k, v] : e) out.push_back(k);
  return out;
}
// The seconds `date -d` gives for a local moment under the zone.
long long DateCommand(const char* zone, const char* moment) {
  // TZ is set for the child process alone, so the expected seconds come from outside the code
  // under test. The moment stands between single quotes in the shell command and must not contain
  // one.
  std::string cmd = std::string("TZ=") + zone + " date -d '" + moment + "' +%s";
  FILE* p = popen(cmd.c_str(), "r");
  long long v = -1;
  if (p) {
    // A failed start or output that is not a number gives -1.
    if (fscanf(p, "%lld", &v) != 1) v = -1;
    pclose(p);
  }
  return v;
}

// A stand-in for the mailbox picker: its own small template, answered through the modal seam.
class TestActionUsers : public CActionUsersDialog {
 public:
  // The template number must match the one that SetUp registers.
  TestActionUsers() : CActionUsersDialog(39501) {}
};

class ScheduleTest : public SecurityFixture {
 protected:
  void SetUp() override {
    SecurityFixture::SetUp();
    RegisterDialogs({{39501,
                      L"Select Users for Action",
                      {{IDOK, Ctl::DefButton, L"OK"}, {IDCANCEL, Ctl::Button, L"Cancel"}}}});
    SetActionUsersFactory([] { return std::make_unique<TestActionUsers>(); });
    // The sort state is static and outlives a view, so a column clicked in one test would
    // otherwise change the row order in the next.
    CScheduleView::SortState() = {};
    // The zone has daylight saving: June is two hours ahead of UTC and mid-March one hour. Using
    // the wrong offset therefore shows up in the expected seconds.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    // Undoes the replacement made in SetUp, so the test picker does not stay in place for later
    // tests.
    SetActionUsersFactory(nullptr);
    unsetenv("TZ");
    tzset();
    SecurityFixture::TearDown();
  }
  CScheduleView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeSchedule);
    return View<CScheduleView>(f, kNodeSchedule);
  }
  // Stores an enabled task that has never run and returns its id, which the requests carry as
  // "schedulerid".
  int Task(const char* name, const char* type, const char* time, const char* action = "1",
           Fields more = {}) {
    Fields f = {{"name", name},     {"type", type},  {"actiontime", time},
                {"action", action}, {"enable", "1"}, {"lastruntime", "0"}};
    // Assigning by key lets a caller replace a default as well as add a field: {"enable", "0"}
    // overrides the "1" above.
    for (auto& [k, v] : more) f[k] = v;
    return stand.AddTask(f);
  }
  Elements Last(const std::string& code) {
    auto r = Requests(code);
    return r.empty() ? Elements{} : r.back().elements;
  }
  // Opens the edit dialog of the task with that name and runs handler in it.
  void Edit(CScheduleView& v, const std::wstring& name,
            std::function<void(CScheduleEditDlg&)> handler) {
    // SelectRow adds to the selection, and OnModify does nothing when two rows are selected, so
    // earlier selections have to go first. For the same reason the name should be unique in the
    // list.
    v.List().ClearSelection();
    for (int r = 0; r < int(v.ShownRows().size()); ++r)
      if (v.ShownRows()[size_t(r)].name == name) v.List().SelectRow(r);
    // The handler must be queued before OnModify, because the dialog is modal and the handler runs
    // inside that call.
    ui.OnModal<CScheduleEditDlg>(std::move(handler));
    v.OnModify();
  }
};

TEST_F(ScheduleTest, CellTexts) {
  const long long once = DateCommand("Europe/Berlin", "2030-06-01 08:30:00");
  // The names carry the period in seconds and sort as text, so p172800 comes before p5400. The row
  // indexes used below follow that order: 0 is p0, 1 is p172800 and 4 is p7200.
  Task("p0", "1", "0");
  Task("p90", "1", "90", "2");
  Task("p600", "1", "600", "3");
  Task("p5400", "1", "5400", "4");
  Task("p7200", "1", "7200", "5", {{"enable", "0"}});
  Task("p172800", "1", "172800", "9", {{"lastruntime", std::to_string(once)}});
  Task("q-once", "0", std::to_string(once).c_str());
  // The name is longer than the list shows; its cell is cut to 32 characters.
  Task("r-a-name-of-forty-characters-long-xxxxxxx", "1", "60");
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  EXPECT_EQ(Column(v, 0),
            (std::vector<std::wstring>{L"p0", L"p172800", L"p5400", L"p600", L"p7200", L"p90",
                                       L"q-once", L"r-a-name-of-forty-characters-lon"}));
  // The cell uses the largest unit that divides the period evenly. 172800 is 2 days and 7200 is 2
  // hours, but 5400 is no whole number of hours and becomes 90 minutes, and 90 stays in seconds.
  // Zero divides by every unit and so reads as 0 days.
  EXPECT_EQ(Column(v, 2),
            (std::vector<std::wstring>{
                L"Repeat: Every 0 days", L"Repeat: Every 2 days", L"Repeat: Every 90 minutes",
                L"Repeat: Every 10 minutes", L"Repeat: Every 2 hours", L"Repeat: Every 90 seconds",
                L"One Time: At 2030/06/01 08:30:00", L"Repeat: Every 1 minutes"}));
  EXPECT_EQ(Column(v, 1)[0], L"Download system POP3");
  EXPECT_EQ(Column(v, 1)[1], L"");  // action 9
  EXPECT_EQ(Column(v, 1)[4], L"Handle unused mailbox");
  EXPECT_EQ(Column(v, 3)[4], L"Disabled");
  EXPECT_EQ(Column(v, 3)[0], L"Enable");
  // A last run time of 0 leaves the cell empty instead of showing a date in 1970.
  EXPECT_EQ(Column(v, 4)[0], L"");
  EXPECT_EQ(Column(v, 4)[1], L"2030/06/01 08:30:00");
}

TEST_F(ScheduleTest, StableSortKeepsTies) {
  Task("b", "1", "60");
  Task("a", "0", "1900000000");
  Task("c", "1", "60");
  Task("d", "0", "1900000000");
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  // The first click sorts upwards, with "One Time" before "Repeat". Tasks a and d have equal
  // texts, as do b and c.
  v.OnColumnClick(2);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"a", L"d", L"b", L"c"}));
  // The second click turns the groups round but not the ties. Simply reversing the rows would give
  // c, b, d, a.
  v.OnColumnClick(2);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"b", L"c", L"a", L"d"}));
}

TEST_F(ScheduleTest, AddBodies) {
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  // every 3 hours
  ui.OnModal<CScheduleAddDlg>([](CScheduleAddDlg& d) {
    d.TypeItemText(kCtlTaskName, L"pop<&");
    // Typing replaces the whole text, so the "<" is gone before OK checks the name. The "&" is
    // allowed and must come through the request unchanged.
    d.TypeItemText(kCtlTaskName, L"pop &");
    d.ClickItem(kCtlTaskRepeat);
    // The units are 0 for days, 1 for hours and 2 for minutes, so 3 hours become 3 * 3600 = 10800
    // seconds.
    d.SelectComboItem(kCtlTaskUnit, 1);
    d.TypeItemText(kCtlTaskEvery, L"3");
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  Elements repeat = Last("11110");
  // This action has no days, so "dealdays" is absent, while elements without a value, such as
  // "starttime", are still sent.
  EXPECT_EQ(Tags(repeat), (std::vector<std::string>{"name", "enable", "type", "actiontime",
                                                    "action", "starttime", "endtime", "workday",
                                                    "folder", "deal", "actionusers", "exclude"}));
  EXPECT_EQ(Get(repeat, "name"), "pop &");
  EXPECT_EQ(Get(repeat, "type"), "1");
  EXPECT_EQ(Get(repeat, "actiontime"), "10800");
  EXPECT_EQ(Get(repeat, "starttime"), "");
  EXPECT_EQ(Get(repeat, "folder"), "111111");
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"pop &"}));  // the list was read again

  // once at a local moment in a zone with daylight saving; action 4 with its days
  ui.OnModal<CScheduleAddDlg>([](CScheduleAddDlg& d) {
    d.TypeItemText(kCtlTaskName, L"clean");
    // The day comes from one control and the clock time from the other; OK joins them into one
    // local moment. Here that is 06:30 UTC, as Berlin is two hours ahead in June.
    CDateTimeCtrl(d, kCtlTaskDate).SetTime({2030, 6, 1, 0, 0, 0});
    CDateTimeCtrl(d, kCtlTaskTime).SetTime({2030, 6, 1, 8, 30, 0});
    d.ClickItem(kCtlTaskDeleteMail);
    EXPECT_TRUE(d.IsItemEnabled(kCtlTaskMailDays));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskUnusedDays));
    CSpinButtonCtrl spin(d, kCtlTaskMailDays);
    int low = 0, high = 0;
    spin.GetRange(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3000);
    // One step up from the preset 30 gives 31.
    spin.Step(1);
    EXPECT_EQ(d.GetDlgItemText(kCtlTaskMailDays), L"31");
    // Clears the box for sent mail, which is the second digit of "folder": 111111 becomes 101111.
    d.ClickItem(kCtlTaskSent);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  Elements clean = Last("11110");
  EXPECT_EQ(Get(clean, "type"), "0");
  EXPECT_EQ(Get(clean, "actiontime"),
            std::to_string(DateCommand("Europe/Berlin", "2030-06-01 08:30:00")));
  // In the add body "dealdays" stands before "action"; the modify body has it after.
  EXPECT_EQ(Tags(clean)[4], "dealdays");
  EXPECT_EQ(Tags(clean)[5], "action");
  EXPECT_EQ(Get(clean, "dealdays"), "31");
  EXPECT_EQ(Get(clean, "action"), "4");
  EXPECT_EQ(Get(clean, "starttime"), "0:00");
  EXPECT_EQ(Get(clean, "endtime"), "1:00");
  EXPECT_EQ(Get(clean, "folder"), "101111");
}

TEST_F(ScheduleTest, DialogRules) {
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  // The handler returns without clicking OK, which is why no add request may be found at the end.
  ui.OnModal<CScheduleAddDlg>([](CScheduleAddDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskOnce));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskEvery));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskTimeSpan));
    DateTimeValue earliest, latest;
    CDateTimeCtrl(d, kCtlTaskDate).GetRange(earliest, latest);
    EXPECT_EQ(earliest, (DateTimeValue{2020, 1, 1, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>{latest.year, latest.month, latest.day}),
              (std::vector<int>{2050, 12, 31}));
    CDateTimeCtrl(d, kCtlTaskDate).SetTime({2051, 6, 1, 0, 0, 0});
    // A date past the range lands in its last year.
    EXPECT_EQ(CDateTimeCtrl(d, kCtlTaskDate).GetTime().year, 2050);
    d.ClickItem(kCtlTaskRepeat);
    EXPECT_TRUE(d.IsItemEnabled(kCtlTaskEvery));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskDate));
    // the unit cuts the period's digits
    d.TypeItemText(kCtlTaskEvery, L"1440");
    // Four digits fit while the unit is minutes, but days take two. The text is cut and not
    // converted, so 1440 becomes 14 and not 1.
    d.SelectComboItem(kCtlTaskUnit, 0);
    EXPECT_EQ(d.GetDlgItemText(kCtlTaskEvery), L"14");
    // action 5 sets the hours of the day; action 1 empties them again
    d.TypeItemText(kCtlTaskName, L"t");
    d.ClickItem(kCtlTaskUnusedMailbox);
    // Action 5 works on mailboxes, so the choice of what to do with them opens and the folder
    // boxes close.
    EXPECT_TRUE(d.IsItemEnabled(kCtlTaskDealSuspend));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskInbox));
    EXPECT_EQ(d.m_start, L"0:00");
    EXPECT_EQ(d.m_end, L"1:00");
    d.ClickItem(kCtlTaskSystemPop3);
    EXPECT_EQ(d.m_start, L"");
    EXPECT_EQ(d.m_end, L"");
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskUsersPop3));
    EXPECT_FALSE(d.IsItemEnabled(kCtlTaskDealDelete));
  });
  v.OnAdd();
  EXPECT_TRUE(Requests("11110").empty());
}

TEST_F(ScheduleTest, OkChecksInOrder) {
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  std::vector<std::wstring> seen;
  ui.OnModal<CScheduleAddDlg>([&](CScheduleAddDlg& d) {
    // Moves the messages of each attempt into seen and clears them, so each is recorded once. A
    // refused OK leaves the dialog open, which lets one handler correct a field and try again.
    auto ok = [&] {
      d.ClickItem(IDOK);
      for (auto& b : ui.Boxes()) seen.push_back(b.text);
      ui.ClearBoxes();
    };
    ok();
    d.TypeItemText(kCtlTaskName, L"a<b");
    ok();
    d.TypeItemText(kCtlTaskName, L"ok");
    d.ClickItem(kCtlTaskRepeat);
    d.TypeItemText(kCtlTaskEvery, L"");
    ok();
    d.TypeItemText(kCtlTaskEvery, L"999999");  // six digits with minutes are taken
    d.ClickItem(kCtlTaskDeleteMail);
    // Zero days are refused, in line with the spin range that starts at 1.
    d.TypeItemText(kCtlTaskMailDays, L"0");
    ok();
    // Only the days of the chosen action are checked, so the 0 typed for action 4 no longer stops
    // OK.
    d.ClickItem(kCtlTaskUnusedMailbox);
    d.TypeItemText(kCtlTaskUnusedDays, L"");
    ok();
    d.TypeItemText(kCtlTaskUnusedDays, L"7");
    ok();
  });
  v.OnAdd();
  EXPECT_EQ(seen, (std::vector<std::wstring>{
                      L"Task name can't be empty.", L"Characters \"<\" or \">\"  are not allowed.",
                      L"Scheduler time can't be empty.", L"Please input days of clear mail.",
                      L"Please input days of clear user."}));
  Elements sent = Last("11110");
  // 999999 minutes * 60 = 59999940 seconds.
  EXPECT_EQ(Get(sent, "actiontime"), "59999940");
  // Actions 4 and 5 have separate day fields in the dialog but share the element "dealdays".
  EXPECT_EQ(Get(sent, "dealdays"), "7");
  EXPECT_EQ(Get(sent, "deal"), "0");
}

TEST_F(ScheduleTest, LoadTaskAndTheModifyBody) {
  struct Case {
    const char* time;
    const wchar_t* every;
    int unit;
  } periods[] = {{"5400", L"90", 2}, {"7200", L"2", 1}, {"172800", L"2", 0}, {"0", L"0", 2}};
  for (const Case& c : periods) Task((std::string("p") + c.time).c_str(), "1", c.time);
  // This moment lies beyond January 2038, so its seconds do not fit in a signed 32-bit number.
  const long long later = DateCommand("Europe/Berlin", "2040-03-15 23:45:10");
  // The folder text has three digits here. The missing ones load as checked, so "101" clears only
  // the sent box and goes back as "101111".
  Task("late", "0", std::to_string(later).c_str(), "4",
       {{"dealdays", "45"},
        {"folder", "101"},
        {"deal", "2"},
        {"workday", "0111110"},
        {"starttime", "6:00"},
        {"endtime", "18:00"},
        {"actionusers", "*@a.test"},
        {"exclude", "1"}});
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  // The names are plain digits, so they can be widened character by character. These handlers do
  // not click OK, so they send no modify request.
  for (const Case& c : periods)
    Edit(v, L"p" + std::wstring(c.time, c.time + strlen(c.time)), [&](CScheduleEditDlg& d) {
      EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskRepeat)) << c.time;
      EXPECT_EQ(d.GetDlgItemText(kCtlTaskEvery), c.every) << c.time;
      EXPECT_EQ(d.ComboGetCurSel(kCtlTaskUnit), c.unit) << c.time;
    });
  Edit(v, L"late", [&](CScheduleEditDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskOnce));
    EXPECT_EQ(CDateTimeCtrl(d, kCtlTaskDate).GetTime(), (DateTimeValue{2040, 3, 15, 23, 45, 10}));
    EXPECT_EQ(CDateTimeCtrl(d, kCtlTaskTime).GetTime().hour, 23);
    EXPECT_EQ(d.GetDlgItemText(kCtlTaskMailDays), L"45");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskInbox));
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlTaskSent));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskDraft));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskOtherFolders));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlTaskDealSuspend));
    d.TypeItemText(kCtlTaskName, L"");  // the edit dialog sends an empty name
    d.ClickItem(IDOK);
  });
  Elements body = Last("11112");
  EXPECT_EQ(Tags(body),
            (std::vector<std::string>{"schedulerid", "name", "enable", "type", "actiontime",
                                      "action", "dealdays", "starttime", "endtime", "workday",
                                      "folder", "deal", "actionusers", "exclude"}));
  EXPECT_EQ(Get(body, "name"), "");
  // The seconds of the moment, 10, survive loading and saving.
  EXPECT_EQ(Get(body, "actiontime"), std::to_string(later));
  EXPECT_EQ(Get(body, "folder"), "101111");
  EXPECT_EQ(Get(body, "workday"), "0111110");
  EXPECT_EQ(Get(body, "starttime"), "6:00");
  EXPECT_EQ(Get(body, "actionusers"), "*@a.test");
  EXPECT_EQ(Get(body, "exclude"), "1");
}

TEST_F(ScheduleTest, PeriodOfSecondsIsKeptUnlessEdited) {
  const int id = Task("odd", "1", "90");
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  Edit(v, L"odd", [](CScheduleEditDlg& d) {
    // The dialog has no seconds, so 90 shows as 1 minute with the rest dropped.
    EXPECT_EQ(d.GetDlgItemText(kCtlTaskEvery), L"1");
    EXPECT_EQ(d.ComboGetCurSel(kCtlTaskUnit), 2);
    d.ClickItem(IDOK);
  });
  // An untouched period goes back as it was stored. Computing it from the fields would turn 90
  // into 60.
  EXPECT_EQ(Get(Last("11112"), "actiontime"), "90");
  EXPECT_EQ(Get(Last("11112"), "schedulerid"), std::to_string(id));
  Edit(v, L"odd", [](CScheduleEditDlg& d) {
    d.TypeItemText(kCtlTaskEvery, L"2");
    d.ClickItem(IDOK);
  });
  EXPECT_EQ(Get(Last("11112"), "actiontime"), "120");
}

TEST_F(ScheduleTest, TimeSpanDialog) {
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  std::vector<std::wstring> seen;
  ui.OnModal<CScheduleAddDlg>([&](CScheduleAddDlg& d) {
    d.TypeItemText(kCtlTaskName, L"span");
    d.ClickItem(kCtlTaskRepeat);
    // Queued inside the outer handler, because the span dialog opens while the add dialog is still
    // running.
    ui.OnModal<CSchedulerTimespanDlg>([&](CSchedulerTimespanDlg& s) {
      EXPECT_EQ(s.ComboGetCount(kCtlSpanStart), 25);
      EXPECT_TRUE(s.IsDlgButtonChecked(kCtlSpanSaturday));
      // From 22 to 6 would cross midnight and is refused. The dialog stays open for the second
      // attempt.
      s.SelectComboItem(kCtlSpanStart, 22);
      s.SelectComboItem(kCtlSpanEnd, 6);
      s.ClickItem(IDOK);
      for (auto& b : ui.Boxes()) seen.push_back(b.text);
      ui.ClearBoxes();
      // Equal hours pass the check, so the span 6:00 to 6:00 is accepted.
      s.SelectComboItem(kCtlSpanStart, 6);
      // Sunday is the first digit of the workday text, so clearing it gives 0111111.
      s.ClickItem(kCtlSpanSunday);
      s.ClickItem(IDOK);
    });
    d.ClickItem(kCtlTaskTimeSpan);
    EXPECT_EQ(d.m_start, L"6:00");
    EXPECT_EQ(d.m_end, L"6:00");
    EXPECT_EQ(d.m_workday, L"0111111");
    // the picker of the action users through the modal seam; Cancel keeps the values
    d.ClickItem(kCtlTaskUserPop3);
    // Must be queued before the click that opens the picker. The first opening starts with no
    // users.
    ui.OnModal<TestActionUsers>([](TestActionUsers& a) {
      EXPECT_EQ(a.m_users, L"");
      a.m_users = L"a@x.test;*@y.test";
      a.m_exclude = true;
      a.ClickItem(IDOK);
    });
    d.ClickItem(kCtlTaskUsersPop3);
    // The second opening starts with what OK returned from the first. The text set here must not
    // reach the request, since Cancel follows.
    ui.OnModal<TestActionUsers>([](TestActionUsers& a) {
      EXPECT_EQ(a.m_users, L"a@x.test;*@y.test");
      a.m_users = L"dropped";
      a.ClickItem(IDCANCEL);
    });
    d.ClickItem(kCtlTaskUsersPop3);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"The start time must be less than the end time."}));
  Elements sent = Last("11110");
  EXPECT_EQ(Get(sent, "starttime"), "6:00");
  EXPECT_EQ(Get(sent, "workday"), "0111111");
  EXPECT_EQ(Get(sent, "action"), "3");
  EXPECT_EQ(Get(sent, "actionusers"), "a@x.test;*@y.test");
  EXPECT_EQ(Get(sent, "exclude"), "1");
}

TEST_F(ScheduleTest, ReplyOutcomes) {
  Task("a", "1", "60");
  Task("b", "1", "60");
  Task("c", "1", "60");
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  const StandInReply bare("<protocol>\r\n</protocol>\r\n");
  // without "result" an add refreshes
  size_t lists = Requests("11115").size();
  server.QueueReply("11110", bare);
  ui.OnModal<CScheduleAddDlg>([](CScheduleAddDlg& d) {
    d.TypeItemText(kCtlTaskName, L"n");
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  // The increment also moves the baseline for the check after the modify and the delete.
  EXPECT_EQ(Requests("11115").size(), ++lists);
  // a modify or delete without "result" does not
  server.QueueReply("11112", bare);
  Edit(v, L"a", [](CScheduleEditDlg& d) { d.ClickItem(IDOK); });
  server.QueueReply("11111", bare);
  v.List().SelectRow(0);
  v.OnDelete();
  EXPECT_EQ(Requests("11115").size(), lists);
  // three rows deleted in one request, in list order
  for (int r = 0; r < 3; ++r) v.List().SelectRow(r);
  v.OnDelete();
  auto del = Requests("11111");
  // One request came from the unanswered delete and one from the three rows. ASSERT stops the test
  // before del[1] is read if the count differs.
  ASSERT_EQ(del.size(), 2u);
  EXPECT_EQ(del[1].elements,
            (Elements{{"schedulerid", "1"}, {"schedulerid", "2"}, {"schedulerid", "3"}}));
  EXPECT_TRUE(v.ShownRows().empty());  // the add answered without "result" stored nothing
  // a refused read opens nothing; two rows selected do nothing
  Task("y", "1", "60");
  Task("z", "1", "60");
  ASSERT_TRUE(v.Refresh());
  const size_t modals = ui.Modals().size();
  const size_t reads = Requests("11113").size();
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.OnModify();
  // The selection is checked before anything is sent, so not even a read request goes out.
  EXPECT_EQ(Requests("11113").size(), reads);
  v.List().ClearSelection();
  v.List().SelectRow(0);
  ui.ClearBoxes();
  server.QueueReply("11113", StandInRefusalReply("failure"));
  // Called directly and not through Edit, which would queue a handler for a dialog that must not
  // open.
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
  EXPECT_EQ(ui.Modals().size(), modals);
}

TEST_F(ScheduleTest, ReadReplyWithoutIdTakesTheRows) {
  const int id = Task("x", "1", "600");
  CChildFrame& f = OpenFrame();
  CScheduleView& v = Shown(f);
  // The queued read reply leaves out "schedulerid", so the modify request has to take the id from
  // the selected row.
  server.QueueReply(
      "11113",
      StandInSuccessReply("<name>x</name>\r\n<type>1</type>\r\n<actiontime>600</actiontime>\r\n"));
  Edit(v, L"x", [](CScheduleEditDlg& d) { d.ClickItem(IDOK); });
  EXPECT_EQ(Get(Last("11112"), "schedulerid"), std::to_string(id));
  EXPECT_EQ(Get(Last("11112"), "actiontime"), "600");
}

}  // namespace
