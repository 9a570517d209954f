// The child frame: node captions, the frame's messages, the category forms and the 16 x 16
// node icons (bitmap 133).
#include <cmath>

#include "admin/resources/AdminResources.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

const std::vector<StringDef> kStrings = {
    {61218, L"System Information"},
    {61217, L"System Setup"},
    {61222, L"Services"},
    {61224, L"SMTP Setup"},
    {61246, L"Mail Gateway"},
    {61228, L"POP3 Download"},
    {61229, L"ETRN Download"},
    {61227, L"Schedulers"},
    {61230, L"Advanced Settings"},
    {61248, L"System Options"},
    {62812, L"Webmail Setup"},
    {62996, L"Mail Templates"},
    {62947, L"System Broadcast"},
    {61247, L"Mail Monitoring"},
    {61353, L"Mail Signing"},
    {61226, L"Internet Settings"},
    {62734, L"SSL Certificates"},
    {62765, L"Public Mail Folders"},
    {61595, L"Anti-Virus Setup"},
    {61231, L"System Backup"},
    {456, L"AI Setup"},
    {249, L"Anti-Spam"},
    {250, L"SMTP Filter"},
    {251, L"Bad/Good List"},
    {252, L"RBL Setup"},
    {253, L"Greylisting"},
    {61225, L"Mail Filter"},
    {329, L"Embed Image Filter"},
    {330, L"Online Spam Library"},
    {281, L"Quarantines"},
    {450, L"Filtered Statistics"},
    {61223, L"Domain Settings"},
    {61244, L"Domains"},
    {61245, L"Domain Aliases"},
    {61216, L"Users and Groups"},
    {61233, L"Users"},
    {61234, L"Groups"},
    {61235, L"User Aliases"},
    {61636, L"Administrators"},
    {62754, L"Public Contacts"},
    {61219, L"System Status"},
    {61236, L"Mail Queue"},
    {61237, L"System Statistics"},
    {130, L"System Flow Chart"},
    {131, L"User Statistics"},
    {132, L"Active Connections"},
    {61220, L"System Logs"},
    {61242, L"SYSTEM"},
    {61238, L"SMTP"},
    {63033, L"SMTP(MSA)"},
    {61365, L"Secure SMTP"},
    {61239, L"POP3"},
    {61366, L"Secure POP3"},
    {61240, L"IMAP"},
    {61367, L"Secure IMAP"},
    {61243, L"QUEUE"},
    {61241, L"WEBMAIL"},
    {62846, L"Secure WEBMAIL"},
    {62886, L"FTP"},
    {62887, L"Secure FTP"},
    {61348, L"ADMIN"},
    {61556, L"Change Password"},
    {393, L"IP Locations"},
    {61249, L"You have modified some data in the current page.  \nSave the changes?"},
    {61510, L"Read primary domain failed."},
};

