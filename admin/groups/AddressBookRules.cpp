#include "admin/groups/AddressBookRules.h"

#include "shared/util/StringHelpers.h"

#include <algorithm>

namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

int CompareFolded(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameFolded(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && CompareFolded(a, b) == 0;
}

}  // namespace

std::wstring ContactKey(const ContactRecord& rec) {
  if (rec.type == kOutsideContact) return L"@";
  const size_t at = rec.uid.find(L'@');
  return at == std::wstring::npos ? L"*" : rec.uid.substr(at + 1);
}

std::wstring ChoiceKey(const std::wstring& choice, const std::wstring& primaryDomain) {
  if (!choice.empty() && choice[0] == L'@') return L"@";
  if (SameFolded(choice, primaryDomain)) return L"*";
  return choice;
}

void ContactSort::Click(int clicked) {
  if (clicked == column)
    ascending = !ascending;
  else
    column = clicked, ascending = true;
}

ContactSort& AddressBookSort() {
  static ContactSort sort;
  return sort;
}

const std::wstring& ContactColumnText(const ContactRecord& rec, int column) {
  switch (column) {
    case 1: return rec.mail;
    case 2: return rec.mobile;
    case 3: return rec.o;
    case 4: return rec.ou;
    case 5: return rec.title;
    case 6: return rec.physicaldeliveryofficename;
    case 7: return rec.telephonenumber;
    default: return rec.cn;
  }
}

int CompareContactColumn(const ContactRecord& a, const ContactRecord& b, int column) {
  if (column < 1 || column > 7) column = 0;
  const std::wstring& x = ContactColumnText(a, column);
  const std::wstring& y = ContactColumnText(b, column);
  if (column >= 3 && column <= 6) return CompareTextNoCase(x, y);
  return CompareFolded(x, y);
}

bool CompareContacts(const ContactRecord& a, const ContactRecord& b, const ContactSort& sort) {
  const int c = CompareContactColumn(a, b, sort.column);
  return sort.ascending ? c < 0 : c > 0;
}

void CAddressBook::File(ContactRecord&& rec) {
  std::wstring key = ContactKey(rec);
  cache_[std::move(key)].push_back(std::move(rec));
}

void CAddressBook::ApplyFilter(const std::wstring& choice, const std::wstring& primaryDomain,
                               const std::wstring& search) {
  shown_.clear();
  key_ = ChoiceKey(choice, primaryDomain);
  auto it = cache_.find(key_);
  if (it == cache_.end()) return;
  for (const ContactRecord& r : it->second)
    if (search.empty() || r.mail.find(search) != std::wstring::npos ||
        r.cn.find(search) != std::wstring::npos)
      shown_.push_back(r);
}

void CAddressBook::Sort(const ContactSort& sort) {
  std::sort(shown_.begin(), shown_.end(), [&](const ContactRecord& a, const ContactRecord& b) {
    return CompareContacts(a, b, sort);
  });
}

std::vector<ContactRecord>* CAddressBook::ChoiceList() {
  auto it = cache_.find(key_);
  return it == cache_.end() ? nullptr : &it->second;
}

void CAddressBook::Insert(const ContactRecord& rec) {
  if (auto* list = ChoiceList()) list->push_back(rec);
  shown_.push_back(rec);
}

namespace {
std::vector<ContactRecord>::iterator FindEntry(std::vector<ContactRecord>& list,
                                               const ContactRecord& rec) {
  return std::find_if(list.begin(), list.end(), [&](const ContactRecord& r) {
    return r.type == rec.type && r.dn == rec.dn;
  });
}
}  // namespace

void CAddressBook::Replace(const ContactRecord& rec) {
  for (auto* list : {ChoiceList(), &shown_}) {
    if (!list) continue;
    auto it = FindEntry(*list, rec);
    if (it != list->end()) *it = rec;
  }
}

void CAddressBook::Remove(const ContactRecord& rec) {
  for (auto* list : {ChoiceList(), &shown_}) {
    if (!list) continue;
    auto it = FindEntry(*list, rec);
    if (it != list->end()) list->erase(it);
  }
}

int CAddressBook::FindByName(const std::wstring& text, int start) const {
  const int n = int(shown_.size());
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    const std::wstring& cn = shown_[size_t(i)].cn;
    if (cn.size() >= text.size() && SameFolded(cn.substr(0, text.size()), text)) return i;
  }
  return -1;
}

int AddedContactType(const ContactRecord& rec, const std::wstring& choice,
                     const std::vector<std::wstring>& domains) {
  if (!choice.empty() && choice[0] == L'@') return kOutsideContact;
  const size_t at = rec.mail.find(L'@');
  std::wstring domain = at == std::wstring::npos ? std::wstring() : rec.mail.substr(at + 1);
  domain = domain.substr(0, domain.find(L';'));
  for (const std::wstring& d : domains)
    if (SameFolded(d, domain)) return kMailboxContact;
  return kOutsideContact;
}

bool IsNewAddress(const std::wstring& text, const std::vector<std::wstring>& entries) {
  if (text.empty()) return false;
  const size_t at = text.find(L'@');
  if (at == std::wstring::npos || at == 0 || at == text.size() - 1) return false;
  if (text.find(L'@', at + 1) != std::wstring::npos) return false;
  if (text.find(L';') != std::wstring::npos) return false;
  return std::none_of(entries.begin(), entries.end(),
                      [&](const std::wstring& e) { return SameFolded(e, text); });
}

std::wstring JoinAddresses(const std::vector<std::wstring>& entries) {
  std::wstring out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += L';';
    out += entries[i];
  }
  return out;
}

std::vector<std::wstring> SplitAddresses(const std::wstring& mail) {
  std::vector<std::wstring> out;
  SplitText(mail, L';', out, true);
  return out;
}

bool CanAddAddress(const std::wstring& text, const std::vector<std::wstring>& entries) {
  if (!IsNewAddress(text, entries)) return false;
  std::vector<std::wstring> joined = entries;
  joined.push_back(text);
  return JoinAddresses(joined).size() <= ContactRecord::mailLen;
}

std::wstring TrimmedText(const std::wstring& text) {
  const wchar_t* ws = L" \t\r\n\v\f";
  const size_t b = text.find_first_not_of(ws);
  if (b == std::wstring::npos) return {};
  return text.substr(b, text.find_last_not_of(ws) - b + 1);
}

bool HasDisplayName(const std::wstring& name) { return !TrimmedText(name).empty(); }

void StoreDisplayName(ContactRecord& rec, const std::wstring& name) {
  const std::wstring cut = name.substr(0, ContactRecord::cnLen);
  if (rec.sn.empty() || rec.sn == rec.cn) rec.sn = cut.substr(0, ContactRecord::snLen);
  rec.cn = cut;
}
