#pragma once
// System information (node 0): what the server reports about itself, the two link rows, and
// the disk-space warning for the super administrator.
#include <string>
#include <vector>

#include "admin/shell/SortClass.h"
#include "platform/ui/Wnd.h"

// The settings behind the two link rows (admin's registry key; built-in defaults).
inline constexpr const wchar_t* kWebsiteSetting = L"OfficialWebsite";
inline constexpr const wchar_t* kSupportMailSetting = L"SupportEmail";
inline constexpr const wchar_t* kDefaultWebsite = L"https://www.velmora.example";
inline constexpr const wchar_t* kDefaultSupportMail = L"support@velmora.example";
std::wstring OfficialWebsite();
std::wstring SupportMailAddress();

// "DD", "HH", "MM", "SS" to "days", "hours", "minutes", "seconds", case-sensitive.
std::wstring RunTimeText(const std::wstring& text);

struct SystemInfoRow {
  int order;
  std::wstring caption, value;
};
// The rows a reply gives an administrator type, in the order of the row table, and the
// disk-space warning's string (0 for none).
std::vector<SystemInfoRow> SystemInfoRows(const std::string& reply, int adminType, int& warning);

class CSystemInfoView : public CFormView {
 public:
  CSystemInfoView();
  bool Refresh();
  void FillFromReply(const std::string& reply);
  void OnInitialUpdate() override;
  CLinkListCtrl& List() { return m_list; }

 private:
  CLinkListCtrl m_list;
};
