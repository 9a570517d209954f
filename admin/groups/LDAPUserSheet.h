#pragma once
// The public contact sheet: General (display name and the address list), Business and Home.
// The view opens it as the add wizard (Finish on every page) or as the change sheet (OK and
// Cancel); the sheet only edits values and sends nothing.
#include <string>
#include <vector>

#include "admin/groups/ContactRecord.h"
#include "admin/shell/PageModel.h"
#include "platform/ui/Sheet.h"

class CLDAPUserPage1 : public CPropertyPage {
 public:
  CLDAPUserPage1();
  // The address list as it stands on the page.
  std::vector<std::wstring> Addresses() const;
  bool IsNewAddress(const std::wstring& text) const;
  void OnAddAddress();
  void OnDeleteAddress();
  void OnMoveUp();
  void OnMoveDown();
  // The list's entries joined by ";" into m_mail.
  void JoinAddresses();

  std::wstring m_name;  // the display name as typed
  std::wstring m_mail;  // addresses joined by ";"

  bool OnSetActive() override;
  bool OnKillActive() override { return TakeValues(true); }
  bool OnWizardFinish() override { return TakeValues(true); }
  bool OnApply() override { return TakeValues(false); }  // OK of the change sheet

 protected:
  bool OnInitDialog() override;

 private:
  // The controls' values; with nameTest, false (no message) for a name of blanks only.
  bool TakeValues(bool nameTest);
  void UpdateAddButton();
  void MoveSelected(int by);
};

// Business and Home: one edit per record field, trimmed when the page opens.
class CLDAPUserFieldsPage : public CTablePage<ContactRecord> {
 public:
  using CTablePage::CTablePage;
  bool OnWizardFinish() override { return UpdateData(true); }
  bool OnApply() override { return UpdateData(true); }

 protected:
  bool OnInitDialog() override;
};

class CLDAPUserPage3 : public CLDAPUserFieldsPage {  // Business
 public:
  CLDAPUserPage3();
  bool OnSetActive() override;
};

class CLDAPUserPage2 : public CLDAPUserFieldsPage {  // Home
 public:
  CLDAPUserPage2();
  bool OnSetActive() override;
};

// The pages outlive the sheet's window: they are a base made before it.
struct CLDAPUserSheetPages {
  CLDAPUserPage1 m_page1;
  CLDAPUserPage3 m_page3;
  CLDAPUserPage2 m_page2;
};

class CLDAPUserSheet : public CLDAPUserSheetPages, public CPropertySheet {
 public:
  explicit CLDAPUserSheet(int captionId, CWnd* parent = nullptr);
  void SetContact(const ContactRecord& rec);
  // The pages' values into rec, each cut to its field; dn, type and uid stay.
  void GetContact(ContactRecord& rec) const;

 protected:
  bool BuildWindow(CWnd* parent) override;  // without an Apply button
};

const std::vector<PageField<ContactRecord>>& ContactBusinessFields();
const std::vector<PageField<ContactRecord>>& ContactHomeFields();
