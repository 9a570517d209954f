#pragma once
// "Import Contact": a comma-separated file, its columns mapped to the contact fields, the
// contacts read from it, and those the server accepted. Leaving the Field Map page reads the
// data; leaving the Contact List page adds each contact.
#include <string>
#include <vector>

#include "admin/groups/ContactImport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

class CLDAPUserImportSheet;

class CLDAPUserImportPage1 : public CPropertyPage {
 public:
  CLDAPUserImportPage1();
  bool OnSetActive() override;
  int OnWizardNext() override;

 protected:
  bool OnInitDialog() override;
  void OnBrowse();
};

class CLDAPUserImportPage20 : public CPropertyPage {
 public:
  CLDAPUserImportPage20();
  bool OnSetActive() override;
  int OnWizardNext() override;
  // The head of the sheet's file: its character set and import field names; false when the
  // file cannot be read.
  bool ReadHeader();
  void FillMapList();
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;

 private:
  CLDAPUserImportSheet& Sheet() const;
  CListCtrl m_list;
};

// The contact list (parsed contacts) and the result (accepted ones) share their columns.
class CLDAPUserContactPage : public CPropertyPage {
 public:
  CListCtrl& List() { return m_list; }

 protected:
  explicit CLDAPUserContactPage(int form);
  bool OnInitDialog() override;
  void Fill(const std::vector<ContactRecord>& contacts);
  CLDAPUserImportSheet& Sheet() const;

 private:
  CListCtrl m_list;
};

class CLDAPUserImportPage2 : public CLDAPUserContactPage {
 public:
  CLDAPUserImportPage2();
  bool OnSetActive() override;
  int OnWizardNext() override;
};

class CLDAPUserImportPage3 : public CLDAPUserContactPage {
 public:
  CLDAPUserImportPage3();
  bool OnSetActive() override;
};

// Held in a base before the sheet, so the pages outlive the sheet's own destruction.
struct CLDAPUserImportPages {
  CLDAPUserImportPage1 m_page1;
  CLDAPUserImportPage20 m_page20;
  CLDAPUserImportPage2 m_page2;
  CLDAPUserImportPage3 m_page3;
};

class CLDAPUserImportSheet : public CLDAPUserImportPages, public CPropertySheet {
 public:
  // domains: the names of the server's domains, for the e-mail classification.
  CLDAPUserImportSheet(const std::vector<std::wstring>& domains, CWnd* parent = nullptr);
  // The whole file into the parsed contacts, by the character set and column map.
  void ReadDataFile();
  // One add per parsed contact; the accepted ones become the imported contacts.
  void RunImport();

  std::wstring m_path;
  bool m_utf8 = false;
  std::vector<std::wstring> m_importNames;
  std::vector<int> m_flags;  // 1 for a checked map row
  std::vector<int> m_map;    // contact field of each import field, -1 for none
  std::vector<ContactRecord> m_parsed;
  std::vector<ContactRecord> m_imported;

 private:
  const std::vector<std::wstring>& m_domains;
};
