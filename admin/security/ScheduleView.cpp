#include "admin/security/ScheduleView.h"

#include <algorithm>
#include <ctime>

#include "admin/connection/ResultMessage.h"
#include "admin/security/ActionUsers.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Controls.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
ActionUsersFactory& Factory() {
  static ActionUsersFactory f;
  return f;
}
constexpr int kActionIds[5] = {kCtlTaskSystemPop3, kCtlTaskEtrn, kCtlTaskUserPop3,
                               kCtlTaskDeleteMail, kCtlTaskUnusedMailbox};
constexpr int kFolderIds[6] = {kCtlTaskInbox, kCtlTaskSent, kCtlTaskDraft,
                               kCtlTaskTrash, kCtlTaskSpam, kCtlTaskOtherFolders};
constexpr int kDealIds[3] = {kCtlTaskDealDelete, kCtlTaskDealDisable, kCtlTaskDealSuspend};
constexpr int kDayIds[7] = {kCtlSpanSunday,   kCtlSpanMonday, kCtlSpanTuesday, kCtlSpanWednesday,
                            kCtlSpanThursday, kCtlSpanFriday, kCtlSpanSaturday};
constexpr std::uint32_t kUnitSeconds[3] = {86400, 3600, 60};  // days, hours, minutes
constexpr int kUnitDigits[3] = {2, 4, 6};
constexpr int kDaysLow = 1, kDaysHigh = 3000;

std::wstring Hour(int h) { return std::to_wstring(h) + L":00"; }

DateTimeValue LocalValue(std::int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The picker's date format for the program's date-time format.
std::wstring PickerDateFormat() {
  if (DateTimeFormat.rfind(L"%m/%d/%Y", 0) == 0) return L"MM/dd/yyyy";
  if (DateTimeFormat.rfind(L"%d/%m/%Y", 0) == 0) return L"dd/MM/yyyy";
  return L"yyyy/MM/dd";
}
}  // namespace

void SetActionUsersFactory(ActionUsersFactory factory) { Factory() = std::move(factory); }
std::unique_ptr<CActionUsersDialog> MakeActionUsersDialog() {
  return Factory() ? Factory()() : nullptr;
}

std::wstring FormatLocalMoment(std::int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return L"";
  wchar_t buf[128];
  size_t n = wcsftime(buf, 128, DateTimeFormat.c_str(), &tm);
  return std::wstring(buf, n);
}

std::int64_t LocalMoment(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // the daylight-saving state of that day
  return std::int64_t(mktime(&tm));
}

void SplitPeriod(std::uint32_t p, std::uint32_t& number, int& unit) {
  for (int u = 0; u < 3; ++u)
    if (p % kUnitSeconds[u] == 0) {
      number = p / kUnitSeconds[u];
      unit = u;
      return;
    }
  number = p;
  unit = 3;
}

bool CompareScheduleTasks(const ScheduleTaskRecord& a, const ScheduleTaskRecord& b,
                          const ListSortState& sort) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  int c;
  switch (sort.column) {
    case 1: c = cmp(a.action, b.action); break;
    case 2: c = cmp(a.type, b.type); break;
    case 3: c = cmp(a.enable, b.enable); break;
    case 4: c = cmp(a.lastruntime, b.lastruntime); break;
    default: c = CompareUtf8(a.name, b.name);
  }
  return sort.ascending ? c < 0 : c > 0;
}

// ---- the time span ------------------------------------------------------------------------

CSchedulerTimespanDlg::CSchedulerTimespanDlg(std::wstring workday, std::wstring start,
                                             std::wstring end)
    : CDialog(kFormTimespan),
      m_workday(std::move(workday)),
      m_start(std::move(start)),
      m_end(std::move(end)) {}

bool CSchedulerTimespanDlg::OnInitDialog() {
  int start = 0, end = 0;
  for (int h = 0; h <= 24; ++h) {
    ComboAddString(kCtlSpanStart, Hour(h));
    ComboAddString(kCtlSpanEnd, Hour(h));
    if (CompareTextNoCase(Hour(h), m_start) == 0) start = h;
    if (CompareTextNoCase(Hour(h), m_end) == 0) end = h;
  }
  ComboSetCurSel(kCtlSpanStart, start);
  ComboSetCurSel(kCtlSpanEnd, end);
  for (int d = 0; d < 7; ++d)
    CheckDlgButton(kDayIds[d], m_workday.size() < 7 || m_workday[size_t(d)] != L'0');
  return true;
}

