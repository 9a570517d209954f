// The public mail folder rules: who sees a folder, quotas shown and kept, the account lists'
// wire and shown forms and the mailbox rows of the Permissions page.
#include "admin/groups/PublicFolderRules.h"

#include <gtest/gtest.h>

namespace {

FolderConnectionInfo DomainAdmin() { return {L"main.org", 2, {L"Sales.org"}}; }

// The name is fixed and not empty, because a record without a name is hidden from a super
// administrator too and would hide what the lists decide.
PubMailboxRecord Folder(std::wstring read, std::wstring write = {}, std::wstring allow = {}) {
  PubMailboxRecord r;
  r.name = L"@f";
  r.readlist = std::move(read), r.writelist = std::move(write), r.allowlist = std::move(allow);
  return r;
}

}  // namespace

TEST(PublicFolderRulesTest, DomainAdministratorFilter) {
  const FolderConnectionInfo sales = DomainAdmin();
  const FolderConnectionInfo primary{L"main.org", 2, {L"MAIN.org"}};
  struct Case {
    const char* what;
    PubMailboxRecord rec;
    FolderConnectionInfo info;
    bool listed;
  } cases[] = {
      {"three empty lists", Folder(L""), sales, false},
      {"managed address", Folder(L"a@sales.org"), sales, true},
      {"one managed entry is enough", Folder(L"x@other.org;;b@SALES.ORG"), sales, true},
      {"a second list fails", Folder(L"a@sales.org", L"b@other.org"), sales, false},
      {"empty lists are not tested", Folder(L"", L"", L"@sales.org"), sales, true},
      {"bare local part is the primary domain", Folder(L"bob"), primary, true},
      {"bare local part, primary unmanaged", Folder(L"bob"), sales, false},
      {"super administrator sees all", Folder(L"a@other.org"), {L"main.org", 1, {}}, true},
      {"role administrator sees all", Folder(L""), {L"main.org", 3, {}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsListedPubMailbox(c.rec, c.info), c.listed) << c.what;
  PubMailboxRecord nameless = Folder(L"");
  nameless.name.clear();
  EXPECT_FALSE(IsListedPubMailbox(nameless, {L"main.org", 1, {}}));
}

TEST(PublicFolderRulesTest, QuotaIsShownExactlyAndKeptWhenUntouched) {
  // The unit is the largest one that divides the bytes without a remainder. 1536 bytes is one and
  // a half KB, so it stays 1536 B; 1536 << 20 is 1.5 GB and becomes 1536 MB; (1 << 20) + 1024
  // becomes 1025 KB. Zero is shown as 0 GB.
  struct Case {
    std::uint64_t bytes;
    std::uint32_t value;
    int unit;
  } cases[] = {
      {0, 0, kQuotaGB},           {1023, 1023, kQuotaB},        {1024, 1, kQuotaKB},
      {1536, 1536, kQuotaB},      {1ull << 30, 1, kQuotaGB},    {1536ull << 20, 1536, kQuotaMB},
      {3ull << 31, 6, kQuotaGB},  {(1ull << 20) + 1024, 1025, kQuotaKB},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a SplitQuota that left the value unwritten would fail here.
    std::uint32_t value = 99;
    int unit = -1;
    SplitQuota(c.bytes, value, unit);
    EXPECT_EQ(value, c.value) << c.bytes;
    EXPECT_EQ(unit, c.unit) << c.bytes;
    EXPECT_EQ(QuotaBytes(value, unit), c.bytes);

    // The same bytes then pass through Load, Validate and Save with no edit, and must come out
    // unchanged in a fresh record.
    PubMailboxRecord rec;
    rec.name = L"@x";
    rec.maxsize = c.bytes;
    FolderParameters p;
    p.Load(rec, false);
    ASSERT_TRUE(p.Validate());
    PubMailboxRecord back;
    p.Save(back);
    EXPECT_EQ(back.maxsize, c.bytes);
  }
  // More than 32 bits of a unit: the shown value is capped, the stored bytes go back.
  PubMailboxRecord huge;
  huge.name = L"@x";
  // This number is odd, so only bytes could show it exactly, and its count does not fit the 32-bit
  // value. Validate must therefore tell an untouched quota, which keeps the loaded bytes, from an
  // edited one, which is worked out anew: 2 MB gives 2097152.
  huge.maxsize = ~0ull;
  FolderParameters p;
  p.Load(huge, false);
  ASSERT_TRUE(p.Validate());
  EXPECT_EQ(p.quotaBytes, ~0ull);
  p.quotaValue = 2, p.quotaUnit = kQuotaMB;
  ASSERT_TRUE(p.Validate());
  EXPECT_EQ(p.quotaBytes, 2ull << 20);
}

// A new folder gets its @ from Save, while a stored one is shown decoded and goes back in its
// stored spelling.
TEST(PublicFolderRulesTest, NamesOfNewAndStoredFolders) {
  FolderParameters add;
  EXPECT_FALSE(add.Validate());  // "The public mailbox name can't be empty."
  add.name = L"Sales";
  ASSERT_TRUE(add.Validate());
  PubMailboxRecord rec;
  add.Save(rec);
  EXPECT_EQ(rec.name, L"@Sales");
  EXPECT_EQ(rec.maxsize, 0u);

  PubMailboxRecord stored;
  stored.name = L"@Caf&AOk-";
  stored.maxcount = 7;
  FolderParameters edit;
  edit.Load(stored, false);
  EXPECT_EQ(edit.name, L"@Caf\u00E9");
  ASSERT_TRUE(edit.Validate());
  PubMailboxRecord back;
  edit.Save(back);
  EXPECT_EQ(back.name, stored.name);
  EXPECT_EQ(back.maxcount, 7u);
}

TEST(PublicFolderRulesTest, AccountListForms) {
  const std::wstring primary = L"main.org";
  const auto lines = ShownAccountLines(L"bob;;@main.org;*@x.org;ann@x.org;BOB@Main.org", primary);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"*@x.org", L"@main.org", L"ann@x.org",
                                              L"bob@main.org"}));
  EXPECT_EQ(WireAccountList(lines, primary), L"*@x.org;@main.org;ann@x.org;bob");
  EXPECT_EQ(WireAccountList({L"", L"Joe@MAIN.ORG", L""}, primary), L"Joe");

  std::vector<std::wstring> box{L"bob@main.org"};
  EXPECT_FALSE(AddAccountLine(box, L"Bob@Main.Org"));
  EXPECT_TRUE(AddAccountLine(box, L"bob@main.or"));  // a prefix of a line is another line
  EXPECT_EQ(box.size(), 2u);
}

