#include "admin/shell/SharedPages.h"

#include "platform/ui/Ui.h"

namespace {

std::uint64_t NumberOf(const std::wstring& text) {
  std::uint64_t n = 0;
  ParseTypedNumber(text, n);
  return n;
}

bool On(const PageValues& v, int id) {
  auto it = v.index.find(id);
  return it != v.index.end() && it->second;
}

int GetBits(const PageValues& v, const int (&ids)[3], const int (&bits)[3]) {
  int n = 0;
  for (int i = 0; i < 3; ++i)
    if (On(v, ids[i])) n |= bits[i];
  return n;
}
void SetBits(PageValues& v, const int (&ids)[3], const int (&bits)[3], int n) {
  for (int i = 0; i < 3; ++i) v.index[ids[i]] = (n & bits[i]) != 0;
}

const int kDenyBits[3] = {0x2, 0x4, 0x8};
const int kSendBoxes[3] = {kCtlSendRecvDenySendOwn, kCtlSendRecvDenySendSystem,
                           kCtlSendRecvDenySendRemote};
const int kRecvBoxes[3] = {kCtlSendRecvDenyRecvOwn, kCtlSendRecvDenyRecvSystem,
                           kCtlSendRecvDenyRecvRemote};
const int kChangeBits[3] = {0x4, 0x2, 0x1};
const int kChangeBoxes[3] = {kCtlPasswordChangeAtLogon, kCtlPasswordChangeEvery,
                             kCtlPasswordCannotChange};

using Rules = MessageRetention;
const ElementTable<Rules>::Parts kArchiveParts = {
    Part::Switch(0, &Rules::archive),
    Part::Text(1, &Rules::archiveDays),
};
const ElementTable<Rules>::Parts kCleanupParts = {
    Part::Switch(0, &Rules::trash), Part::Text(1, &Rules::trashDays),
    Part::Switch(2, &Rules::spam),  Part::Text(3, &Rules::spamDays),
    Part::Switch(4, &Rules::sent),  Part::Text(5, &Rules::sentDays),
    Part::Switch(6, &Rules::other), Part::Text(7, &Rules::otherNumber),  // written in days
};

}  // namespace

void RegisterSharedPageStrings() {
  RegisterStrings({{kStrUnitGb, L"GB"},
                   {kStrUnitMb, L"MB"},
                   {kStrUnitKb, L"KB"},
                   {kStrUnitB, L"B"},
                   {kStrYears, L"Years"},
                   {kStrDays, L"days"}});
}

// ---- send/receive ---------------------------------------------------------------------------

int GetSendControlBits(const PageValues& v) { return GetBits(v, kSendBoxes, kDenyBits); }
void SetSendControlBits(PageValues& v, int bits) { SetBits(v, kSendBoxes, kDenyBits, bits); }
int GetRecvControlBits(const PageValues& v) { return GetBits(v, kRecvBoxes, kDenyBits); }
void SetRecvControlBits(PageValues& v, int bits) { SetBits(v, kRecvBoxes, kDenyBits, bits); }

// ---- flow control ---------------------------------------------------------------------------

const SizeUnits kMsgSizeUnits{{{kStrUnitMb, 20, 4}, {kStrUnitKb, 10, 7}, {kStrUnitB, 0, 10}}, 0};
const SizeUnits kDaySizeUnits{{{kStrUnitGb, 20, 4}, {kStrUnitMb, 10, 7}, {kStrUnitKb, 0, 10}}, 1};

void DisableFlowInputs(CWnd& page) {
  for (int id :
       {kCtlFlowMaxMessageSize, kCtlFlowSendRate, kCtlFlowMaxRecipients, kCtlFlowMaxMessageSizeUnit,
        kCtlFlowLocalCount, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, kCtlFlowRemoteCount,
        kCtlFlowRemoteSize, kCtlFlowRemoteSizeUnit})
    page.EnableItem(id, false);
}

// ---- password change ------------------------------------------------------------------------

int GetChgPasswordBits(const PageValues& v) { return GetBits(v, kChangeBoxes, kChangeBits); }
void SetChgPasswordBits(PageValues& v, int bits) { SetBits(v, kChangeBoxes, kChangeBits, bits); }

namespace {
void EnableMust(CWnd& page, bool on) {
  for (int id : {kCtlPasswordChangeAtLogon, kCtlPasswordChangeEvery, kCtlPasswordExpiryDays,
                 kCtlPasswordExpiryDaysLabel})
    page.EnableItem(id, on);
}
}  // namespace

void ShowChangeSwitches(CWnd& page) {
  if (page.IsDlgButtonChecked(kCtlPasswordChangeAtLogon) ||
      page.IsDlgButtonChecked(kCtlPasswordChangeEvery)) {
    EnableMust(page, true);
    page.EnableItem(kCtlPasswordCannotChange, false);
  } else if (page.IsDlgButtonChecked(kCtlPasswordCannotChange)) {
    EnableMust(page, false);
    page.EnableItem(kCtlPasswordCannotChange, true);
  }
}

