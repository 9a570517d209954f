/*
 * Describes the greylisting form as a table of setting rows, which the CSettingsFormView base
 * takes in its constructor. The helpers build the rows for the hour lists and the server's
 * counters; the view itself adds the digit filters, the counter display and the button for the
 * sheet.
 */
#include "admin/antispam/GreyListView.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/GreyListSheet.h"

namespace {
using M = GreyListSettings;

// Gives 25 entries, "0:00" to "24:00", so that an entry's position equals its hour: position 7
// reads "7:00".
std::vector<std::wstring> Hours() {
  std::vector<std::wstring> h;
  for (int i = 0; i <= 24; ++i) h.push_back(std::to_wstring(i) + L":00");
  return h;
}

SettingRow<M> Hour(const char* element, std::uint32_t M::*m, int control) {
  SettingRow<M> r;
  r.kind = SettingKind::Number;
  r.element = element;
  r.field = Field::Choice(control, m, Hours(), 0);
  return r;
}

// Read but never sent back (noWrite), since the server does the counting. The row names control 0
// instead of a real one; OnRefreshed puts the value on the form.
SettingRow<M> Counter(const char* element, std::uint32_t M::*m) {
  SettingRow<M> r;
  r.kind = SettingKind::Number;
  r.element = element;
  r.field = Field::Number(0, m, 0);
  r.noWrite = true;
  return r;
}

SettingsFormConfig<M> Config() {
  SettingsFormConfig<M> c;
  c.block = "greylist";
  c.smtpOption = true;
  c.rows = {{Setting::Switch("greylist", &M::enabled, kCtlGreyEnable)},
            {Setting::Digits("rejecttime", &M::rejectTime, kCtlGreyReject, 3)},
            {Setting::Digits("cachetime", &M::cacheTime, kCtlGreyCache, 3)},
            {Setting::Digits("retaintime", &M::retainTime, kCtlGreyRetain, 3)},
            {Hour("starttime", &M::startHour, kCtlGreyStart)},
            {Hour("endtime", &M::endHour, kCtlGreyEnd)},
            {Counter("greyhost", &M::verifiedHosts), true},
            {Counter("greyreject", &M::waitingHosts), true}};
  auto on = [](const M& m) { return m.enabled != 0; };
  // These five controls, the two counter displays among them, follow the enabled switch of the
  // model.
  for (int id : {kCtlGreyReject, kCtlGreyCache, kCtlGreyRetain, kCtlGreyVerified, kCtlGreyWaiting})
    c.enables.emplace_back(id, on);
  return c;
}
}  // namespace

CGreyListView::CGreyListView() : CSettingsFormView(kFormGreyList, Config()) {}

void CGreyListView::OnViewCreated() {
  OnCommand(kCtlGreyHosts, [this] { OnGreylistButton(); });
  // The filter is true for each character outside 0 to 9, the ones these three time fields don't
  // take.
  for (int id : {kCtlGreyReject, kCtlGreyCache, kCtlGreyRetain})
    SetItemCharFilter(id, [](wchar_t ch) { return ch < L'0' || ch > L'9'; });
}

void CGreyListView::OnRefreshed() {
  SetDlgItemText(kCtlGreyVerified, std::to_wstring(Model().verifiedHosts));
  SetDlgItemText(kCtlGreyWaiting, std::to_wstring(Model().waitingHosts));
}

void CGreyListView::OnGreylistButton() { OpenGreylistSheet(this); }
