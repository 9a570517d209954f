#pragma once
// The five pages of the webmail settings view. Each page's model is its record; its table
// says which control shows a member and how the member travels inside "<webmail>" (pages 1,
// 2, 3 and 5) or beside it (page 4's "<weakpassword>").
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsListEditor.h"
#include "admin/shell/SettingsPage.h"

// An entry of the reply's language or theme list: the id is what travels, the name what the
// list shows.
struct WebmailChoice {
  std::wstring id, name;
};
// The "item" elements of "protocol"/list in reply order (an item without "id" and "name" is
// an entry with both empty).
std::vector<WebmailChoice> ReadWebmailChoices(CXmlDB& doc, const char* list);
// The webmail language id that goes with the program's interface language.
std::wstring DefaultWebmailLanguage(const std::wstring& interfaceLanguage);

// Index Page: "<indexpage>"
struct WebmailIndexModel {
  std::uint32_t inputDomain = 0, allowWebAdmin = 1, displayWebAdmin = 1, getPassword = 1,
                autoLogin = 1, cookie = 1, ipCheck = 1, onlineHelp = 0, displayLanguage = 1,
                displayTheme = 1, fixedLogin = 0;
  std::wstring language, theme = L"default";
  std::wstring checkCode = L"-1";  // "0" to "2", or "-1": no entry
  // the reply's lists, sorted by name as the lists show them
  std::vector<std::wstring> languageIds, languageNames, themeIds, themeNames;
};
class CWebmailParaPage1 : public CModelSettingsPage<WebmailIndexModel> {
 public:
  CWebmailParaPage1();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;

 protected:
  bool OnInitDialog() override;
  bool OnReadBack() override;

 private:
  void ShowCheckCode();
};

// Main Page: "<mainpage>"
struct WebmailMainModel {
  std::uint32_t defaultPage = 0, sessionMinutes = 30;
  std::wstring folder;  // the bulletin board's folder name as the server gives it
  std::uint32_t displayImage = 1, editor = 0, charset = 0, cloud = 0;
  std::wstring cloudSize = L"50", cloudDays = L"30";
  std::uint32_t cloudClient = 0;
  std::wstring cloudUrl;
  std::uint32_t autoSave = 1, autoSaveMinutes = 5, saveSent = 1, clientSent = 0, receipt = 0,
                loginNotify = 1, authCode = 0, setupSms = 1;
};
// A public mailbox the reply offers as bulletin board: its folder name (IMAP modified UTF-7)
// and the name shown.
struct PublicBoardFolder {
  std::wstring name, display;
};
class CWebmailParaPage2 : public CModelSettingsPage<WebmailMainModel> {
 public:
  CWebmailParaPage2();
  void LoadFromXml(CXmlDB& doc) override;
  const std::vector<PublicBoardFolder>& Folders() const { return m_folders; }

 protected:
  bool OnInitDialog() override;
  bool OnReadBack() override;

 private:
  void ShowBoard();
  std::vector<PublicBoardFolder> m_folders;
};

// Register: "<regpage>"
struct WebmailRegisterModel {
  std::wstring nameLength = L"3", pwdLength = L"4";
  std::uint32_t checkCode = 0, fullName = 0, question = 0, answer = 0, homeAddress = 0,
                homePhone = 0, mobile = 0, company = 0, department = 0, jobTitle = 0, office = 0,
                officePhone = 0;
  std::vector<std::wstring> held;  // names that cannot be registered
};
class CWebmailParaPage3 : public CModelSettingsPage<WebmailRegisterModel> {
 public:
  CWebmailParaPage3();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  // The minimum password length may not be below 4.
  SettingsCheck Validate() override;
  CStringListEditor& Held() { return m_held; }

 protected:
  bool OnInitDialog() override;
  void OnLoaded() override;
  bool OnReadBack() override;

 private:
  CStringListEditor m_held;
};

// Weak Passwords: "<weakpassword>", one word a line. The words also go to the connection's
// copy that the program's own password checks read: on every load, and after an accepted
// Apply (the view calls PublishWords).
class CWebmailParaPage4 : public CSettingsPage {
 public:
  CWebmailParaPage4();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  void PublishWords();
  CStringListEditor& Words() { return m_words; }

 protected:
  bool OnInitDialog() override;

 private:
  CStringListEditor m_words;
};

// Two-factor authentication: "<twiceauth>"
struct WebmailTwiceAuthModel {
  std::uint32_t enable = 0, login = 0, forgot = 0, change = 0;
  std::uint32_t channel = 0;  // sms, wx, dd, fs, totp
  std::wstring provider = L"aliyun.sms";
  std::vector<std::wstring> providers;  // the provider list's entries, sorted
  std::wstring appKey, appSecret, templateText, sign;
};
class CWebmailParaPage5 : public CModelSettingsPage<WebmailTwiceAuthModel> {
 public:
  CWebmailParaPage5();
  void LoadFromXml(CXmlDB& doc) override;
  // The enabling chain: the switch, then the occasions, then the channel.
  void UpdateControls();
  void UpdateChannels();
  void UpdateProviderFields();

 protected:
  bool OnInitDialog() override;
  void OnFieldChanged(int control) override;
};