void CSchedulerTimespanDlg::OnOK() {
  const int start = ComboGetCurSel(kCtlSpanStart), end = ComboGetCurSel(kCtlSpanEnd);
  if (end < start) {
    WarningBox(kStrSpanOrder);
    return;
  }
  m_start = ComboGetText(kCtlSpanStart, std::max(start, 0));
  m_end = ComboGetText(kCtlSpanEnd, std::max(end, 0));
  m_workday.clear();
  for (int id : kDayIds) m_workday += IsDlgButtonChecked(id) ? L'1' : L'0';
  EndDialog(IDOK);
}

// ---- the task dialogs ---------------------------------------------------------------------

CScheduleTaskDlg::CScheduleTaskDlg(int templateId, bool edit) : CDialog(templateId), m_edit(edit) {
  OnCommand(kCtlTaskOnce, [this] { ApplyType(false); });
  OnCommand(kCtlTaskRepeat, [this] { ApplyType(true); });
  for (int a = 0; a < 5; ++a) OnCommand(kActionIds[a], [this, a] { ApplyAction(a + 1); });
  OnSelChange(kCtlTaskUnit, [this] {
    if (!m_filling) m_keptPeriod = -1;
    ApplyUnit();
  });
  OnChange(kCtlTaskEvery, [this] {
    if (!m_filling) m_keptPeriod = -1;
  });
  OnCommand(kCtlTaskTimeSpan, [this] { OnTimeSpan(); });
  for (int id : {kCtlTaskUsersPop3, kCtlTaskUsersMail, kCtlTaskUsersUnused})
    OnCommand(id, [this] { OnActionFor(); });
}

bool CScheduleTaskDlg::IsRepeat() const { return IsDlgButtonChecked(kCtlTaskRepeat); }

int CScheduleTaskDlg::ChosenAction() const {
  for (int a = 0; a < 4; ++a)
    if (IsDlgButtonChecked(kActionIds[a])) return a + 1;
  return 5;
}

int CScheduleTaskDlg::ChosenDeal() const {
  for (int d = 0; d < 3; ++d)
    if (IsDlgButtonChecked(kDealIds[d])) return d;
  return -1;
}

void CScheduleTaskDlg::ApplyType(bool repeat) {
  CheckDlgButton(kCtlTaskOnce, !repeat);
  CheckDlgButton(kCtlTaskRepeat, repeat);
  EnableItem(kCtlTaskDate, !repeat);
  EnableItem(kCtlTaskTime, !repeat);
  EnableItem(kCtlTaskEvery, repeat);
  EnableItem(kCtlTaskUnit, repeat);
  EnableItem(kCtlTaskTimeSpan, repeat);
}

void CScheduleTaskDlg::ApplyAction(int action) {
  for (int a = 0; a < 5; ++a) CheckDlgButton(kActionIds[a], a + 1 == action);
  EnableItem(kCtlTaskUsersPop3, action == 3);
  EnableItem(kCtlTaskUsersMail, action == 4);
  EnableItem(kCtlTaskUsersUnused, action == 5);
  EnableItem(kCtlTaskMailDays, action == 4);
  for (int id : kFolderIds) EnableItem(id, action == 4);
  EnableItem(kCtlTaskUnusedDays, action == 5);
  for (int id : kDealIds) EnableItem(id, action == 5);
  if (m_workday.empty()) {
    const bool cleanup = action == 4 || action == 5;
    m_start = cleanup ? L"0:00" : L"";
    m_end = cleanup ? L"1:00" : L"";
  }
}

void CScheduleTaskDlg::ApplyUnit() {
  const int unit = std::clamp(ComboGetCurSel(kCtlTaskUnit), 0, 2);
  const bool filling = m_filling;
  m_filling = true;  // the cut is not an edit of the period
  SetItemLimitText(kCtlTaskEvery, kUnitDigits[unit]);
  std::wstring every = GetDlgItemText(kCtlTaskEvery);
  if (int(every.size()) > kUnitDigits[unit])
    SetDlgItemText(kCtlTaskEvery, every.substr(0, size_t(kUnitDigits[unit])));
  m_filling = filling;
}