// Category views: one icon list filling the form.
const std::vector<DialogDef> kForms = {
    {131, L"", {{1015, Ctl::ReportList, L"", kStretch | kMultiSelect}}},
    {188, L"", {{2226, Ctl::ReportList, L"", kStretch}}},
    {187, L"", {{2226, Ctl::ReportList, L"", kStretch}}},
    {417, L"", {{1015, Ctl::ReportList, L"", kStretch}}},
    {179, L"", {{1015, Ctl::ReportList, L"", kStretch}}},
    {178, L"", {{1087, Ctl::ReportList, L"", kStretch}}},
    {177, L"", {{1088, Ctl::ReportList, L"", kStretch}}},
    {181, L"", {{1091, Ctl::ReportList, L"", kStretch}}},
    {451,
     L"Root Password",
     {{IDC_STATIC, Ctl::Text, L"Root's password"},
      {1039, Ctl::Edit, L"", kReadOnly, 36},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},
    {381,
     L"",
     {{259, Ctl::Picture, L"", 0, 32, 32},
      {1765, Ctl::Text, L"Static", kSameRow | kWrap, 48},
      {IDOK, Ctl::DefButton, L"OK"}}},
    {406,
     L"Migration",
     {{IDC_STATIC, Ctl::Text, L"Mail host"},
      {1046, Ctl::DropList, L"", kSorted, 30},
      {1639, Ctl::Text,
       L"Note: \n    1.Only migrate user accounts, mail files are not migrated. "
       L"You can copy the mail store directory to new mail host.",
       kWrap | kNoLabelColumn, 48},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},
};

// The node icons. Each branch has its own colour; its children share the hue with a small
// symbol of their own, so a branch reads as a family in the tree and in the category lists.
struct IconStyle {
  COLORREF colour;
  int shape;  // 0 disc, 1 square, 2 document, 3 gear, 4 shield, 5 person, 6 chart, 7 key,
             // 8 two people (groups), 9 a person with a globe (outside contacts)
};
IconStyle StyleOf(int index) {
  const COLORREF blue = RGB(0x2f, 0x6f, 0xb7), green = RGB(0x2e, 0x8b, 0x57),
                 red = RGB(0xc0, 0x39, 0x2b), amber = RGB(0xd6, 0x8a, 0x10),
                 teal = RGB(0x16, 0x8a, 0x8f), violet = RGB(0x7a, 0x4f, 0xa8),
                 grey = RGB(0x55, 0x60, 0x6e);
  if (index == 0) return {blue, 0};
  if (index == 1 || index == 8 || index == 4) return {grey, 3};
  if (index <= 22) return {grey, index % 2 ? 2 : 1};
  if (index == 23) return {red, 4};
  if (index <= 32) return {red, index % 2 ? 2 : 1};
  if (index == 33) return {teal, 0};
  if (index <= 35) return {teal, 1};
  if (index == 36) return {green, 5};
  if (index == 38) return {green, 8};
  if (index == 40) return {green, 7};
  if (index == 41) return {green, 9};
  if (index <= 41) return {green, 5};
  if (index == 42) return {amber, 6};
  if (index <= 48) return {amber, 6};
  if (index == 49) return {violet, 2};
  if (index == 50) return {violet, 2};
  return {blue, 7};
}

void PaintNodeIcon(CDC& dc, int index) {
  IconStyle st = StyleOf(index);
  const COLORREF white = RGB(255, 255, 255), dark = RGB(0x22, 0x22, 0x22);
  switch (st.shape) {
    case 0:
      dc.Ellipse(1, 1, 14, 14, st.colour);
      dc.FillSolidRect(7, 4, 2, 2, white);
      dc.FillSolidRect(7, 7, 2, 5, white);
      break;
    case 1:
      dc.FillSolidRect(2, 2, 12, 12, st.colour);
      dc.FillSolidRect(4, 5, 8, 1, white);
      dc.FillSolidRect(4, 8, 8, 1, white);
      dc.FillSolidRect(4, 11, 5, 1, white);
      break;
    case 2:
      dc.FillSolidRect(3, 1, 10, 14, white);
      dc.SetPen(st.colour);
      dc.FrameRect(3, 1, 10, 14);
      dc.FillSolidRect(5, 4, 6, 1, st.colour);
      dc.FillSolidRect(5, 7, 6, 1, st.colour);
      dc.FillSolidRect(5, 10, 4, 1, st.colour);
      break;
    case 3:
      dc.Ellipse(2, 2, 12, 12, st.colour);
      for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        dc.FillSolidRect(7 + int(std::lround(6 * std::cos(a))) - 1,
                         7 + int(std::lround(6 * std::sin(a))) - 1, 3, 3, st.colour);
      }
      dc.Ellipse(5, 5, 5, 5, white);
      break;
    case 4:
      dc.FillSolidRect(3, 2, 10, 7, st.colour);
      for (int r = 0; r < 5; ++r) dc.FillSolidRect(3 + r, 9 + r, 10 - 2 * r, 1, st.colour);
      dc.FillSolidRect(7, 4, 2, 7, white);
      break;
    case 5:
      dc.Ellipse(5, 1, 6, 6, st.colour);
      dc.FillSolidRect(3, 8, 10, 7, st.colour);
      break;
    case 8: {
      const COLORREF light = RGB(0x8f, 0xc9, 0xa6);
      dc.Ellipse(8, 1, 5, 5, light);
      dc.FillSolidRect(7, 7, 8, 6, light);
      dc.Ellipse(3, 3, 5, 5, st.colour);
      dc.FillSolidRect(1, 9, 9, 6, st.colour);
      break;
    }
    case 9: {
      const COLORREF blue = RGB(0x2f, 0x6f, 0xb7);
      dc.Ellipse(3, 1, 5, 5, st.colour);
      dc.FillSolidRect(1, 7, 9, 8, st.colour);
      dc.Ellipse(8, 8, 7, 7, blue);
      dc.FillSolidRect(8, 11, 7, 1, white);
      dc.FillSolidRect(11, 8, 1, 7, white);
      break;
    }
    case 6:
      dc.FillSolidRect(2, 9, 3, 5, st.colour);
      dc.FillSolidRect(6, 5, 3, 9, st.colour);
      dc.FillSolidRect(10, 2, 3, 12, st.colour);
      dc.FillSolidRect(1, 14, 14, 1, dark);
      break;
    default:
      dc.Ellipse(1, 4, 7, 7, st.colour);
      dc.FillSolidRect(7, 7, 8, 2, st.colour);
      dc.FillSolidRect(12, 9, 2, 3, st.colour);
      dc.FillSolidRect(3, 6, 3, 3, white);
  }
}

}  // namespace

void RegisterFrameResources() {
  RegisterStrings(kStrings);
  RegisterDialogs(kForms);
  RegisterImageStrips({{133, 16, 16, 52, PaintNodeIcon}});
}
