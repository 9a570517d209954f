#pragma once
// A public contact of the server's address book, as the contact import and export use it.
#include <cstdint>
#include <string>

struct ContactRecord {
  std::wstring dn;
  std::int32_t type = 0;  // 1 an outside contact, 0 the entry of a mailbox
  std::wstring uid, cn, sn, mail, c, title, st, l, postalcode, postaladdress, o, ou;
  std::wstring physicaldeliveryofficename, telephonenumber, facsimiletelephonenumber, pager;
  std::wstring ipphone, homepostaladdress, homephone, otherfacsimiletelephonenumber, mobile;
  bool operator==(const ContactRecord&) const = default;
};

inline void InitContactRecord(ContactRecord& rec) { rec = ContactRecord(); }
