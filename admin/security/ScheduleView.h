#pragma once
// The scheduled tasks (kNodeSchedule): the list of the server's tasks and the dialogs that
// add and change one task and pick its time span.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/SecurityRequests.h"
#include "admin/shell/RecordListView.h"

// A moment in local time by DateTimeFormat (64-bit seconds); empty for 0 when emptyForZero.
std::wstring FormatLocalMoment(std::int64_t seconds);
// The local moment of a date and a time of day, under the daylight-saving state of that day.
std::int64_t LocalMoment(int year, int month, int day, int hour, int minute, int second);
// A repeat period in its largest whole unit: the number and 0 days, 1 hours, 2 minutes,
// 3 seconds.
void SplitPeriod(std::uint32_t period, std::uint32_t& number, int& unit);

// True when a goes before b under the sort choice (names by CompareUtf8, the rest as numbers).
bool CompareScheduleTasks(const ScheduleTaskRecord& a, const ScheduleTaskRecord& b,
                          const ListSortState& sort);

// The time span of a repeating task: the hours of the day and the days of the week.
class CSchedulerTimespanDlg : public CDialog {
 public:
  CSchedulerTimespanDlg(std::wstring workday, std::wstring start, std::wstring end);
  std::wstring m_workday, m_start, m_end;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

// What the add and edit dialogs share.
class CScheduleTaskDlg : public CDialog {
 public:
  // The body the dialog built when OK passed its checks.
  const std::wstring& Body() const { return m_body; }
  // The time span and action-users values the body carries.
  std::wstring m_workday, m_start, m_end, m_actionUsers;
  bool m_exclude = false;

 protected:
  CScheduleTaskDlg(int templateId, bool edit);
  bool OnInitDialog() override;
  void OnOK() override;
  virtual std::wstring BuildRequest() = 0;
  void ApplyType(bool repeat);
  void ApplyAction(int action);
  void ApplyUnit();
  bool IsRepeat() const;
  int ChosenAction() const;
  int ChosenDeal() const;  // -1 when none is set
  std::wstring FolderText() const;
  std::wstring TypeAndTime() const;  // the type and actiontime lines
  void OnTimeSpan();
  void OnActionFor();

  bool m_edit;
  bool m_filling = false;
  std::wstring m_body;
  // a period read that is no whole number of minutes, kept until "Every" or the unit changes
  std::int64_t m_keptPeriod = -1;
};

class CScheduleAddDlg : public CScheduleTaskDlg {
 public:
  CScheduleAddDlg();

 protected:
  std::wstring BuildRequest() override;
};

class CScheduleEditDlg : public CScheduleTaskDlg {
 public:
  // children: the read reply's children of "protocol"; rowId: the id of the row opened.
  CScheduleEditDlg(ReplyItem children, std::uint32_t rowId);

 protected:
  bool OnInitDialog() override;
  std::wstring BuildRequest() override;
  void LoadTask();

 private:
  ReplyItem m_children;
  std::uint32_t m_id;
};

class CScheduleView : public CRecordListView<ScheduleTaskRecord> {
 public:
  CScheduleView();
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  static ListSortState& SortState();

 protected:
  int ReadList(std::string& result, std::vector<ScheduleTaskRecord>& rows) override;
  std::wstring Cell(const ScheduleTaskRecord& t, int column) const override;
  const std::wstring& KeyOf(const ScheduleTaskRecord& t) const override { return t.name; }
  const std::wstring& DomainOf(const ScheduleTaskRecord& t) const override { return t.name; }
  void SortRows(std::vector<ScheduleTaskRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const ScheduleTaskRecord& a, const ScheduleTaskRecord& b) const override {
    return a.schedulerid == b.schedulerid;
  }
  RowDelete DeleteRow(const ScheduleTaskRecord&) override { return RowDelete::Failed; }
};
