// What the public address book view and the contact sheet decide without a window: the
// contact cache filed by domain, the shown list, the sort of each column, and the rules of
// the sheet's address list and display name.
#pragma once

#include "admin/connection/PublicRequests.h"

#include <map>
#include <string>
#include <vector>

// The cache key of a contact: "@" for outside contacts, the domain after the first "@" of a
// mailbox entry's uid, "*" for one without.
std::wstring ContactKey(const ContactRecord& rec);
// The key of a domain choice: "@" for the outside-contacts entry, "*" for the primary domain.
std::wstring ChoiceKey(const std::wstring& choice, const std::wstring& primaryDomain);

// The sort of the address book, one for the whole run.
struct ContactSort {
  int column = 0;
  bool ascending = true;
  void Click(int clicked);
};
ContactSort& AddressBookSort();
// Columns 0, 1, 2 and 7 compare wide texts folding A to Z; 3 to 6 in the system code page.
int CompareContactColumn(const ContactRecord& a, const ContactRecord& b, int column);
bool CompareContacts(const ContactRecord& a, const ContactRecord& b, const ContactSort& sort);
// The field a column shows.
const std::wstring& ContactColumnText(const ContactRecord& rec, int column);

class CAddressBook {
 public:
  void Clear() { cache_.clear(), shown_.clear(); }
  void File(ContactRecord&& rec);
  // The shown list: the choice's entries whose mail or cn holds search (case-sensitive).
  void ApplyFilter(const std::wstring& choice, const std::wstring& primaryDomain,
                   const std::wstring& search);
  void Sort(const ContactSort& sort);
  // After an add, a modify or a delete: the current choice's cache list and the shown list.
  void Insert(const ContactRecord& rec);
  void Replace(const ContactRecord& rec);
  void Remove(const ContactRecord& rec);

  const std::vector<ContactRecord>& Shown() const { return shown_; }
  const std::map<std::wstring, std::vector<ContactRecord>>& Cache() const { return cache_; }
  // The first shown row from start on, wrapping, whose cn begins with text ignoring A to Z
  // case; -1 when none.
  int FindByName(const std::wstring& text, int start) const;

 private:
  std::vector<ContactRecord>* ChoiceList();
  std::map<std::wstring, std::vector<ContactRecord>> cache_;
  std::vector<ContactRecord> shown_;
  std::wstring key_;
};

// The type of a contact added on the sheet: outside when the outside contacts are chosen or
// the first address's domain is none of the server's.
int AddedContactType(const ContactRecord& rec, const std::wstring& choice,
                     const std::vector<std::wstring>& domains);

// The General page's address rules.
bool IsNewAddress(const std::wstring& text, const std::vector<std::wstring>& entries);
std::wstring JoinAddresses(const std::vector<std::wstring>& entries);
std::vector<std::wstring> SplitAddresses(const std::wstring& mail);
// Add is offered only for a new address that still fits the 128 characters of mail.
bool CanAddAddress(const std::wstring& text, const std::vector<std::wstring>& entries);
// Whether the display name passes (not empty once trimmed).
bool HasDisplayName(const std::wstring& name);
std::wstring TrimmedText(const std::wstring& text);
// The display name into cn, and into sn when sn was empty or held the old cn.
void StoreDisplayName(ContactRecord& rec, const std::wstring& name);
