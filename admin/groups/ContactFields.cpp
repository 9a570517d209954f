/*
 * Holds two parallel tables that give each contact field its string id, record member, import
 * length and file name. The import, the export and the string registration all reach fields by
 * index, so position is the contract between them.
 */
#include "admin/groups/ContactFields.h"


namespace {

// Row i must describe the same field as kNames[i] and the export options' columns[i]; inserting or
// moving a row means changing those and the export dialog's boxes too.
const ContactField kFields[kContactFieldCount] = {
    {62813, &ContactRecord::cn, 128},
    {62814, &ContactRecord::mail, 128},
    {62815, &ContactRecord::otherfacsimiletelephonenumber, 128},
    {62816, &ContactRecord::homephone, 64},
    {62817, &ContactRecord::mobile, 64},
    {62818, &ContactRecord::homepostaladdress, 256},
    {62819, &ContactRecord::o, 128},
    {62820, &ContactRecord::c, 256},
    {62821, &ContactRecord::st, 256},
    {62822, &ContactRecord::l, 256},
    {62823, &ContactRecord::postaladdress, 256},
    {62824, &ContactRecord::postalcode, 64},
    {62825, &ContactRecord::ou, 128},
    {62826, &ContactRecord::title, 128},
    {62827, &ContactRecord::physicaldeliveryofficename, 125},
    {62828, &ContactRecord::telephonenumber, 64},
    {62829, &ContactRecord::facsimiletelephonenumber, 64},
    {62830, &ContactRecord::pager, 64},
    {62831, &ContactRecord::ipphone, 64},
};

// The names as the file carries them; the string table holds the same texts for the screens.
const wchar_t* const kNames[kContactFieldCount] = {
    L"Name",          L"E-Mail",         L"Home Fax",       L"Home Phone",   L"Mobile Phone",
    L"Home Address",  L"Company",        L"Country/Region", L"State/Province",
    L"Company City",  L"Company Address", L"Post Code",     L"Department",   L"Job Title",
    L"Office",        L"Office Phone",   L"Fax",            L"Pager",        L"IP Phone"};

}  // namespace

const ContactField* ContactFields() { return kFields; }

std::wstring ContactFieldName(std::size_t index) {
  // An index of 19 or more gives an empty name instead of reading past the table.
  return index < kContactFieldCount ? kNames[index] : std::wstring();
}
