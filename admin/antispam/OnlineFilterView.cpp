/*
 * Ties the online library's settings to the form's controls through a table of rows and leaves the
 * rest to the base class, except for the check time, which OnRefreshed writes itself.
 */
#include "admin/antispam/OnlineFilterView.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/shell/SortedOwnerList.h"

namespace {
using M = OnlineFilterSettings;

SettingsFormConfig<M> Config() {
  SettingsFormConfig<M> c;
  c.block = "online";
  c.smtpOption = false;
  SettingRow<M> version = Setting::Text("version", &M::version, kCtlOnlineVersion);
  version.noWrite = true;
  // The "lasttime" row names no control: its value stays in the model as seconds, and the edit
  // gets readable local time instead.
  c.rows = {{Setting::Switch("enable", &M::enable, kCtlOnlineEnable)},
            {Setting::Switch("improve", &M::improve, kCtlOnlineImprove)},
            {version},
            {Setting::Text("lasttime", &M::lastTime)}};
  // These controls are usable only while enable is not 0.
  auto on = [](const M& m) { return m.enable != 0; };
  for (int id : {kCtlOnlineImprove, kCtlOnlineVersion, kCtlOnlineLastTime})
    c.enables.emplace_back(id, on);
  return c;
}
}  // namespace

COnlineFilterView::COnlineFilterView() : CSettingsFormView(kFormOnlineFilter, Config()) {}

void COnlineFilterView::OnRefreshed() {
  // an empty "lasttime" leaves the edit as it was; one local time cannot show is empty
  if (!Model().lastTime.empty())
    SetDlgItemText(kCtlOnlineLastTime,
                   LocalTimeText(HostTime(SettingsWideToUtf8(Model().lastTime))));
}
