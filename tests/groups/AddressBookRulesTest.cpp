// The address book's filing, filtering, sorting and in-place changes, and the contact
// sheet's address and name rules.
#include "admin/groups/AddressBookRules.h"

#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

namespace {

ContactRecord Contact(std::wstring cn, int type, std::wstring uid = {}, std::wstring dn = {}) {
  ContactRecord r;
  r.cn = std::move(cn), r.type = type, r.uid = std::move(uid), r.dn = std::move(dn);
  return r;
}

std::vector<std::wstring> Names(const CAddressBook& b) {
  std::vector<std::wstring> out;
  for (const auto& r : b.Shown()) out.push_back(r.cn);
  return out;
}

}  // namespace

TEST(AddressBookRulesTest, FilingAndChoices) {
  CAddressBook book;
  book.File(Contact(L"Out", kOutsideContact, L"x@y.org"));
  book.File(Contact(L"Home", kMailboxContact, L"home"));
  book.File(Contact(L"Far", kMailboxContact, L"far@x.org"));
  book.File(Contact(L"Odd", kMailboxContact, L"odd@"));
  ASSERT_EQ(book.Cache().size(), 4u);
  EXPECT_EQ(book.Cache().count(L""), 1u);

  struct Case {
    std::wstring choice;
    std::vector<std::wstring> shown;
  } cases[] = {
      {L"@ Outside Contacts", {L"Out"}}, {L"MAIN.org", {L"Home"}}, {L"x.org", {L"Far"}},
      {L"X.org", {}},  // keys compare exactly
      {L"none.org", {}},
  };
  for (const Case& c : cases) {
    book.ApplyFilter(c.choice, L"main.org", L"");
    EXPECT_EQ(Names(book), c.shown) << std::string(c.choice.begin(), c.choice.end());
  }

  book.File(Contact(L"Homer", kMailboxContact, L"homer"));
  book.ApplyFilter(L"main.org", L"main.org", L"Home");
  EXPECT_EQ(Names(book).size(), 2u);
  book.ApplyFilter(L"main.org", L"main.org", L"home");  // case-sensitive search
  EXPECT_TRUE(book.Shown().empty());
  ContactRecord mailed = Contact(L"Zed", kMailboxContact, L"zed");
  mailed.mail = L"home@main.org";
  book.File(std::move(mailed));
  book.ApplyFilter(L"main.org", L"main.org", L"home");
  EXPECT_EQ(Names(book), std::vector<std::wstring>{L"Zed"});
  book.ApplyFilter(L"main.org", L"main.org", L"");
  book.Sort({0, true});
  EXPECT_EQ(book.FindByName(L"HOM", 0), 0);
  EXPECT_EQ(book.FindByName(L"hom", 2), 0);  // wraps
  EXPECT_EQ(book.FindByName(L"q", 0), -1);
}

TEST(AddressBookRulesTest, ColumnSortRules) {
  const std::string before = platform::SystemCodePage();
  ContactRecord a = Contact(L"\u00E9mile", 0), b = Contact(L"Zoe", 0);
  a.o = L"\u00E9cole", b.o = L"Zeta";
  a.mail = L"b@x", b.mail = L"A@x";
  a.telephonenumber = L"2", b.telephonenumber = L"10";
  // Name by wide codes: é (U+00E9) after z.
  EXPECT_GT(CompareContactColumn(a, b, 0), 0);
  EXPECT_GT(CompareContactColumn(a, b, 1), 0);  // b > a ignoring case
  EXPECT_GT(CompareContactColumn(a, b, 7), 0);  // texts, not numbers
  EXPECT_GT(CompareContactColumn(a, b, 42), 0);  // out of range sorts by name
  ASSERT_TRUE(platform::SetSystemCodePage("CP1252"));
  EXPECT_GT(CompareContactColumn(a, b, 3), 0);  // byte 0xE9 after 'z'
  platform::SetSystemCodePage(before);

  ContactSort s;
  s.Click(3);
  EXPECT_EQ(s.column, 3);
  EXPECT_TRUE(s.ascending);
  s.Click(3);
  EXPECT_FALSE(s.ascending);
  EXPECT_TRUE(CompareContacts(Contact(L"b", 0), Contact(L"a", 0), {0, false}));
}