void MustChangeClicked(CWnd& page) {
  EnableMust(page, true);
  page.EnableItem(kCtlPasswordCannotChange, !page.IsDlgButtonChecked(kCtlPasswordChangeAtLogon) &&
                                                !page.IsDlgButtonChecked(kCtlPasswordChangeEvery));
}

void CannotChangeClicked(CWnd& page) {
  page.EnableItem(kCtlPasswordCannotChange, true);
  EnableMust(page, !page.IsDlgButtonChecked(kCtlPasswordCannotChange));
}

// ---- messages -------------------------------------------------------------------------------

std::wstring MessageRetention::GetArchiveValue() const {
  return JoinParts(ElementTable<Rules>::Write(kArchiveParts, *this, 2));
}

std::wstring MessageRetention::GetCleanupValue() const {
  std::uint64_t days = NumberOf(otherNumber);
  if (otherUnit == 0) days *= 365;
  return JoinParts(ElementTable<Rules>::Write(
      kCleanupParts, *this, 8,
      [&](std::vector<std::wstring>& p) { p[7] = std::to_wstring(days); }));
}

void MessageRetention::SetArchiveValue(const std::wstring& value) {
  auto p = SplitParts(value);
  if (p.size() == 2) ElementTable<Rules>::Read(kArchiveParts, p, *this);
}

void MessageRetention::SetCleanupValue(const std::wstring& value) {
  auto p = SplitParts(value);
  if (p.size() != 8) return;
  ElementTable<Rules>::Read(kCleanupParts, p, *this);
  otherUnit = 1;
}

void MessageRetention::ShowOtherInYears() {
  std::uint64_t n = NumberOf(otherNumber);
  if (otherUnit != 1) return;
  if (n == 0 || n % 365 != 0) return;
  otherNumber = std::to_wstring(n / 365);
  otherUnit = 0;
}

const std::vector<PageField<Rules>>& MessagesFields() {
  static const std::vector<PageField<Rules>> fields = {
      Field::Check(kCtlMessagesArchive, &Rules::archive),
      Field::Text(kCtlMessagesArchiveDays, &Rules::archiveDays, 4, kFieldPart),
      Field::Check(kCtlMessagesTrash, &Rules::trash),
      Field::Text(kCtlMessagesTrashDays, &Rules::trashDays, 4, kFieldPart),
      Field::Check(kCtlMessagesSpam, &Rules::spam),
      Field::Text(kCtlMessagesSpamDays, &Rules::spamDays, 4, kFieldPart),
      Field::Check(kCtlMessagesSent, &Rules::sent),
      Field::Text(kCtlMessagesSentDays, &Rules::sentDays, 4, kFieldPart),
      Field::Check(kCtlMessagesOther, &Rules::other),
      Field::Text(kCtlMessagesOtherNumber, &Rules::otherNumber, 4, kFieldPart),
      Field::Choice(kCtlMessagesOtherUnit, &Rules::otherUnit),
  };
  return fields;
}

void InitMessagesPage(CWnd& page, MessageRetention& rules, MemberFields<MessageRetention>& fields) {
  page.ComboResetContent(kCtlMessagesOtherUnit);
  page.ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrYears));
  page.ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrDays));
  rules.ShowOtherInYears();
  fields.ToControls(page, rules);
  page.EnableItem(kCtlMessagesArchiveDays, rules.archive);
  page.EnableItem(kCtlMessagesTrashDays, rules.trash);
  page.EnableItem(kCtlMessagesSpamDays, rules.spam);
  page.EnableItem(kCtlMessagesSentDays, rules.sent);
  MessagesOtherFoldersCheck(page);
  MessagesOtherFoldersUnit(page, rules);
}

void MessagesOtherFoldersCheck(CWnd& page) {
  bool on = page.IsDlgButtonChecked(kCtlMessagesOther);
  page.EnableItem(kCtlMessagesOtherNumber, on);
  page.EnableItem(kCtlMessagesOtherUnit, on);
}

void MessagesOtherFoldersUnit(CWnd& page, MessageRetention& rules) {
  int unit = page.ComboGetCurSel(kCtlMessagesOtherUnit);
  if (unit >= 0) rules.otherUnit = unit;
  std::wstring t = page.GetDlgItemText(kCtlMessagesOtherNumber);
  int limit = rules.otherUnit == 0 ? 2 : 4;
  if (int(t.size()) > limit) t.resize(std::size_t(limit));
  rules.otherNumber = t;
  page.SetItemLimitText(kCtlMessagesOtherNumber, limit);
  page.SetDlgItemText(kCtlMessagesOtherNumber, t);
}