bool CScheduleTaskDlg::OnInitDialog() {
  m_filling = true;
  SetItemLimitText(kCtlTaskName, int(ScheduleTaskRecord::kNameLen));
  const DateTimeValue earliest{2020, 1, 1, 0, 0, 0}, latest{2050, 12, 31, 0, 0, 0};
  const DateTimeValue soon = LocalValue(std::int64_t(std::time(nullptr)) + 3600);
  // the time picker's own date is not the task's: a range on it would bound the hour
  CDateTimeCtrl(*this, kCtlTaskDate).SetRange(earliest, latest);
  for (int id : {kCtlTaskDate, kCtlTaskTime}) CDateTimeCtrl(*this, id).SetTime(soon);
  CDateTimeCtrl(*this, kCtlTaskDate).SetFormat(PickerDateFormat());
  CheckDlgButton(kCtlTaskEnable, true);
  SetDlgItemText(kCtlTaskEvery, L"10");
  for (int id : {kCtlTaskMailDays, kCtlTaskUnusedDays}) {
    SetItemLimitText(id, 4);
    CSpinButtonCtrl spin(*this, id);
    spin.SetRange(kDaysLow, kDaysHigh);
    SetDlgItemText(id, L"30");
  }
  for (int id : kFolderIds) CheckDlgButton(id, true);
  for (int d = 0; d < 3; ++d) CheckDlgButton(kDealIds[d], d == 0);
  ApplyType(false);
  ApplyAction(1);
  ComboResetContent(kCtlTaskUnit);
  for (int id : {kStrUnitDays, kStrUnitHours, kStrUnitMinutes})
    ComboAddString(kCtlTaskUnit, LoadStringRes(id));
  ComboSetCurSel(kCtlTaskUnit, 2);
  ApplyUnit();
  m_filling = false;
  return true;
}

std::wstring CScheduleTaskDlg::FolderText() const {
  std::wstring f;
  for (int id : kFolderIds) f += IsDlgButtonChecked(id) ? L'1' : L'0';
  return f;
}

std::wstring CScheduleTaskDlg::TypeAndTime() const {
  std::wstring out;
  if (!IsRepeat()) {
    const DateTimeValue d =
        CDateTimeCtrl(const_cast<CScheduleTaskDlg&>(*this), kCtlTaskDate).GetTime();
    const DateTimeValue t =
        CDateTimeCtrl(const_cast<CScheduleTaskDlg&>(*this), kCtlTaskTime).GetTime();
    std::int64_t moment = LocalMoment(d.year, d.month, d.day, t.hour, t.minute, t.second);
    if (moment < 0) moment = std::int64_t(std::time(nullptr));
    out += ElementLine(L"type", L"0");
    out += ElementLine(L"actiontime", std::uint64_t(moment));
    return out;
  }
  std::uint64_t period;
  if (m_keptPeriod >= 0) {
    period = std::uint64_t(m_keptPeriod);
  } else {
    const int unit = std::clamp(ComboGetCurSel(kCtlTaskUnit), 0, 2);
    period = ParseUInt64(GetDlgItemText(kCtlTaskEvery)) * kUnitSeconds[unit];
  }
  out += ElementLine(L"type", L"1");
  out += ElementLine(L"actiontime", period);
  return out;
}

void CScheduleTaskDlg::OnOK() {
  const std::wstring name = GetDlgItemText(kCtlTaskName);
  const int action = ChosenAction();
  auto days = [this](int id) {
    const std::wstring t = GetDlgItemText(id);
    return t.empty() ? 0 : ParseInt64(t);
  };
  int refusal = 0;
  if (!m_edit && name.empty())
    refusal = kStrTaskNameEmpty;
  else if (!m_edit && HasAngleBracket(name))
    refusal = kStrTaskNameBrackets;
  else if (IsRepeat() && GetDlgItemText(kCtlTaskEvery).empty())
    refusal = kStrTaskEveryEmpty;
  else if (action == 4 && days(kCtlTaskMailDays) <= 0)
    refusal = kStrTaskMailDays;
  else if (action == 5 && days(kCtlTaskUnusedDays) <= 0)
    refusal = kStrTaskUnusedDays;
  if (refusal) {
    WarningBox(refusal);
    return;
  }
  m_body = BuildRequest();
  EndDialog(IDOK);
}

void CScheduleTaskDlg::OnTimeSpan() {
  CSchedulerTimespanDlg dlg(m_workday, m_start, m_end);
  if (dlg.DoModal() != IDOK) return;
  m_workday = dlg.m_workday;
  m_start = dlg.m_start;
  m_end = dlg.m_end;
}

