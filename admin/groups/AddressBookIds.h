#pragma once
// The public address book (node 41): its view, the contact sheet's three pages, their strings.

inline constexpr int kNodePublicContacts = 41;
inline constexpr int kStrNodePublicContacts = 62754;  // its caption
inline constexpr int kFormContactView = 317;
inline constexpr int kFormContactGeneral = 318;
inline constexpr int kFormContactHome = 319;
inline constexpr int kFormContactBusiness = 320;

inline constexpr int kImageOutsideContact = 41;  // mailbox entries show kImageMailbox

// the view
inline constexpr int kCtlContactDomainLabel = 1827;
inline constexpr int kCtlContactDomain = 1051;
inline constexpr int kCtlContactSearchText = 1816;
inline constexpr int kCtlContactSearch = 1815;
inline constexpr int kCtlContactTotal = 1785;
inline constexpr int kCtlContactList = 1060;
inline constexpr int kCtlContactAdd = 2069;
inline constexpr int kCtlContactModify = 1357;
inline constexpr int kCtlContactDelete = 2070;
inline constexpr int kCtlContactImport = 1428;
inline constexpr int kCtlContactExport = 1257;
inline constexpr int kCtlContactRefresh = 1031;

// General
inline constexpr int kCtlContactCn = 1138;
inline constexpr int kCtlContactMailEdit = 1055;
inline constexpr int kCtlContactMailAdd = 2069;
inline constexpr int kCtlContactMailList = 1360;
inline constexpr int kCtlContactMailDelete = 1236;
inline constexpr int kCtlContactMailUp = 1408;
inline constexpr int kCtlContactMailDown = 1409;

// Business
inline constexpr int kCtlBusinessCompany = 1368;
inline constexpr int kCtlBusinessCountry = 1363;
inline constexpr int kCtlBusinessPostCode = 1364;
inline constexpr int kCtlBusinessState = 1337;
inline constexpr int kCtlBusinessCity = 1338;
inline constexpr int kCtlBusinessStreet = 1367;
inline constexpr int kCtlBusinessTitle = 1369;
inline constexpr int kCtlBusinessDepartment = 1370;
inline constexpr int kCtlBusinessOffice = 1199;
inline constexpr int kCtlBusinessPhone = 1362;
inline constexpr int kCtlBusinessFax = 1139;
inline constexpr int kCtlBusinessPager = 1374;
inline constexpr int kCtlBusinessIpPhone = 1375;

// Home
inline constexpr int kCtlHomePhone = 1362;
inline constexpr int kCtlHomeFax = 1139;
inline constexpr int kCtlHomeMobile = 1194;
inline constexpr int kCtlHomeStreet = 1363;

// strings
inline constexpr int kStrContactColName = 62755;
inline constexpr int kStrContactColMail = 62757;
inline constexpr int kStrContactColMobile = 62799;
inline constexpr int kStrContactColCompany = 292;
inline constexpr int kStrContactColDepartment = 63025;
inline constexpr int kStrContactColTitle = 293;
inline constexpr int kStrContactColOffice = 63026;
inline constexpr int kStrContactColPhone = 62756;
inline constexpr int kStrAddContact = 63027;
inline constexpr int kStrEditContact = 63028;
inline constexpr int kStrOutsideContacts = 62874;
inline constexpr int kStrContactTotal = 63032;  // "Total:%lu", shared with the group view
