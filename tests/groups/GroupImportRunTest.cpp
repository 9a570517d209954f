// The group exports from the view and the import runs against the stateful group stand-in:
// a domain's groups out and into an empty server, members merged into existing groups, and
// the result of each group when the server refuses or the cache is behind.
#include <fstream>

#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupFiles.h"
#include "admin/groups/MemberFile.h"
#include "admin/shell/ImportText.h"
#include "tests/groups/GroupFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

// Takes groups through the view's CSV export and RunGroupImport while the tests read and change
// the server's state directly. A test seeds state.groups, opens a frame and refreshes the view so
// that its caches fill, then gets text from Export or a literal, parses it with Read and hands the
// records to RunGroupImport with a cache and the primary domain. Rows gives each result as address
// and message; Stored and Sent tell what the server then holds and was asked. Order matters: what
// a test changes in state after Refresh is unknown to the cache.
class GroupImportRun : public GroupFixture {
 protected:
  // The domains are set before a test opens its frame, so they are in place at login. Groups of
  // main.org are stored under the key "*", those of other.org under the domain's name.
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"main.org", "other.org"};
  }
  // The path has to be queued before the command runs, because the command takes the queued answer
  // as the chosen file. The returned bytes still start with the UTF-8 mark.
  std::string Export(CGroupView& v, bool members) {
    const std::filesystem::path file = dir_ / (members ? "m.csv" : "g.csv");
    ui.fileAnswers.push_back(file.wstring());
    members ? v.OnExportMembers() : v.OnExportGroups();
    std::string bytes;
    EXPECT_EQ(ReadImportText(file.wstring(), bytes), ImportRead::kRead);
    return bytes;
  }
  static std::vector<GroupRecord> Read(const std::string& bytes, GroupImportKind kind) {
    const GroupImportScope scope{{L"main.org", L"other.org"}, L"main.org"};
    std::vector<GroupRecord> groups;
    ReadImportFile(bytes, [&](const std::vector<std::wstring>& f) {
      kind == GroupImportKind::kGroups ? ParseGroupLine(f, scope, groups)
                                       : ParseMemberLine(f, scope, groups);
    });
    return groups;
  }
  // Message ids are loaded as text, so the tests compare the words a user would read.
  std::vector<std::pair<std::wstring, std::wstring>> Rows(
      const std::vector<GroupImportResult>& rows) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const GroupImportResult& r : rows) out.emplace_back(r.address, LoadStringRes(r.message));
    return out;
  }
  // Counts the requests with this code since the last ClearRequests; the comparison adds 1 for a
  // match and 0 otherwise.
  size_t Sent(const std::string& code) {
    size_t n = 0;
    for (const StandInRequest& r : server.Requests()) n += r.code == code;
    return n;
  }
  CChildFrame& Frame() { return *frames_.back(); }
  // The pointer leads into the live vector in state, so it holds only until that list is changed.
  // A key without groups gives null.
  const StandInGroup* Stored(const std::string& key, const std::string& name) {
    for (const StandInGroup& g : state.groups[key])
      if (g.name == name) return &g;
    return nullptr;
  }
};

