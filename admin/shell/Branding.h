#pragma once
// The branding file config/config.ini beside the program, and the About box.
#include <string>

#include "platform/ui/Wnd.h"
#include "shared/util/IniFile.h"  // ReadIniString, IniFileExists

struct OemBrandingValues {
  std::wstring systemName = L"Velmora Mail Server";
  std::wstring version = L"7.4.1(Build 0915) x64";
  std::wstring companyName;
  std::wstring logoBmp, logoAvi, logoIcon, splashBmp;
};
extern OemBrandingValues OemBranding;

// Reads [Config] of the branding file (defaults for a missing file or key) and sets the
// caption of every message box.
void LoadOemBranding();
std::wstring BrandingFilePath();
// A key of the language section (CurrentLanguage), read afresh on each call.
std::wstring ReadLanguageValue(const std::wstring& key, const std::wstring& def);
// A branding file name relative to the program folder, as a path of this system.
std::wstring BrandingFile(const std::wstring& relative);

// Settings naming the maker, kept under admin's key with built-in defaults.
std::wstring MakerSetting(const std::wstring& name);

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  bool CreditsShown() const { return creditsShown_; }
  static constexpr const wchar_t* kCredits =
      L"Velmora Mail Server|Administration Tool||Design and development|The Velmora team||"
      L"Thanks to everyone who tested|and reported what they found";

 protected:
  bool OnInitDialog() override;
  void OnLButtonDblClk(unsigned flags, int x, int y) override;
  void OnTimer(int id) override;

 private:
  void PaintCredits(CDC& dc);
  bool creditsShown_ = false;
  int scroll_ = 0;
};
