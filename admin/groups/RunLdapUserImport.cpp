/*
 * Runs the import wizard modally and reports whether it ended with Finish.
 */
#include "admin/groups/RunLdapUserImport.h"

#include "admin/groups/LDAPUserImportSheet.h"

bool RunLdapUserImport(CWnd* parent, const std::vector<std::wstring>& domains) {
  CLDAPUserImportSheet sheet(domains, parent);
  return sheet.DoModal() == ID_WIZFINISH;
}
