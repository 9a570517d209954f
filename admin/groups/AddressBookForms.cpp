// The public address book's form, the contact sheet's three pages and their strings.
#include "admin/groups/AddressBookIds.h"
#include "admin/groups/LDAPUserView.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrContactColName, L"Name"},
    {kStrContactColMail, L"E-Mail"},
    {kStrContactColMobile, L"Mobile"},
    {kStrContactColCompany, L"Company"},
    {kStrContactColDepartment, L"Department"},
    {kStrContactColTitle, L"Job Title"},
    {kStrContactColOffice, L"Office"},
    {kStrContactColPhone, L"Office phone"},
    {kStrAddContact, L"Add Public Contact"},
    {kStrEditContact, L"Edit Public Contact"},
    {kStrOutsideContacts, L"@ Outside Contacts"},
    {kStrContactTotal, L"Total:%lu"},
};

CtlDef Label(const wchar_t* text, unsigned hints = 0) { return {IDC_STATIC, Ctl::Text, text, hints}; }

const std::vector<DialogDef> kDialogs = {
    {kFormContactView,
     L"",
     {{kCtlContactDomainLabel, Ctl::Text, L"Domain"},
      {kCtlContactDomain, Ctl::DropList, L"", kSorted, 28},
      {kCtlContactSearchText, Ctl::Edit, L"", kSameRow, 14},
      {kCtlContactSearch, Ctl::Button, L"Search", kSameRow},
      {kCtlContactTotal, Ctl::Text, L"Total:0", kSameRow | kRight, 14},
      {kCtlContactList, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {kCtlContactAdd, Ctl::Button, L"Add"},
      {kCtlContactModify, Ctl::Button, L"Modify"},
      {kCtlContactDelete, Ctl::Button, L"Delete"},
      {kCtlContactImport, Ctl::Button, L"Import"},
      {kCtlContactExport, Ctl::Button, L"Export"},
      {kCtlContactRefresh, Ctl::Button, L"Refresh", kRight}}},
    {kFormContactGeneral,
     L"General",
     {Label(L"User name"),
      {kCtlContactCn, Ctl::Edit, L"", 0, 28},
      Label(L"E-mail"),
      {kCtlContactMailEdit, Ctl::Edit, L"", kLowerCase, 28},
      {kCtlContactMailAdd, Ctl::Button, L"Add", kSameRow | kDisabled},
      Label(L""),
      {kCtlContactMailList, Ctl::ListBox, L"", 0, 28, 6},
      {kCtlContactMailDelete, Ctl::Button, L"Delete", kSameRow},
      {kCtlContactMailUp, Ctl::Button, L"Up", kSameRow},
      {kCtlContactMailDown, Ctl::Button, L"Down", kSameRow}},
     60},
    {kFormContactBusiness,
     L"Business",
     {Label(L"Company"),
      {kCtlBusinessCompany, Ctl::Edit, L"", 0, 36},
      Label(L"Country/Region"),
      {kCtlBusinessCountry, Ctl::Edit, L"", 0, 36},
      Label(L"Post code"),
      {kCtlBusinessPostCode, Ctl::Edit, L"", 0, 20},
      Label(L"State/Province"),
      {kCtlBusinessState, Ctl::Edit, L"", 0, 36},
      Label(L"City"),
      {kCtlBusinessCity, Ctl::Edit, L"", 0, 36},
      Label(L"Street address"),
      {kCtlBusinessStreet, Ctl::MultiEdit, L"", kVScroll, 36, 2},
      Label(L"Job title"),
      {kCtlBusinessTitle, Ctl::Edit, L"", 0, 36},
      Label(L"Department"),
      {kCtlBusinessDepartment, Ctl::Edit, L"", 0, 36},
      Label(L"Office"),
      {kCtlBusinessOffice, Ctl::Edit, L"", 0, 36},
      Label(L"Phone"),
      {kCtlBusinessPhone, Ctl::Edit, L"", 0, 20},
      Label(L"Fax"),
      {kCtlBusinessFax, Ctl::Edit, L"", 0, 20},
      Label(L"Pager"),
      {kCtlBusinessPager, Ctl::Edit, L"", 0, 20},
      Label(L"IP phone"),
      {kCtlBusinessIpPhone, Ctl::Edit, L"", 0, 20}},
     60},
    {kFormContactHome,
     L"Home",
     {Label(L"Phone"),
      {kCtlHomePhone, Ctl::Edit, L"", 0, 36},
      Label(L"Fax"),
      {kCtlHomeFax, Ctl::Edit, L"", 0, 36},
      Label(L"Mobile"),
      {kCtlHomeMobile, Ctl::Edit, L"", 0, 36},
      Label(L"Street address"),
      {kCtlHomeStreet, Ctl::MultiEdit, L"", kVScroll, 36, 4}},
     60},
};

}  // namespace

void RegisterAddressBookForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
