// The forms and strings of the anti-spam settings views and of the host list sheets.
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrSmtpDynamicCaption, L"SMTP Dynamic "},
    {kStrHostTime, L"Time"},
    {kStrHostIp, L"IP"},
    {kStrHostDomain, L"Domain"},
    {kStrHostInfo, L"Information"},
    {kStrGreylistCaption, L"Greylist"},
    {kStrGreyTime, L"Time"},
    {kStrGreyIp, L"IP"},
    {kStrGreyDomain, L"Domain"},
    {kStrGreyHelo, L"Helo"},
    {kStrGreyFrom, L"From"},
    {kStrGreyTo, L"To"},
    {kStrInvalidDomainChars, L"Domain contains invalid characters."},
    {kStrSheetOk, L"OK"},
    {kStrSheetCancel, L"Cancel"},
    {kStrSheetBack, L"< Back"},
    {kStrSheetNext, L"Next >"},
    {kStrSheetFinish, L"Finish"},
};

DialogDef HostPage(int id, const wchar_t* title, bool editable) {
  DialogDef d{id, title, {{kCtlHostList, Ctl::ReportList, L"", kStretch, 680, 340}}, 115};
  if (editable) {
    d.controls.push_back({kCtlHostDelete, Ctl::Button, L"Delete"});
    d.controls.push_back({kCtlHostEmpty, Ctl::Button, L"Empty", kSameRow});
  }
  return d;
}

std::vector<DialogDef> Dialogs() {
  return {HostPage(kFormSmtpFiltered, L"SMTP Filtered List", true),
          HostPage(kFormSmtpTrusted, L"SMTP Trusted List", true),
          HostPage(kFormGreyVerified, L"Verified Host List", false),
          HostPage(kFormGreyWaiting, L"Waiting For Verification List", false)};
}

}  // namespace

void RegisterAntispamSettingsForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Dialogs());
}