TEST(PublicFolderRulesTest, TypedAccounts) {
  std::wstring entry;
  const FolderConnectionInfo super{L"main.org", 1, {}};
  EXPECT_EQ(TakeTypedAccount(L"  ", super, entry), TypedAccount::kEmpty);
  EXPECT_EQ(TakeTypedAccount(L" bob ", super, entry), TypedAccount::kAdd);
  EXPECT_EQ(entry, L"bob@main.org");
  EXPECT_EQ(TakeTypedAccount(L"@main.org", super, entry), TypedAccount::kAdd);
  EXPECT_EQ(entry, L"@main.org");
  const FolderConnectionInfo admin = DomainAdmin();
  EXPECT_EQ(TakeTypedAccount(L"a@other.org", admin, entry), TypedAccount::kNotManaged);
  EXPECT_EQ(TakeTypedAccount(L"a@SALES.org", admin, entry), TypedAccount::kAdd);
  EXPECT_EQ(TakeTypedAccount(L"bob", admin, entry), TypedAccount::kNotManaged);
}

// bert has a mail host and gets no row, so four users give three rows. Department 7 is replaced by
// its name, while 0 has no matching record and stays as it is.
TEST(PublicFolderRulesTest, MailboxRowsAndTheirSortLastTheRun) {
  std::vector<UserRecord> users(4);
  users[0].name = L"carl", users[0].department = L"7";
  users[1].name = L"Anna", users[1].fullname = L"Zed", users[1].department = L"North:East:x";
  users[2].name = L"bert", users[2].mailhost = L"other.host";
  users[3].name = L"dora", users[3].department = L"0", users[3].fullname = L"Amy";
  std::vector<DepartmentRecord> departments(1);
  departments[0].departmentid = 7, departments[0].name = L"Sales";

  // This is a reference to state that outlives the test, so the old value is kept and put back at
  // the end; otherwise later rows would come out in this test's order.
  MailboxRowSort& sort = PermissionRowSort();
  const MailboxRowSort saved = sort;
  sort = {};
  auto rows = MakeMailboxRows(users, departments);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, L"Anna");
  EXPECT_EQ(rows[1].department, L"Sales");
  EXPECT_EQ(rows[2].department, L"0");
  EXPECT_EQ(ShownDepartment(rows[0].department), L"North:East");

  // The full names are empty for carl, Amy for dora and Zed for Anna, which gives the ascending
  // order. Clicking the same column again only turns the direction round, so Anna comes first.
  sort.Click(1);  // full name, ascending
  rows = MakeMailboxRows(users, departments);
  EXPECT_EQ(rows[0].name, L"carl");  // empty full name first
  EXPECT_EQ(rows[1].name, L"dora");
  sort.Click(1);  // again: descending
  EXPECT_FALSE(sort.ascending);
  rows = MakeMailboxRows(users, departments);
  EXPECT_EQ(rows[0].name, L"Anna");
  EXPECT_EQ(RowAccount(rows[0], L"main.org"), L"Anna@main.org");
  sort = saved;
}
