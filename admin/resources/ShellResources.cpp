// Start-up, main frame, login, second factor and About box.
#include "admin/resources/AdminResources.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {129, L"SorrelVelmoraAdminClass"},
    {57345, L"Ready"},
    {57346, L"#SYSTEMNAME# -- Administration Tool"},
    {128, L"Administration Tool"},
    {32771, L"Connect mail server\nConnect Server"},
    {32772, L"Close the current connection\nClose Connection"},
    {32780, L"Set the current language to English\nEnglish"},
    {32786, L"Get on-line help from the product's website\nTechnology Support"},
    {32787, L"Check  the latest version\nCheck the latest version"},
    {57664, L"Display the program information, version and copyright\nAbout"},
    {57670, L"Display the table of content for online help\nContent"},
    {57665, L"Quit the application\nExit"},
    {61528, L"This program has been run, Please check it."},
    {61589, L"Initialize socket error. Please check network."},
    {63002, L"Login failed! The username or password is error."},
    {61468, L"The hostname format is invalid."},
    {61565, L"Port must ranging between 1 and 65535!"},
    {201, L"Connect the server failed! Please check whether the server is started."},
    {61451, L"The server has not response."},
    // shared by the list views of every area
    {61641, L"Insufficient rights to complete the operation."},
    {61402, L"Are you sure you want to delete the selected account(s)?"},
    {64903, L"The server's reply held bytes that cannot be shown. The entries holding them are "
            L"not listed."},
    {64904, L"The server's reply held bytes that cannot be shown. The settings holding them are "
            L"not shown, and nothing here is written back, so that the server keeps them as "
            L"stored."},
    // page data exchange
    {61716, L"Enter no more than %1 characters."},
    {63950, L"The number is too large. Enter no more than %1."},
    {64902, L"The text can't contain \"||\"."},
    {64910, L"%1 is not a text file. Nothing was imported from it."},
    {288, L"Dynamic code can't be empty!"},
    {285,
     L"A security patch is available! Patch: %s \n\nDo you want to visit the official site "
     L"and download the patch?"},
    {286,
     L"Found a new version! Version: %s \n\nDo you want to visit the official site and "
     L"download the version?"},
    {61590,
     L"Found a new version! Version: %s \n\nNew functions:\n%info\nDo you want to visit "
     L"the official site and download the latest version?"},
    {61591, L"The current version is the latest version."},
    {62000,
     L"The server's certificate could not be verified.\n\nServer: %s\nSubject: %s\n"
     L"Issuer: %s\nValid: %s to %s\nSHA-256: %s\n\nTrust this certificate for this "
     L"server from now on? (Yes: always, No: this login only, Cancel: do not connect)"},
    {62001, L"The help file could not be opened:\n%s"},
    {62002, L"No program could open this address:\n%s"},
    // the local answers of a stopped reply (the result table shows the same texts)
    {62003,
     L"The server's reply was larger than the reply limit (the setting ReplyLimitMB, in "
     L"megabytes) and was stopped."},
    {62004,
     L"The server's reply did not fit in the free space of the temporary folder and was "
     L"stopped."},
    {62005, L"The request was cancelled. The next request connects again."},
    {62006, L"Received: %s"},
    {62007,
     L"No temporary folder could take the server's reply, and it was larger than the limit "
     L"for a reply held in memory (the setting MemoryReplyLimitMB, in megabytes). It was "
     L"stopped."},
};

