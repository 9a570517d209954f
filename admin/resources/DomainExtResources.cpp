// The forms of the domain sheet's compound pages, the directory field-map
// dialogs, the account picker and their strings.
#include "admin/resources/AdminResources.h"
#include "platform/ui/Ui.h"

namespace {

// The synchronisation labels come in runs of six consecutive ids, one run per source, in the row
// order of the Synchronize form: 414 to 419 repeat the texts its six labels start with, and 402 to
// 407 give CorpID, Secret, Token, EncodingAESKey, Webmail URL and AgentID for the same rows. A run
// therefore has to keep six entries, with "Reserve" holding the place of an unused row. Each id
// occurs once in this table, but some, such as 403 and 413, are also form ids in kDialogs. The %d
// and %1 marks are placeholders and must survive a change of wording.
const std::vector<StringDef> kStrings = {
    // distributed domain
    {61633, L"Password cannot be empty."},
    {206, L"Check distributed failed!"},
    {207, L"Connect the master srever failed!"},
    {208, L"The same user or group already exists on the master server!"},
    // DKIM
    {255, L"DKIM private key is invalid!"},
    {340, L"DKIM has been generated. Are you sure you want to regenerate?"},
    {469, L"The content has been copied to the clipboard."},
    // synchronisation: labels by source
    {414, L"ADsPath"}, {415, L"Username"}, {416, L"Password"}, {417, L"Reserve"},
    {418, L"Reserve"}, {419, L"Reserve"},
    {420, L"LDAP URL"}, {421, L"Bind DN"}, {422, L"Password"}, {423, L"Filter"},
    {424, L"Reserve"}, {425, L"Reserve"},
    {402, L"CorpID"}, {403, L"Secret"}, {404, L"Token"}, {405, L"EncodingAESKey"},
    {406, L"Webmail URL"}, {407, L"AgentID"},
    {408, L"CorpID"}, {409, L"AppKey"}, {410, L"AppSecret"}, {411, L"Reserve"},
    {412, L"Webmail URL"}, {413, L"AgentID"},
    {459, L"Reserve"}, {460, L"AppKey"}, {461, L"AppSecret"}, {462, L"Reserve"},
    {463, L"Webmail URL"}, {464, L"Reserve"},
    {384, L"The name must be set in the field mapping!"},
    {430, L"Failed to get LDAP field!"}, {431, L"Failed to get user list!"},
    {62703, L"Fixed password can't be empty."},
    {62993, L"Password length should be at least %d characters."},
    {64901, L"%1 can't be empty."},
    {64902, L"The text can't contain \"||\"."},
    // field maps
    {61693, L"Mailbox field"}, {61692, L"Import field"},
    {382, L"Username"}, {61675, L"Password"}, {61676, L"Full name"}, {383, L"Description"},
    {61678, L"Mobile"}, {290, L"Company"}, {61680, L"Department"}, {61681, L"Job title"},
    {61682, L"Office"}, {61683, L"Office Phone"}, {61679, L"Home address "},
    {61677, L"Home phone"},
    // account picker
    {61263, L"Name"}, {61264, L"Full Name"},
};

// The order of the controls matters: kSameRow joins a control to the one before it, as in check
// box 1846, number 1847 and the text "days", and each Group needs its EndGroup. Ids are unique
// only within a form, apart from IDC_STATIC: 2070 is the Del button in Distributed but an edit in
// Synchronize, and 1795 labels the password in one form and the mail count in another. In
// Synchronize the six inputs run from 2069 to 2074 in row order, but the labels don't: the second
// row's label is 2068, between 2063 and 2064.
const std::vector<DialogDef> kDialogs = {
    // Default Messages
    {403, L"Default Messages", {
        {1863, Ctl::Group, L"Archive Messages"},
        {1846, Ctl::Check, L"Archiving messages, items older than"},
        {1847, Ctl::Number, L"180", kSameRow, 5},
        {1864, Ctl::Text, L"days", kSameRow},
        {IDC_STATIC, Ctl::EndGroup},
        {1067, Ctl::Group, L"Delete Messages"},
        {1848, Ctl::Check, L"[Trash] folder, items older than"},
        {1849, Ctl::Number, L"30", kSameRow, 5},
        {1865, Ctl::Text, L"days", kSameRow},
        {1850, Ctl::Check, L"[Spam] folder, items older than"},
        {1851, Ctl::Number, L"30", kSameRow, 5},
        {1866, Ctl::Text, L"days", kSameRow},
        {1852, Ctl::Check, L"[Sent] folder, items older than"},
        {1853, Ctl::Number, L"90", kSameRow, 5},
        {1867, Ctl::Text, L"days", kSameRow},
        {1062, Ctl::Check, L"Other folders, items older than"},
        {1854, Ctl::Number, L"1095", kSameRow, 5},
        {1855, Ctl::DropList, L"", kSameRow, 6},
        {IDC_STATIC, Ctl::EndGroup},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Third-Party Authentication
    {401, L"Third-Party Authentication", {
        {1856, Ctl::Text, L"Type"},
        {1784, Ctl::DropList, L"", 0, 12},
        {1576, Ctl::Text, L"Hostname"},
        {2133, Ctl::Edit, L"", 0, 32},
        {1572, Ctl::Text, L"Port"},
        {2134, Ctl::Number, L"389", 0, 6},
        {1392, Ctl::Check, L"Use SSL", kSameRow},
        {1794, Ctl::Text, L"Username"},
        {1022, Ctl::Edit, L"", 0, 32},
        {1795, Ctl::Text, L"Password"},
        {1023, Ctl::Password, L"", 0, 32},
        {1861, Ctl::Text, L"Base DN"},
        {1843, Ctl::Edit, L"", 0, 56},
        {1862, Ctl::Text, L"Filter"},
        {1844, Ctl::Edit, L"", 0, 56},
        {1863, Ctl::Text, L"The filter using $uid represents mailbox username.\n"
                          L"eg: (&(objectClass=user)(sAMAccountName=$uid))", kWrap},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Migration
    {402, L"Migration", {
        {1845, Ctl::Check, L"Mail server migration"},
        {1577, Ctl::Text, L"Protocol"},
        {1898, Ctl::DropList, L"", 0, 8},
        {1576, Ctl::Text, L"Incoming server"},
        {2133, Ctl::Edit, L"", 0, 32},
        {1572, Ctl::Text, L"Port"},
        {2134, Ctl::Number, L"110", 0, 6},
        {1392, Ctl::Check, L"Use SSL", kSameRow},
        {1794, Ctl::Text, L"Username"},
        {1022, Ctl::Edit, L"", 0, 32},
        {1872, Ctl::Text, L"$uid represents the mailbox username."},
        {2138, Ctl::Check, L"Reserve the backup on the server"},
        {1795, Ctl::Text, L"Mails per times"},
        {1873, Ctl::Number, L"500", 0, 6},
        {IDC_STATIC, Ctl::Text, L"(0 = not receive; 9999 = unlimited)  Every 5 minutes to receive", kSameRow},
        {1578, Ctl::Text, L"Outgoing server"},
        {2135, Ctl::Edit, L"", 0, 32},
        {1573, Ctl::Text, L"Port"},
        {2136, Ctl::Number, L"25", 0, 6},
        {1393, Ctl::Check, L"Use SSL", kSameRow},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Distributed: the slave hosts are a one-column list with extended selection
    {405, L"Distributed", {
        {2137, Ctl::Check, L"Enable distributed"},
        {1887, Ctl::Text, L"Sync password"},
        {1883, Ctl::Password, L"", 0, 24},
        {1876, Ctl::Radio, L"As master"},
        {1877, Ctl::Radio, L"As slave", kSameRow},
        {IDC_STATIC, Ctl::Group, L"Master"},
        {1889, Ctl::Text, L"The following list is slave host address", kNoLabelColumn},
        {1879, Ctl::Edit, L"", kLowerCase, 36},
        {2069, Ctl::Button, L"Add", kSameRow},
        {1880, Ctl::ReportList, L"", 0, 300, 96},
        {2070, Ctl::Button, L"Del", kSameRow},
        {IDC_STATIC, Ctl::EndGroup},
        {IDC_STATIC, Ctl::Group, L"Slave"},
        {1884, Ctl::Text, L"Master host"},
        {1878, Ctl::Edit, L"", 0, 32},
        {1885, Ctl::Text, L"Port"},
        {1881, Ctl::Number, L"", 0, 6},
        {1684, Ctl::Text, L"Interval", kHidden},
        {1678, Ctl::Number, L"", kHidden, 6},
        {1685, Ctl::Text, L"minutes", kHidden},
        {IDC_STATIC, Ctl::EndGroup},
        {1888, Ctl::Text, L"Note: Enabling distributed domain must be set up the \"Hostname/IP address\" "
                          L"in \"System Setup\"/\"Advanced Settings\"/\"System Options\".", kWrap},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Synchronize: 2070 and 2072 mask themselves while their label names a secret
    {457, L"Synchronize", {
        {2075, Ctl::Text, L"Type"},
        {1153, Ctl::DropList, L"", 0, 16},
        {2063, Ctl::Text, L"ADsPath"},
        {2069, Ctl::Edit, L"", 0, 40},
        {2068, Ctl::Text, L"Username"},
        {2070, Ctl::Edit, L"", 0, 40},
        {2064, Ctl::Text, L"Password"},
        {2071, Ctl::Password, L"", 0, 40},
        {2065, Ctl::Text, L"Reserve"},
        {2072, Ctl::Edit, L"", 0, 40},
        {2066, Ctl::Text, L"Reserve"},
        {2073, Ctl::Edit, L"", 0, 40},
        {2067, Ctl::Text, L"Reserve"},
        {2074, Ctl::Number, L"", 0, 12},
        {2077, Ctl::Text, L"Auth type"},
        {1154, Ctl::DropList, L"", 0, 28},
        {2076, Ctl::Password, L"", kSameRow | kDisabled, 16},
        {IDC_STATIC, Ctl::Group, L"Options"},
        {1057, Ctl::Check, L"Sync user"},
        {1058, Ctl::Check, L"Update existing user information", kSameRow},
        {1059, Ctl::Check, L"Sync group"},
        {1060, Ctl::Check, L"Add to group with the same name", kSameRow},
        {1446, Ctl::Check, L"Enable new mail notification"},
        {IDC_STATIC, Ctl::EndGroup},
        {1434, Ctl::Button, L"Field mapping"},
        {1436, Ctl::Button, L"Exception", kSameRow},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // DKIM Settings: the key in a scrolling edit
    {413, L"DKIM Settings", {
        {IDC_STATIC, Ctl::Text, L"Selector"},
        {1913, Ctl::Edit, L"mail", 0, 20},
        {1937, Ctl::Button, L"Generate", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Private key", kNoLabelColumn},
        {1914, Ctl::MultiEdit, L"", kVScroll | kStretch, 66, 0},
        {IDC_STATIC, Ctl::Group, L"DNS record"},
        {IDC_STATIC, Ctl::Text, L"DNS type"},
        {1917, Ctl::Edit, L"TXT", kReadOnly, 8},
        {IDC_STATIC, Ctl::Text, L"DNS host"},
        {1916, Ctl::Edit, L"", kReadOnly, 24},
        {2101, Ctl::Text, L".domain", kSameRow},
        {IDC_STATIC, Ctl::Text, L"DNS value"},
        {1915, Ctl::Edit, L"", kReadOnly, 52},
        {1938, Ctl::Button, L"Copy", kSameRow},
        {IDC_STATIC, Ctl::EndGroup}}},

    // Customization: the website is typed in lower case
    {414, L"Customization", {
        {1635, Ctl::Text, L"Company name"},
        {1039, Ctl::Edit, L"", 0, 40},
        {1636, Ctl::Text, L"Website URL"},
        {1040, Ctl::Edit, L"", kLowerCase, 40},
        {1637, Ctl::Text, L"ICP No."},
        {1041, Ctl::Edit, L"", 0, 24},
        {1935, Ctl::Text, L"Logo image"},
        {1434, Ctl::Button, L"Browser..."},
        {1436, Ctl::Button, L"Clear", kSameRow},
        {1916, Ctl::Picture, L"", 0, 182, 62},
        {1936, Ctl::Text, L"The image size isn't larger than 180*60px "},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Field of Import
    {458, L"Field of Import", {
        {1264, Ctl::ReportList, L"", kStretch | kCheckBoxes, 320, 300},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},

    // Select Field
    {452, L"Select Field", {
        {IDC_STATIC, Ctl::Text, L"Mailuser field"},
        {2045, Ctl::Edit, L"", kReadOnly, 24},
        {IDC_STATIC, Ctl::Text, L"LDAP field"},
        {2044, Ctl::Combo, L"", kSorted, 24},
        {2137, Ctl::Check, L"Enable"},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},

    // Select User From Windows
    {375, L"Select User From Windows", {
        {1077, Ctl::ReportList, L"", kStretch | kCheckBoxes, 380, 300},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},
};

}  // namespace

// RegisterAdminResources doesn't call this function, so it has to be called separately before one
// of these forms or strings is used. It keeps no flag of its own, unlike RegisterAdminResources,
// and a second call hands both tables over again. The tables are vectors filled during static
// initialisation, so a call from the initialiser of a global in another source file could come
// before they exist; call it once main has started.
void RegisterDomainExtResources() {
  // These are the texts that code fetches by number, such as error messages, column titles and the
  // changing labels of the Synchronize form. A new entry needs an id that isn't yet in kStrings; a
  // number that is already a form id in kDialogs is no obstacle, since the two tables are
  // registered by separate calls and already share 402, 403, 405, 413 and 414.
  RegisterStrings(kStrings);
  // The forms hold their titles and captions as literals and don't refer to kStrings, so neither
  // table depends on the other being registered first. It also means that a wording present in
  // both has to be changed twice: "ADsPath" is string 414 and also the starting text of label
  // 2063. The numbers in the Number controls, such as 180 days for archiving or port 389, are
  // likewise only the texts the controls start with.
  RegisterDialogs(kDialogs);
}
