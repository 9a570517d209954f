// The broadcast view's form and strings.
#include "admin/monitoring/BroadcastIds.h"
#include "admin/monitoring/MonitoringArea.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {62946, L"@ All domains"},
    {62948, L"Subject and content can't empty!"},
    {62949,
     L"The broadcast message create successfully! \nMessage to enter the queue and wait for "
     L"delivery."},
    {62950, L"The broadcast message send failed!"},
};

const std::vector<DialogDef> kDialogs = {
    {kFormBroadcast,
     L"",
     {{kCtlBroadcastFrame, Ctl::Group, L""},
      {kCtlBroadcastTargetLabel, Ctl::Text, L"Send to"},
      {kCtlBroadcastTarget, Ctl::DropList, L"", 0, 40},
      {kCtlBroadcastSubjectLabel, Ctl::Text, L"Subject"},
      {kCtlBroadcastSubject, Ctl::Edit, L"", 0, 60},
      {kCtlBroadcastHtml, Ctl::Check, L"HTML format", kSameRow},
      {kCtlBroadcastContentLabel, Ctl::Text, L"Content"},
      {kCtlBroadcastContent, Ctl::MultiEdit, L"", kStretch | kVScroll, 70, 14},
      {IDC_STATIC, Ctl::EndGroup, L""},
      {kCtlBroadcastSend, Ctl::Button, L"Send", kRight}}},
};

}  // namespace

void RegisterBroadcastForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