const std::vector<DialogDef> kDialogs = {
    // About box
    {100,
     L"About %SYSTEMNAME%",
     {{1122, Ctl::Picture, L"", kCenter, 380, 96},
      {1118, Ctl::Text, L"%SYSTEMNAME% %VERSION%", kCenter | kBold | kLarge},
      {1119, Ctl::Text, L"Copyright (C) 2004-2026 %COMPANYNAME%", kCenter},
      {1120, Ctl::Text, L"All rights reserved.", kCenter},
      {1121, Ctl::Custom, L"", kHidden | kCenter, 380, 72},
      {2014, Ctl::Link, L"", kCenter},
      {2015, Ctl::Link, L"", kCenter},
      {IDOK, Ctl::DefButton, L"Close"}}},
    // Login
    {137,
     L"Connect to Server",
     {{IDC_STATIC, Ctl::Group, L"Server"},
      {1019, Ctl::Radio, L"Local host", kGroupStart},
      {1020, Ctl::Radio, L"Remote host", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Host:"},
      {1025, Ctl::Combo, L"", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Port:"},
      {2134, Ctl::Number, L"6000", 0, 7},
      {3, Ctl::Check, L"Default port", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Administrator"},
      {IDC_STATIC, Ctl::Text, L"User name:"},
      {1022, Ctl::Edit, L"admin", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Password:"},
      {1023, Ctl::Password, L"", 0, 30},
      {1437, Ctl::Check, L"Save password"},
      {IDC_STATIC, Ctl::EndGroup},
      {1099, Ctl::Check, L"Show this dialog at startup"},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},
    // Second factor
    {463,
     L"Dynamic Code",
     {{IDC_STATIC, Ctl::Text, L"Enter the code on the Authenticator APP.", kWrap},
      {IDC_STATIC, Ctl::Text, L"Code:"},
      {2096, Ctl::Number, L"", 0, 12},
      {2095, Ctl::Button, L"Scan to bind", kSameRow},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},
    // Enrolment QR code
    {464,
     L"QRCode",
     {{2097, Ctl::Custom, L"", kCenter, 340, 300},
      {IDC_STATIC, Ctl::Text,
       L"Use the Authenticator APP to scan the QR code and bind. \nSuch as: Google "
       L"Authenticator, Microsoft Authenticator",
       kWrap | kCenter},
      {IDOK, Ctl::DefButton, L"OK"}}},
    // A request that takes long: what has arrived, and Cancel
    {62010,
     L"Waiting for the Server",
     {{IDC_STATIC, Ctl::Text, L"The server has not finished its reply yet.", kWrap},
      {62011, Ctl::Text, L"", kFixedWidth, 40},
      {IDCANCEL, Ctl::DefButton, L"Cancel"}}},
};

std::vector<MenuItemDef> ConnectPopup(const wchar_t* caption) {
  return {
      {0,
       caption,
       {{32771, L"&Connect...\tCtrl+N"}, {32772, L"&Disconnect\tCtrl+D"}, {}, {57665, L"&Exit"}}}};
}
MenuItemDef LanguagePopup() {
  return {0,
          L"&Language",
          {{32792, L"Arabic", {}, kMenuGrayed},
           {32785, L"Chinese(Simplified)", {}, kMenuGrayed},
           {32779, L"Chinese(Traditional)", {}, kMenuGrayed},
           {32780, L"English"},
           {32793, L"French", {}, kMenuGrayed},
           {32794, L"Japanese", {}, kMenuGrayed},
           {32795, L"Korean", {}, kMenuGrayed},
           {32796, L"German", {}, kMenuGrayed},
           {32797, L"Russian", {}, kMenuGrayed},
           {32798, L"Spanish", {}, kMenuGrayed},
           {32799, L"Swedish", {}, kMenuGrayed}}};
}
MenuItemDef WindowPopup() { return {0, L"&Window", {{kCmdWindowCascade, L"&Cascade"}, {kCmdWindowTile, L"&Title"}}}; }
MenuItemDef HelpPopup() {
  return {0,
          L"&Help",
          {{57670, L"&Content\tF1"},
           {},
           {32786, L"&Support\tCtrl+F1"},
           {32787, L"Check the latest &Version\tF10"},
           {},
           {57664, L"&About..."}}};
}
MenuDef ChildMenu(int id) {
  MenuDef m{id, ConnectPopup(L"&Connect")};
  m.popups.push_back(LanguagePopup());
  m.popups.push_back(WindowPopup());
  m.popups.push_back(HelpPopup());
  if (id == 246) m.popups.push_back({0, L"Security patch!", {{105, L"Patch %s"}}});
  if (id == 247) m.popups.push_back({0, L"New version!", {{32824, L"Version %s"}}});
  return m;
}
std::vector<MenuDef> Menus() {
  MenuDef frame{128, ConnectPopup(L"Connect")};
  frame.popups.push_back(LanguagePopup());
  frame.popups.push_back(HelpPopup());
  return {frame, ChildMenu(129), ChildMenu(246), ChildMenu(247)};
}

}  // namespace

void RegisterShellResources() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
  RegisterMenus(Menus());
  RegisterAccelerators(
      {{128, {{32771, L"Ctrl+N"}, {32772, L"Ctrl+D"}, {32786, L"Ctrl+F1"}, {32787, L"F10"}}}});
  RegisterToolbars({{128, {32771, 32772, 0, 57664}}});
  SetCommandIcon(32771, StdIcon::Connect);
  SetCommandIcon(32772, StdIcon::Disconnect);
  SetCommandIcon(57664, StdIcon::About);
}