void CScheduleTaskDlg::OnActionFor() {
  std::unique_ptr<CActionUsersDialog> dlg = MakeActionUsersDialog();
  if (!dlg) return;
  dlg->m_users = m_actionUsers;
  dlg->m_exclude = m_exclude;
  if (dlg->DoModal() != IDOK) return;
  m_actionUsers = dlg->m_users;
  m_exclude = dlg->m_exclude;
}

namespace {
// The lines after action (or dealdays) that both bodies share.
std::wstring TailLines(const CScheduleTaskDlg& d, const std::wstring& folder, int deal) {
  std::wstring out = ElementLine(L"starttime", d.m_start) + ElementLine(L"endtime", d.m_end) +
                     ElementLine(L"workday", d.m_workday) + ElementLine(L"folder", folder);
  if (deal >= 0) out += ElementLine(L"deal", std::int32_t(deal));
  out += ElementLine(L"actionusers", d.m_actionUsers) + SwitchLine(L"exclude", d.m_exclude);
  return out;
}
}  // namespace

CScheduleAddDlg::CScheduleAddDlg() : CScheduleTaskDlg(kFormScheduleAdd, false) {}

std::wstring CScheduleAddDlg::BuildRequest() {
  const int action = ChosenAction();
  std::wstring b = ElementLine(L"name", GetDlgItemText(kCtlTaskName)) +
                   SwitchLine(L"enable", IsDlgButtonChecked(kCtlTaskEnable)) + TypeAndTime();
  if (action == 4) b += ElementLine(L"dealdays", GetDlgItemText(kCtlTaskMailDays));
  if (action == 5) b += ElementLine(L"dealdays", GetDlgItemText(kCtlTaskUnusedDays));
  b += ElementLine(L"action", std::int32_t(action));
  return b + TailLines(*this, FolderText(), ChosenDeal());
}

CScheduleEditDlg::CScheduleEditDlg(ReplyItem children, std::uint32_t rowId)
    : CScheduleTaskDlg(kFormScheduleEdit, true), m_children(std::move(children)), m_id(rowId) {}

bool CScheduleEditDlg::OnInitDialog() {
  CScheduleTaskDlg::OnInitDialog();
  m_filling = true;
  LoadTask();
  ApplyUnit();
  m_filling = false;
  return true;
}

void CScheduleEditDlg::LoadTask() {
  std::wstring actiontime, dealdays;
  bool repeat = false;
  int action = 1;
  for (const auto& [tag, data] : m_children) {
    const std::wstring text = ReplyText(data);
    if (tag == "schedulerid")
      m_id = ParseUInt32(text);
    else if (tag == "name")
      SetDlgItemText(kCtlTaskName, text);
    else if (tag == "actiontime")
      actiontime = text;
    else if (tag == "dealdays")
      dealdays = text;
    else if (tag == "type") {
      repeat = ParseInt32(text) != 0;
      ApplyType(repeat);
    } else if (tag == "action") {
      const int a = ParseInt32(text);
      if (a >= 1 && a <= 5) {
        action = a;
        ApplyAction(a);
      }
    } else if (tag == "enable")
      CheckDlgButton(kCtlTaskEnable, ParseInt32(text) != 0);
    else if (tag == "starttime")
      m_start = text;
    else if (tag == "endtime")
      m_end = text;
    else if (tag == "workday")
      m_workday = text;
    else if (tag == "folder") {
      for (size_t i = 0; i < 6; ++i)
        CheckDlgButton(kFolderIds[i], i >= text.size() || text[i] != L'0');
    } else if (tag == "deal") {
      const int d = ParseInt32(text);
      if (d >= 0 && d <= 2)
        for (int k = 0; k < 3; ++k) CheckDlgButton(kDealIds[k], k == d);
    } else if (tag == "actionusers")
      m_actionUsers = text;
    else if (tag == "exclude") {
      if (ParseInt32(text) != 0) m_exclude = true;
    }
  }
  if (repeat) {
    const std::int64_t p = ParseInt64(actiontime);
    std::uint32_t number = 0;
    int unit = 2;
    if (p != 0) SplitPeriod(std::uint32_t(p), number, unit);
    if (unit == 3) {
      // no unit shows it exactly: whole minutes, rounded down, and the period kept as it was
      number = std::uint32_t(p / 60);
      unit = 2;
      m_keptPeriod = p;
    }
    SetDlgItemText(kCtlTaskEvery, std::to_wstring(number));
    ComboSetCurSel(kCtlTaskUnit, unit);
  } else {
    const DateTimeValue v = LocalValue(ParseInt64(actiontime));
    CDateTimeCtrl(*this, kCtlTaskDate).SetTime(v);
    CDateTimeCtrl(*this, kCtlTaskTime).SetTime(v);
    SetDlgItemText(kCtlTaskEvery, L"");
  }
  if (action == 4) SetDlgItemText(kCtlTaskMailDays, dealdays);
  if (action == 5) SetDlgItemText(kCtlTaskUnusedDays, dealdays);
}