TEST_F(GroupImportRun, ExportedGroupsImportIntoAnEmptyServerFieldByField) {
  std::string many, names;
  for (int i = 0; i < 150; ++i) many += "member" + std::to_string(i) + "@far.net;";
  for (int i = 0; i < 160; ++i) names += "x" + std::to_string(i) + "@far.net:X " + std::to_string(i) + ";";
  // The loops end each entry with a semicolon; the last one is dropped so that the stored text has
  // no empty entry at its end.
  many.pop_back();
  names.pop_back();
  // The comma, the quotes and the line break make the writer quote its fields. The four numbers 4,
  // 2, 3 and 5 differ, so two swapped columns would show.
  StandInGroup big{"big", "Big, \"the\" group", "line one\r\nline two", many, "small", ""};
  big.sendmailmember = "a@far.net;b";
  big.managerlist = "boss";
  big.sendingagent = "agent";
  big.extmembername = names;
  big.orderno = 4;
  big.sortby = 2;
  big.sendmailright = 3;
  big.visibleright = 5;
  big.sendervisible = 1;
  big.fromgroup = 1;
  StandInGroup small{"small", "Small", "", "ann;bob", "", ""};
  small.extmembername = "ann:Ann, A";
  small.rcptmember = 1;
  state.groups["*"] = {big, small};
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  const std::string bytes = Export(v, false);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
  EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);

  // Copied before the clear, since the comparison below needs the groups as they were first
  // stored.
  const auto before = state.groups["*"];
  state.groups.clear();
  // An empty cache matches the emptied server, so both groups count as new and are added, not
  // merged.
  DomainCaches empty;
  auto rows = RunGroupImport(GroupImportKind::kGroups, Read(bytes, GroupImportKind::kGroups),
                             empty, L"main.org");
  EXPECT_EQ(Rows(rows), (std::vector<std::pair<std::wstring, std::wstring>>{
                            {L"small@main.org", L"Success."}, {L"big@main.org", L"Success."}}))
      << "the view's order: order number, then name";
  for (const StandInGroup& want : before) {
    const StandInGroup* got = Stored("*", want.name);
    ASSERT_NE(got, nullptr) << want.name;
    auto key = [](const StandInGroup& g) {
      return std::make_tuple(g.fullname, g.description, g.memberlist, g.subgroup,
                             g.sendmailmember, g.managerlist, g.extmembername, g.orderno,
                             g.sendmailright, g.visibleright, g.sendervisible, g.fromgroup,
                             g.rcptmember, g.sortby);
    };
    EXPECT_EQ(key(*got), key(want)) << want.name;
  }
}

TEST_F(GroupImportRun, BothExportsReplaceALinkAtTheChosenNameWithAPrivateFile) {
  state.groups["*"] = {StandInGroup{"small", "Small", "", "ann;bob", "", ""}};
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  for (bool members : {false, true}) {
    SCOPED_TRACE(members ? "members" : "groups");
    ExpectLinksAtTargetReplaced(dir_, "g.csv", 0600, [&](const std::filesystem::path& target) {
      ui.fileAnswers.push_back(target.wstring());
      members ? v.OnExportMembers() : v.OnExportGroups();
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
      // Each export must show exactly one box, so the list is emptied before the next one.
      ui.ClearBoxes();
    });
  }
}

TEST_F(GroupImportRun, MembersMergeIntoWhatTheServerHoldsWithoutDuplicates) {
  state.groups["*"] = {{"sales", "Sales", "", "Ann;bob", "", ""}, {"empty", "E", "", "", "", ""}};
  state.groups["other.org"] = {{"ops", "Ops", "", "carl@other.org", "", ""}};
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // the server gained a member after the cache was filled: the merge keeps it
  state.groups["*"][0].memberlist = "Ann;bob;dora";
  // The three sales lines bring ann, BOB and eve. The first two match Ann and bob without regard
  // to case, so only eve is added, behind the dora that only the server knew: "Ann;bob;dora;eve".
  // Stored spellings stay. The display name bob:Bob is taken although bob was already a member.
  const std::string file =
      "\xEF\xBB\xBF#groupemail,members,extmembername\r\n"
      "SALES@main.org,ann,\r\nsales,BOB,bob:Bob\r\nsales,eve,\r\n"
      "empty,x;y,\r\nops@other.org,CARL@OTHER.ORG,\r\nghost@main.org,z,\r\n";
  server.ClearRequests();
  auto rows = RunGroupImport(GroupImportKind::kMembers, Read(file, GroupImportKind::kMembers),
                             Frame().m_caches, L"main.org");
  EXPECT_EQ(Rows(rows), (std::vector<std::pair<std::wstring, std::wstring>>{
                            {L"sales@main.org", L"Success."},
                            {L"empty@main.org", L"Success."},
                            {L"ops@other.org", L"Success."},
                            {L"ghost@main.org", L"Failed! not found the group."}}));
  EXPECT_EQ(Stored("*", "sales")->memberlist, "Ann;bob;dora;eve");
  EXPECT_EQ(Stored("*", "sales")->extmembername, "bob:Bob");
  EXPECT_EQ(Stored("*", "empty")->memberlist, "x;y");
  EXPECT_EQ(Stored("other.org", "ops")->memberlist, "carl@other.org")
      << "a group of a domain never shown is found after its list was loaded";
  // One change request for each of sales, empty and ops: the three sales lines travel together,
  // and ghost causes none.
  EXPECT_EQ(Sent("10512"), 3u);
  EXPECT_EQ(Sent("10510"), 0u);
}

