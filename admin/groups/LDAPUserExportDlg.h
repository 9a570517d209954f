#pragma once
// "Export Public Contact": the contacts a view shows, to a comma-separated file with the
// ticked columns, an optional header line, in UTF-8 or the system code page.
#include <string>
#include <vector>

#include "admin/groups/ContactExport.h"
#include "platform/ui/Wnd.h"

class CLDAPUserExportDlg : public CDialog {
 public:
  // domain: the text for the proposed file name ("@extra" for the outside contacts).
  CLDAPUserExportDlg(std::wstring domain, const std::vector<ContactRecord>& contacts,
                     CWnd* parent = nullptr);
  void OnBrowse();
  void OnExport();
  std::wstring BuildHeaderLine() const { return ::BuildHeaderLine(m_options); }
  std::wstring BuildContactLine(const ContactRecord& rec) const {
    return ::BuildContactLine(m_options, rec);
  }

  std::wstring m_path;
  ContactExportOptions m_options;

 protected:
  bool OnInitDialog() override;

 private:
  void ReadControls();
  std::wstring m_domain;
  const std::vector<ContactRecord>& m_contacts;
};