std::wstring CScheduleEditDlg::BuildRequest() {
  const int action = ChosenAction();
  std::wstring b = ElementLine(L"schedulerid", m_id) +
                   ElementLine(L"name", GetDlgItemText(kCtlTaskName)) +
                   SwitchLine(L"enable", IsDlgButtonChecked(kCtlTaskEnable)) + TypeAndTime() +
                   ElementLine(L"action", std::int32_t(action));
  if (action == 4) b += ElementLine(L"dealdays", GetDlgItemText(kCtlTaskMailDays));
  if (action == 5) b += ElementLine(L"dealdays", GetDlgItemText(kCtlTaskUnusedDays));
  return b + TailLines(*this, FolderText(), ChosenDeal());
}

// ---- the view -----------------------------------------------------------------------------

ListSortState& CScheduleView::SortState() {
  static ListSortState state;
  return state;
}

CScheduleView::CScheduleView()
    : CRecordListView(kFormSchedule, {.list = kCtlTaskList,
                                      .columns = {{kStrColTaskName, 150},
                                                  {kStrColTaskAction, 250},
                                                  {kStrColTaskType, 240},
                                                  {kStrColTaskStatus, 100},
                                                  {kStrColTaskLastRun, 150}},
                                      .image = kNodeSchedule,
                                      .enterModifies = true}) {
  OnCommand(kCtlTaskAdd, [this] { OnAdd(); });
  OnCommand(kCtlTaskModify, [this] { OnModify(); });
  OnCommand(kCtlTaskDelete, [this] { OnDelete(); });
  OnCommand(kCtlTaskRefresh, [this] { Refresh(); });
}

int CScheduleView::ReadList(std::string& result, std::vector<ScheduleTaskRecord>& rows) {
  return GetScheduleTasks(result, rows);
}

void CScheduleView::SortRows(std::vector<ScheduleTaskRecord>& rows, const ListSortState& s) const {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const ScheduleTaskRecord& a, const ScheduleTaskRecord& b) {
                     return CompareScheduleTasks(a, b, s);
                   });
}

std::wstring CScheduleView::Cell(const ScheduleTaskRecord& t, int column) const {
  switch (column) {
    case 0: return t.name;
    case 1:
      if (t.action < 1 || t.action > 5) return L"";
      return LoadStringRes(kStrActionSystemPop3 + t.action - 1);
    case 2: {
      if (t.type == 0) return StringWith(kStrTypeOnce, FormatLocalMoment(t.actiontime));
      std::uint32_t number = 0;
      int unit = 0;
      SplitPeriod(std::uint32_t(t.actiontime), number, unit);
      std::wstring s = LoadStringRes(kStrTypeRepeat);
      s.replace(s.find(L"%d"), 2, std::to_wstring(number));
      s.replace(s.find(L"%s"), 2, LoadStringRes(kStrUnitDays + unit));
      return s;
    }
    case 3: return LoadStringRes(t.enable != 0 ? kStrEnabled : kStrDisabled);
    case 4: return t.lastruntime ? FormatLocalMoment(t.lastruntime) : L"";
    default: return L"";
  }
}

void CScheduleView::OnAdd() {
  CScheduleAddDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  std::string result;
  AfterChangeRequest(AddScheduleTask(result, dlg.Body()), result);
}

void CScheduleView::OnModify() {
  const ScheduleTaskRecord* row = ChosenRow();
  if (!row) return;
  const std::uint32_t id = row->schedulerid;
  ReplyItem children;
  std::string result;
  if (!RecordReadForChange(ReadScheduleTask(result, id, children), result)) return;
  CScheduleEditDlg dlg(std::move(children), id);
  if (dlg.DoModal() != IDOK) return;
  AfterChangeRequest(ModifyScheduleTask(result, dlg.Body()), result);
}

void CScheduleView::OnDelete() {
  DeleteChosenInOneRequest<std::uint32_t>(&ScheduleTaskRecord::schedulerid, DeleteScheduleTasks);
}
