#pragma once
// "Whitelist": the four lists of the password-guessing and mass-mailing detection, each a
// text of entries joined by ";". The sheet only edits the texts its opener hands in; a page
// that was never shown hands its text back exactly as it came.
#include <string>

#include "admin/shell/SettingsListEditor.h"
#include "platform/ui/Sheet.h"

class CWhitelistPage : public CPropertyPage {
 public:
  std::wstring m_text;  // in before the sheet runs, out after OK
  StringListModel& Model() { return m_editor.Model(); }

 protected:
  CWhitelistPage(int templateId, bool entryBox, std::function<int(const std::wstring&)> check);
  bool OnInitDialog() override;
  bool OnApply() override;
  CStringListEditor m_editor;
};

class CWhitelistPage1 : public CWhitelistPage {  // IP addresses
 public:
  CWhitelistPage1();
};
class CWhitelistPage2 : public CWhitelistPage {  // users, chosen with the mailbox picker
 public:
  CWhitelistPage2();
  void OnSelect();

 protected:
  bool OnInitDialog() override;
};
class CWhitelistPage3 : public CWhitelistPage {  // locations
 public:
  CWhitelistPage3();
};
class CWhitelistPage4 : public CWhitelistPage {  // host names
 public:
  CWhitelistPage4();
};

struct CWhitelistSheetPages {
  CWhitelistPage1 m_page1;
  CWhitelistPage2 m_page2;
  CWhitelistPage3 m_page3;
  CWhitelistPage4 m_page4;
};

class CWhitelistSheet : public CWhitelistSheetPages, public CPropertySheet {
 public:
  CWhitelistSheet(int captionId, CWnd* parent, int firstPage = 0);

 protected:
  bool OnInitDialog() override;
};
