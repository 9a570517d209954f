// The wizard's resources: dialog 102 and the About box 100, the string table 101-147 and
// 150-157 (WizardMessageIds.h names the latter) and the built-in pictures (bitmaps 134 and
// 129, icon 128), painted here.
#pragma once

#include "platform/ui/Wnd.h"
#include "wizard/resources/WizardMessageIds.h"

enum : int {
  IDD_INITIALIZERS_DIALOG = 102,
  IDD_ABOUTBOX = 100,
  IDR_MAINFRAME = 128,  // the dialog icon
  IDB_ABOUT = 129,      // About picture
  IDB_WIZARD = 134,     // banner of dialog 102
  IDM_ABOUTBOX = 16,    // system-menu command of the About box
  // dialog 102
  IDC_MAILBOX = 1000,
  IDC_DOMAIN = 1001,
  IDC_PASSWORD = 1003,
  IDC_CONFIRM = 1004,
  IDC_RESULT = 1007,
  IDC_MAILBOX_LABEL = 1008,
  IDC_PASSWORD_LABEL = 1009,
  IDC_CONFIRM_LABEL = 1010,
  IDC_RESULT_LABEL = 1011,
  IDC_WIZARD_PICTURE = 1019,
  IDC_SEPARATOR = 1020,  // the thin line above the result label
  // dialog 100
  IDC_ABOUT_VERSION = 1012,
  IDC_ABOUT_COPYRIGHT = 1013,
  IDC_ABOUT_RIGHTS = 1014,
  IDC_ABOUT_PICTURE = 1018
};

// Registers the dialogs and the string table with the layer (once per process is enough;
// again is harmless).
void RegisterWizardResources();

// The built-in pictures at the size of the CDC they are given.
void PaintWizardBanner(CDC& dc);   // bitmap 134
void PaintAboutPicture(CDC& dc);   // bitmap 129
void PaintWizardIcon(CDC& dc);     // icon 128
void PaintSeparatorLine(CDC& dc);  // an etched horizontal line

constexpr int kWizardBannerWidth = 480, kWizardBannerHeight = 72;
constexpr int kAboutPictureSize = 64;
