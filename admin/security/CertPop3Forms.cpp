// The forms, menu, image strip and strings of the certificate manager and the external POP3
// accounts.
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

const std::vector<StringDef> kStrings = {
    // the certificate list
    {62735, L"Name"},
    {62736, L"Type"},
    {62737, L"Issuer"},
    {62738, L"Subject"},
    {62739, L"Expire"},
    {62740, L"Status"},
    {62741, L"Certificate"},
    {62742, L"Request"},
    {62743, L"Default"},
    {62745, L"New Certificate"},
    {62746, L"New Certificate Request"},
    {62747, L"Can not Open File"},
    {62748, L"SSL certificate has been setup successfully!\nThe server must be restarted."},
    {62920, L"Server REQ"},
    {62921, L"Server CA"},
    {62922, L"Email REQ"},
    {62923, L"Email CA"},
    {322, L"The name of certificate or request already exists! Do you want to update?"},
    // the certificate dialogs
    {62914, L"Hostname"},
    {62915, L"E-Mail"},
    {62916, L"1024 bits"},
    {62917, L"2048 bits"},
    {62918, L"Hostname can't empty!"},
    {62919, L"E-Mail can't empty!"},
    {62925, L"The certificate file and private key file can't empty!"},
    {61518, L"Item"},
    {61519, L"Value"},
    // the POP3 list
    {61470, L"Account"},
    {61471, L"POP3 Server Host"},
    {61566, L"Status"},
    {61567, L"Enable"},
    {61568, L"Disabled"},
    {185, L"Deliver to: %s"},
    {186, L"Deliver by mail header"},
    {187, L"Delivery"},
    {61686, L"Export success."},
    {61687, L"Export failed."},
    {63048, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    // the POP3 dialogs
    {61465, L"Mailbox format is invalid."},
    {61468, L"The hostname format is invalid."},
    {61469, L"The name format is invalid."},
    {61565, L"Port must ranging between 1 and 65535!"},
    {61585, L"POP3 server host can't be empty."},
    {61586, L"POP3 account can't be empty."},
    {61587, L"Mail address can't be empty."},
    {61629, L"MB"},
    {61630, L"KB"},
    {61631, L"B"},
    {62936, L"The user-defined field can't empty!"},
};

// The new-certificate and import dialogs begin alike.
std::vector<CtlDef> KindAndName() {
  return {{1526, Ctl::Radio, L"Server CA", kGroupStart},
          {1528, Ctl::Radio, L"Email CA", kSameRow},
          {1649, Ctl::Text, L"Subject"},
          {2163, Ctl::Edit, L"", 0, 40}};
}

std::vector<CtlDef> NewCertControls() {
  std::vector<CtlDef> c = {{IDC_STATIC, Ctl::Group, L"Attributes"}};
  for (const CtlDef& d : KindAndName()) c.push_back(d);
  const std::vector<CtlDef> rest = {{IDC_STATIC, Ctl::Text, L"Expiry date"},
                                    {1525, Ctl::Date, L"", 0, 16},
                                    {IDC_STATIC, Ctl::Text, L"Encrypt level"},
                                    {1529, Ctl::DropList, L"", 0, 14},
                                    {IDC_STATIC, Ctl::Text, L"Country/Area"},
                                    {1336, Ctl::DropList, L"", kSorted, 33},
                                    {IDC_STATIC, Ctl::Text, L"State/Province"},
                                    {1337, Ctl::Edit, L"", 0, 40},
                                    {IDC_STATIC, Ctl::Text, L"City"},
                                    {1338, Ctl::Edit, L"", 0, 40},
                                    {IDC_STATIC, Ctl::Text, L"Organization name"},
                                    {1339, Ctl::Edit, L"", 0, 40},
                                    {IDC_STATIC, Ctl::Text, L"Organization unit"},
                                    {1340, Ctl::Edit, L"", 0, 40},
                                    {IDC_STATIC, Ctl::Text, L"Subject alternate name"},
                                    {1342, Ctl::Edit, L"", 0, 40},
                                    {IDC_STATIC, Ctl::EndGroup},
                                    {IDOK, Ctl::DefButton, L"OK"},
                                    {IDCANCEL, Ctl::Button, L"Cancel"}};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

std::vector<CtlDef> ImportControls() {
  std::vector<CtlDef> c = KindAndName();
  const std::vector<CtlDef> rest = {{IDC_STATIC, Ctl::Text, L"Certificate file"},
                                    {1533, Ctl::Edit, L"", 0, 40},
                                    {1535, Ctl::Button, L"Browser...", kSameRow},
                                    {IDC_STATIC, Ctl::Text, L"Private key file"},
                                    {1534, Ctl::Edit, L"", 0, 40},
                                    {1437, Ctl::Button, L"Browser...", kSameRow},
                                    {IDOK, Ctl::DefButton, L"OK"},
                                    {IDCANCEL, Ctl::Button, L"Cancel"}};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

// The add and modify dialogs share their controls.
std::vector<CtlDef> Pop3DialogControls() {
  return {{IDC_STATIC, Ctl::Text, L"Server"},
          {2133, Ctl::Edit, L"", 0, 28},
          {IDC_STATIC, Ctl::Text, L"Port", kSameRow},
          {2134, Ctl::Number, L"", kSameRow, 6},
          {1392, Ctl::Check, L"Use SSL"},
          {3, Ctl::Button, L"Default Port", kSameRow},
          {IDC_STATIC, Ctl::Text, L"Username"},
          {1022, Ctl::Edit, L"", 0, 28},
          {IDC_STATIC, Ctl::Text, L"Password"},
          {1023, Ctl::Password, L"", 0, 28},
          {IDC_STATIC, Ctl::Text, L"Time out"},
          {1004, Ctl::Number, L"", 0, 6},
          {IDC_STATIC, Ctl::Text, L"seconds", kSameRow},
          {IDC_STATIC, Ctl::Text, L"Max. mail size"},
          {2139, Ctl::Number, L"", 0, 10},
          {1154, Ctl::DropList, L"", kSameRow, 6},
          {IDC_STATIC, Ctl::Text, L"Max. number of mails"},
          {2140, Ctl::Number, L"", 0, 6},
          {2137, Ctl::Check, L"Enable"},
          {IDC_STATIC, Ctl::Group, L"Delivery"},
          {2141, Ctl::Radio, L"Deliver to", kGroupStart},
          {2033, Ctl::Edit, L"", kSameRow | kLowerCase, 30},
          {2142, Ctl::Radio, L"Deliver by mail header"},
          {1539, Ctl::Button, L"Select...", kSameRow},
          {1396, Ctl::Check, L"Replace the mailbox name with the username"},
          {IDC_STATIC, Ctl::EndGroup},
          {IDC_STATIC, Ctl::Group, L"If analyzed mail header is not correct"},
          {2223, Ctl::Radio, L"Discard the mail", kGroupStart},
          {2224, Ctl::Radio, L"Deliver to"},
          {2225, Ctl::Edit, L"", kSameRow | kLowerCase, 30},
          {IDC_STATIC, Ctl::EndGroup},
          {2138, Ctl::Check, L"Reserve the backup on the server"},
          {IDC_STATIC, Ctl::Text, L"Delete mail before"},
          {1562, Ctl::Number, L"", 0, 6},
          {IDC_STATIC, Ctl::Text, L"days", kSameRow},
          {IDC_STATIC, Ctl::Text,
           L"Note: mail is received only when the scheduler runs the \"download system POP3\" "
           L"action (System Setup, Scheduler).",
           kWrap | kNoLabelColumn, 50},
          {IDOK, Ctl::DefButton, L"OK"},
          {IDCANCEL, Ctl::Button, L"Cancel"}};
}

const std::vector<DialogDef> kDialogs = {
    // the certificate list
    {316,
     L"",
     {{1334, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {1326, Ctl::Button, L"New"},
      {1331, Ctl::Button, L"View"},
      {1328, Ctl::Button, L"Import"},
      {1332, Ctl::Button, L"Export"},
      {1330, Ctl::Button, L"Remove"},
      {1335, Ctl::Button, L"Setup"},
      {1333, Ctl::Button, L"Set as Default"},
      {1329, Ctl::Button, L"Refresh"}}},
    {227, L"New", NewCertControls()},
    {239, L"Import CA", ImportControls()},
    {226,
     L"",
     {{1335, Ctl::ReportList, L"", kStretch, 330, 240}, {IDOK, Ctl::DefButton, L"OK"}}},
    {443,
     L"SSL Options",
     {{IDC_STATIC, Ctl::Group, L"SSL version"},
      {1952, Ctl::Check, L"SSL v3"},
      {1953, Ctl::Check, L"TLS v1.0", kSameRow},
      {1954, Ctl::Check, L"TLS v1.1", kSameRow},
      {1993, Ctl::Check, L"TLS v1.2", kSameRow},
      {1992, Ctl::Check, L"TLS v1.3", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Text, L"SSL Cipher", kNoLabelColumn},
      {1994, Ctl::MultiEdit, L"", kVScroll, 66, 5},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},

    // the POP3 list
    {255,
     L"",
     {{2128, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {2129, Ctl::Button, L"Add"},
      {2130, Ctl::Button, L"Modify"},
      {2131, Ctl::Button, L"Delete"},
      {2133, Ctl::Button, L"Import"},
      {2134, Ctl::Button, L"Export"},
      {2132, Ctl::Button, L"Refresh"}}},
    {256, L"Add POP3 Account", Pop3DialogControls()},
    {257, L"Modify POP3 Account", Pop3DialogControls()},
    {357,
     L"Select Field",
     {{IDC_STATIC, Ctl::Group, L"Field in mail header"},
      {1540, Ctl::Check, L"To"},
      {1541, Ctl::Check, L"Cc", kSameRow},
      {1542, Ctl::Check, L"Delivered-To", kSameRow},
      {1543, Ctl::Check, L"Received"},
      {1559, Ctl::Check, L"X-Envelope-To", kSameRow},
      {1560, Ctl::Check, L"user-defined"},
      {1561, Ctl::Edit, L"", kSameRow, 24},
      {IDC_STATIC, Ctl::EndGroup},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},
};

const std::vector<MenuDef> kMenus = {
    {225,
     {{0, L"New", {{32801, L"New Request ..."}, {32800, L"New Certificate ..."}}},
      {0,
       L"View",
       {{32802, L"View Details ..."},
        {32804, L"View Request ..."},
        {32803, L"View Certificate ..."}}},
      {0,
       L"Import",
       {{32805, L"Import New Certificate ..."}, {32806, L"Import Signed Certificate ..."}}},
      {0,
       L"Export",
       {{32807, L"Export Certificate ..."},
        {32808, L"Export Request ..."},
        {32809, L"Export Private Key ..."}}}}},
};

// Image 0 a certificate (a sealed sheet), image 1 a request (a sheet with a question mark).
void PaintCertIcon(CDC& dc, int index) {
  dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
  dc.FillSolidRect(2, 1, 11, 14, RGB(250, 250, 240));
  dc.SetPen(RGB(90, 90, 110));
  dc.FrameRect(2, 1, 11, 14);
  for (int y : {4, 7})
    dc.FillSolidRect(4, y, 7, 1, RGB(120, 120, 140));
  if (index == 0) {
    dc.Ellipse(8, 9, 6, 6, RGB(200, 40, 40));
  } else {
    dc.SetTextColor(RGB(30, 90, 200));
    dc.SelectFont(L"Sans", 7, true);
    dc.DrawText(5, 8, 8, 8, L"?", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace

void RegisterCertPop3Forms() {
  RegisterStrings(kStrings);
  RegisterStrings(CountryStrings());
  RegisterDialogs(kDialogs);
  RegisterMenus(kMenus);
  RegisterImageStrips({{kImageCertificates, 16, 16, 2, PaintCertIcon}});
}