TEST_F(GroupImportRun, EachGroupGetsItsOwnResult) {
  state.groups["*"] = {{"known", "Known", "", "a", "", ""}, {"locked", "L", "", "", "", ""}};
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  state.groups["*"].push_back({"late", "Added elsewhere", "", "", "", ""});  // cache is behind
  // One name is in the cache and the other is not, so the refusal is met both when changing a
  // group and when adding one.
  state.unchangeable = {"locked", "refused"};
  // The second field is the full name, the fifth the order number and the sixth the members.
  // "late" is missing from the cache, so it is tried as a new group and the server answers that
  // the name exists.
  const std::string file =
      "# utf-8\nknown,New Name,,,,b\nlocked,,,,,c\nlate\nrefused\nfresh,Fresh,,,9,m\n";
  auto rows = RunGroupImport(GroupImportKind::kGroups, Read(file, GroupImportKind::kGroups),
                             Frame().m_caches, L"main.org");
  EXPECT_EQ(Rows(rows), (std::vector<std::pair<std::wstring, std::wstring>>{
                            {L"known@main.org", L"Success."},
                            {L"locked@main.org", L"Failed."},
                            {L"late@main.org", L"Failed! The same name has existed."},
                            {L"refused@main.org", L"Failed."},
                            {L"fresh@main.org", L"Success."}}));
  EXPECT_EQ(Stored("*", "known")->fullname, "Known") << "a merge changes the lists only";
  EXPECT_EQ(Stored("*", "known")->memberlist, "a;b");
  EXPECT_EQ(Stored("*", "fresh")->orderno, 9u);

  // a group the server cannot read is reported and not sent
  state.Refuse("10513", "no");
  server.ClearRequests();
  rows = RunGroupImport(GroupImportKind::kMembers, Read("known,z\n", GroupImportKind::kMembers),
                        Frame().m_caches, L"main.org");
  EXPECT_EQ(Rows(rows), (std::vector<std::pair<std::wstring, std::wstring>>{
                            {L"known@main.org", L"Failed."}}));
  // The merge starts from the server's current lists. When that read fails, sending a change could
  // overwrite members the import never saw.
  EXPECT_EQ(Sent("10512"), 0u);
}

TEST_F(GroupImportRun, ExportCancelledOrFailedLeavesTheFile) {
  state.groups["*"] = {{"g", "G", "", "a;b", "", ""}};
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  v.OnExportGroups();  // no answer queued: cancelled
  EXPECT_TRUE(ui.Boxes().empty());
  // The parent folder does not exist, so the export cannot create its file.
  const std::filesystem::path missing = dir_ / "no-such-folder" / "g.csv";
  ui.fileAnswers.push_back(missing.wstring());
  v.OnExportMembers();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export failed.");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(Export(v, true),
            "\xEF\xBB\xBF#groupemail,members,extmembername\r\ng@main.org,a,\r\ng@main.org,b,\r\n");
}

}  // namespace