TEST(AddressBookRulesTest, InPlaceChangesByTypeAndDn) {
  CAddressBook book;
  book.File(Contact(L"One", kMailboxContact, L"one", L"uid=1"));
  book.File(Contact(L"Two", kMailboxContact, L"two", L"uid=2"));
  book.ApplyFilter(L"main.org", L"main.org", L"");

  ContactRecord edited = Contact(L"Uno", kMailboxContact, L"one", L"uid=1");
  book.Replace(Contact(L"x", kOutsideContact, L"", L"uid=1"));  // another type: nothing
  book.Replace(edited);
  EXPECT_EQ(Names(book), (std::vector<std::wstring>{L"Uno", L"Two"}));
  EXPECT_EQ(book.Cache().at(L"*")[0].cn, L"Uno");

  book.Remove(Contact(L"", kMailboxContact, L"", L"UID=2"));  // dn compares exactly
  EXPECT_EQ(book.Shown().size(), 2u);
  book.Remove(Contact(L"", kMailboxContact, L"", L"uid=2"));
  EXPECT_EQ(Names(book), std::vector<std::wstring>{L"Uno"});
  EXPECT_EQ(book.Cache().at(L"*").size(), 1u);

  book.Insert(Contact(L"New", kOutsideContact));
  EXPECT_EQ(book.Shown().size(), 2u);
  EXPECT_EQ(book.Cache().at(L"*").size(), 2u);
  // A choice without a cache list shows the added contact until the next filter.
  book.ApplyFilter(L"empty.org", L"main.org", L"");
  book.Insert(Contact(L"Lone", kMailboxContact));
  EXPECT_EQ(book.Shown().size(), 1u);
  book.ApplyFilter(L"empty.org", L"main.org", L"");
  EXPECT_TRUE(book.Shown().empty());
}

TEST(AddressBookRulesTest, TypeOfAnAddedContact) {
  const std::vector<std::wstring> domains{L"main.org", L"x.org"};
  ContactRecord r = Contact(L"n", 0);
  r.mail = L"a@X.ORG;b@other.org";
  EXPECT_EQ(AddedContactType(r, L"main.org", domains), kMailboxContact);
  EXPECT_EQ(AddedContactType(r, L"@ Outside Contacts", domains), kOutsideContact);
  r.mail = L"a@other.org;b@x.org";
  EXPECT_EQ(AddedContactType(r, L"main.org", domains), kOutsideContact);
  r.mail.clear();
  EXPECT_EQ(AddedContactType(r, L"main.org", domains), kOutsideContact);
}

TEST(AddressBookRulesTest, SheetAddressAndNameRules) {
  const std::vector<std::wstring> list{L"Ann@x.org"};
  struct Case {
    const wchar_t* text;
    bool isNew;
  } cases[] = {
      {L"", false},          {L"bob@x.org", true},   {L"ann@X.ORG", false},
      {L"@x.org", false},    {L"bob@", false},       {L"a@b@c", false},
      {L"a@b;c@d", false},   {L"a b@x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewAddress(c.text, list), c.isNew) << c.text;

  EXPECT_EQ(SplitAddresses(L";a@x;;b@y;"), (std::vector<std::wstring>{L"a@x", L"b@y"}));
  EXPECT_EQ(JoinAddresses({L"a@x", L"b@y"}), L"a@x;b@y");
  // The joined list must fit mail's 128 characters.
  const std::vector<std::wstring> long_{std::wstring(60, 'a') + L"@x", std::wstring(60, 'b') + L"@y"};
  EXPECT_EQ(JoinAddresses(long_).size(), 125u);
  EXPECT_TRUE(CanAddAddress(L"c@z", {long_[0]}));
  EXPECT_FALSE(CanAddAddress(L"cc@z", long_));  // 125 + 1 + 4 = 130
  const std::vector<std::wstring> edge{std::wstring(60, 'a') + L"@x", std::wstring(58, 'b') + L"@y"};
  EXPECT_TRUE(CanAddAddress(L"c@zz", edge));    // exactly 128
  EXPECT_FALSE(CanAddAddress(L"cc@zz", edge));  // 129

  EXPECT_FALSE(HasDisplayName(L" \t "));
  EXPECT_TRUE(HasDisplayName(L" Ann"));
  EXPECT_EQ(TrimmedText(L"  Ann Lee "), L"Ann Lee");

  ContactRecord r;
  StoreDisplayName(r, L" Ann");  // kept as typed
  EXPECT_EQ(r.cn, L" Ann");
  EXPECT_EQ(r.sn, L" Ann");
  StoreDisplayName(r, L"Anne");
  EXPECT_EQ(r.sn, L"Anne");
  r.sn = L"Lee";  // a surname of its own is kept
  StoreDisplayName(r, L"Anne Lee");
  EXPECT_EQ(r.cn, L"Anne Lee");
  EXPECT_EQ(r.sn, L"Lee");
  StoreDisplayName(r, std::wstring(200, 'n'));
  EXPECT_EQ(r.cn.size(), 128u);
}
