/*
 * Checks where a mailbox's mail and net directories are placed, how they are set aside on
 * deletion, how trees are moved and how messages are counted. The fixture builds a real tree under
 * /tmp and points the process-wide program directory at it. It also fixes the clock and the
 * primary domain, so expected paths can be written out in full. Tests that expect nothing to move
 * compare a listing of the tree before and after.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "commaildb/mailstore/MailStore.h"
#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"

namespace fs = std::filesystem;

namespace {

// SetUp changes process-wide settings and TearDown resets them, so tests of this fixture cannot
// run side by side in one process.
class MailstoreDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-mailstore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    fs::create_directories(dir_ + "data");
    fs::create_directories(dir_ + "store");
    fs::create_directories(dir_ + "netstore");
    SetProgramDirectory(dir_);
    SetPrimaryDomainName("primary.test");
    SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
    // With the clock fixed, the name of a directory set aside is known beforehand, as in
    // "#del-1700000000$bob".
    SetMailStoreClock([] { return uint64_t{1700000000}; });
  }
  void TearDown() override {
    SetMailStoreClock(nullptr);
    SetPrimaryDomainName("");
    SetProgramDirectory("");
    fs::remove_all(dir_);
  }
  std::string P(const std::string& rel) const { return dir_ + rel; }
  // The parent folder must exist already: a stream that cannot open its file reports nothing here.
  void Touch(const std::string& rel) { std::ofstream(P(rel)) << "x"; }
  void WriteSystemCfg(const std::string& text) { std::ofstream(P("data/system.cfg")) << text; }

  // Every path under the folder, with "@" marking links, for before/after comparisons.
  std::set<std::string> Tree(const std::string& rel = "") const {
    std::set<std::string> out;
    // By default the iterator does not descend into linked directories, so a link adds one entry
    // and not the contents of its target.
    for (auto it = fs::recursive_directory_iterator(P(rel));
         it != fs::recursive_directory_iterator(); ++it)
      out.insert(it->path().string() + (it->is_symlink() ? "@" : ""));
    return out;
  }

  std::string dir_;
};

// MailDirectory both chooses a directory and makes it. The existing directories steer the choice,
// and the absent ones show that a rejected candidate was not created on the way.
struct LayoutCase {
  const char* what;
  const char* name;
  const char* domain;
  std::optional<std::string> mailboxPath;  // relative to the program folder; nullopt = ""
  std::optional<std::string> domainPath;
  std::vector<std::string> existing;  // directories made first
  std::string expected;               // relative
  std::vector<std::string> absent;    // must not exist afterwards
};

TEST_F(MailstoreDirs, MailDirectoryLayouts) {
  const std::vector<LayoutCase> cases = {
      {"another domain", "bob", "example.com", {}, {}, {}, "store/example.com/bob", {}},
      {"full-address directory wins",
       "bob",
       "example.com",
       {},
       {},
       {"store/bob@example.com"},
       "store/bob@example.com",
       {"store/example.com"}},
      {"primary domain by empty text",
       "bob",
       "",
       {},
       {},
       {"store/bob@primary.test"},
       "store/#primary/bob",
       {}},
      {"primary domain by name in capitals",
       "bob",
       "PRIMARY.TEST",
       {},
       {},
       {},
       "store/#primary/bob",
       {"store/PRIMARY.TEST"}},
      {"domain's own path",
       "bob",
       "example.com",
       {},
       "dstore",
       {"dstore"},
       "dstore/bob",
       {"store/example.com"}},
      {"domain's own path with final slash and full-address directory",
       "bob",
       "example.com",
       {},
       "dstore/",
       {"dstore", "dstore/bob@example.com"},
       "dstore/bob@example.com",
       {"dstore/bob"}},
      {"domain path that cannot be made falls back to the root",
       "bob",
       "example.com",
       {},
       "missing/deeper",
       {},
       "store/example.com/bob",
       {"missing"}},
      {"mailbox's own path as stored",
       "bob",
       "example.com",
       "own/bob/",
       "dstore",
       {"own"},
       "own/bob/",
       {"dstore/bob", "store/example.com"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(P("store"));
    fs::create_directories(P("store"));
    for (const char* d : {"dstore", "own", "missing"}) fs::remove_all(P(d));
    for (const auto& e : c.existing) fs::create_directories(P(e));
    // A path that is not set is passed as a pointer to "", meaning known to be empty. A null
    // pointer would mean not given, as in the next test.
    const std::string mailboxPath = c.mailboxPath ? P(*c.mailboxPath) : std::string();
    const std::string domainPath = c.domainPath ? P(*c.domainPath) : std::string();
    const std::string got = MailDirectory(c.name, c.domain, &mailboxPath, &domainPath, P("store/"));
    EXPECT_EQ(got, P(c.expected));
    EXPECT_TRUE(fs::is_directory(got));
    for (const auto& a : c.absent) EXPECT_FALSE(fs::exists(P(a))) << a;
  }
}

TEST_F(MailstoreDirs, PathsNotGivenAreReadFromTheStores) {
  DomainRow domain;
  domain.domain = "example.com";
  domain.mailstorepath = P("dmail");
  domain.ftpstorepath = P("dnet");
  CDomainDB domains;
  ASSERT_EQ(domains.InsertDomain(domain), 0) << domains.LastError();
  UserRow user;
  user.name = "ann";
  user.domain = "example.com";
  user.password = "secret-1";
  user.ftpstorepath = P("annnet");
  CMailUserDB users;
  ASSERT_EQ(users.InsertUser(user), 0) << users.LastError();

  std::string mail, net;
  // The four null pointers stand for the paths of mailbox and domain, which are then looked up in
  // the rows inserted above.
  ASSERT_TRUE(MailboxDirectories("ann", "example.com", nullptr, nullptr, nullptr, nullptr,
                                 P("store/"), P("netstore/"), mail, net));
  // ann has no mail path of her own, so her name is added to the domain's. Her own net path is
  // taken as it is and goes before the domain's "dnet".
  EXPECT_EQ(mail, P("dmail/ann"));
  EXPECT_EQ(net, P("annnet"));
}

TEST_F(MailstoreDirs, StorageRoots) {
  struct Case {
    const char* what;
    const char* cfg;  // null: no file
    bool result;
    std::string mail, net;
  };
  // The result tells whether the file could be used, not whether it named any root. Defaults fill
  // in for a missing or empty value. A slash is added to a configured value without looking at its
  // end, hence "/srv/mail//".
  const std::vector<Case> cases = {
      {"no file", nullptr, false, P("store/"), P("netstore/")},
      {"no advanced block", "<database><dboption/></database>", true, P("store/"), P("netstore/")},
      {"configured",
       "<database><advanced><directory><mailstore>/srv/mail</mailstore>"
       "<netstore>/srv/net</netstore></directory></advanced></database>",
       true, "/srv/mail/", "/srv/net/"},
      {"final slash kept, empty value ignored",
       "<database><advanced><directory><netstore></netstore>"
       "<mailstore>/srv/mail/</mailstore></directory></advanced></database>",
       true, "/srv/mail//", P("netstore/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(P("data/system.cfg"));
    if (c.cfg) WriteSystemCfg(c.cfg);
    // Starting from "junk" shows that both texts are overwritten even when the call returns false.
    std::string mail = "junk", net = "junk";
    EXPECT_EQ(GetStorageRoots(mail, net), c.result);
    EXPECT_EQ(mail, c.mail);
    EXPECT_EQ(net, c.net);
  }
}

TEST(MailstoreSetAside, Names) {
  // The mark goes in front of the last path part, once final slashes are dropped, so the directory
  // stays beside its former neighbours. Without any slash the mark follows the text, and a path of
  // slashes alone has no name to mark and gives "".
  EXPECT_EQ(SetAsideName("/srv/store/example.com/bob", 1700000000),
            "/srv/store/example.com/#del-1700000000$bob");
  EXPECT_EQ(SetAsideName("/srv/store/example.com/bob//", 1700000000),
            "/srv/store/example.com/#del-1700000000$bob");
  EXPECT_EQ(SetAsideName("bob", 5), "bob#del-5$");
  // The largest 64-bit time must be printed in full and unsigned.
  EXPECT_EQ(SetAsideName("/x", 18446744073709551615ull), "/#del-18446744073709551615$x");
  EXPECT_EQ(SetAsideName("///", 1), "");
}

TEST_F(MailstoreDirs, DeletedMailboxIsSetAside) {
  fs::create_directories(P("store/example.com/bob/inbox"));
  Touch("store/example.com/bob/inbox/1,S=3");
  fs::create_directories(P("netstore/example.com/bob"));
  auto guard = ProtectedStoreFolders(P("store/"), P("netstore/"), "", "", "example.com");
  // One path ends in a slash and the other does not; both must give the same kind of name.
  SetAsideMailboxDirectories(P("store/example.com/bob/"), P("netstore/example.com/bob"), guard);
  EXPECT_FALSE(fs::exists(P("store/example.com/bob")));
  EXPECT_TRUE(fs::exists(P("store/example.com/#del-1700000000$bob/inbox/1,S=3")));
  EXPECT_TRUE(fs::is_directory(P("netstore/example.com/#del-1700000000$bob")));
}

TEST_F(MailstoreDirs, MailboxWithoutDirectoriesIsSetAsideAfterMakingThem) {
  // Empty paths are worked out as for a live mailbox, and an empty domain means the primary one.
  // The directories are made first and then moved, so even a mailbox that never had any leaves its
  // mark.
  SetAsideMailbox("carl", "", "", "", "", "");
  EXPECT_TRUE(fs::is_directory(P("store/#primary/#del-1700000000$carl")));
  EXPECT_TRUE(fs::is_directory(P("netstore/#primary/#del-1700000000$carl")));
  EXPECT_FALSE(fs::exists(P("store/#primary/carl")));
  // A stored path naming the domain's own store, or the root, moves nothing.
  fs::create_directories(P("dstore/dora"));
  const std::set<std::string> before = Tree();
  SetAsideMailbox("dora", "example.com", P("dstore"), P("netstore/"), P("dstore"), "");
  // Here the net path names the mail root, which is refused as well: both roots are guarded
  // whichever path names them.
  SetAsideMailbox("dora", "example.com", P("store/"), P("store"), "", "");
  EXPECT_EQ(Tree(), before);
}

TEST_F(MailstoreDirs, GuardedFoldersAreNeverSetAside) {
  fs::create_directories(P("store/example.com/bob"));
  fs::create_directories(P("dstore/carl"));
  fs::create_directory_symlink(P("store/example.com/bob"), P("store/example.com/link"));
  fs::create_directories(P("netstore/example.com"));
  const auto guard =
      ProtectedStoreFolders(P("store/"), P("netstore/"), P("dstore"), "", "example.com");
  const std::set<std::string> before = Tree();
  // Guarded folders are recognised in other spellings too, with a final slash or as
  // "store/../store". Folders that contain them, such as the program folder, are refused, and so
  // is empty text. A link is refused although its target, bob's directory, may itself be set
  // aside.
  for (const std::string& dir :
       {std::string("/"), dir_, P("store"), P("store/"), P("store/../store"), P("dstore"),
        P("dstore/"), P("store/example.com"), P("netstore/example.com/"),
        P("store/example.com/link"), P("store/example.com/link/"), P("data/../"),
        std::string("")}) {
    SCOPED_TRACE(dir);
    EXPECT_FALSE(MaySetAside(dir, guard));
    EXPECT_FALSE(SetAsideDirectory(dir, 1700000000, guard));
  }
  // A false result alone would not show that nothing had been renamed before the refusal.
  EXPECT_EQ(Tree(), before);
  // Ordinary mailbox directories directly below guarded folders must still pass.
  EXPECT_TRUE(MaySetAside(P("dstore/carl"), guard));
  EXPECT_TRUE(MaySetAside(P("store/example.com/bob"), guard));
  // The primary domain's folder is guarded for mailboxes of the primary domain.
  fs::create_directories(P("store/#primary"));
  EXPECT_FALSE(MaySetAside(P("store/#primary"),
                           ProtectedStoreFolders(P("store/"), P("netstore/"), "", "", "")));
}

TEST_F(MailstoreDirs, MoveTreeMovesLinksAsLinks) {
  fs::create_directories(P("outside"));
  Touch("outside/keep");
  fs::create_directories(P("src/sub/deeper"));
  Touch("src/a");
  Touch("src/sub/deeper/b");
  // Following this link would carry off files that do not belong to the tree, so the link itself
  // has to be moved.
  fs::create_directory_symlink(P("outside"), P("src/sub/tolink"));
  fs::create_symlink(P("src/a"), P("src/filelink"));
  ASSERT_TRUE(MoveDirectoryTree(P("src"), P("dst")));
  EXPECT_FALSE(fs::exists(P("src")));
  EXPECT_TRUE(fs::exists(P("dst/a")));
  EXPECT_TRUE(fs::exists(P("dst/sub/deeper/b")));
  ASSERT_TRUE(fs::is_symlink(P("dst/sub/tolink")));
  EXPECT_EQ(fs::read_symlink(P("dst/sub/tolink")), P("outside"));
  // The link still names "src/a", which has moved away. fs::exists follows links and would report
  // false, so the link itself is tested.
  EXPECT_TRUE(fs::is_symlink(P("dst/filelink")));
  EXPECT_TRUE(fs::exists(P("outside/keep")));
  EXPECT_EQ(Tree("outside").size(), 1u);
}

TEST_F(MailstoreDirs, EntryThatCannotMoveLeavesTheRestMoved) {
  fs::create_directories(P("src/sub"));
  Touch("src/a");
  Touch("src/stuck");
  Touch("src/sub/b");
  fs::create_directories(P("dst/stuck/occupied"));  // a file cannot replace a directory
  // One stuck entry makes the result false but does not stop the walk. Emptied folders such as
  // "src/sub" are removed, while "src" stays because it still holds "stuck".
  EXPECT_FALSE(MoveDirectoryTree(P("src"), P("dst")));
  EXPECT_TRUE(fs::exists(P("dst/a")));
  EXPECT_TRUE(fs::exists(P("dst/sub/b")));
  EXPECT_TRUE(fs::exists(P("src/stuck")));
  EXPECT_FALSE(fs::exists(P("src/a")));
  EXPECT_FALSE(fs::exists(P("src/sub")));
}

TEST_F(MailstoreDirs, RenameNeverOverwritesAnExistingTarget) {
  fs::create_directories(P("src"));
  Touch("src/new");
  fs::create_directories(P("dst"));
  Touch("dst/old");
  // A plain rename cannot replace a directory that has entries, so the contents are moved in
  // beside the old ones.
  EXPECT_TRUE(RenameDirectory(P("src"), P("dst")));  // merged entry by entry
  EXPECT_TRUE(fs::exists(P("dst/old")));
  EXPECT_TRUE(fs::exists(P("dst/new")));
  EXPECT_FALSE(RenameDirectory(P("src"), P("elsewhere")));  // the source is gone now
}

TEST(MailstoreMessages, SeenFlag) {
  struct Case {
    const char* name;
    bool seen;
  };
  // A name needs ",S=" and a size, and an S in either case among the flags that end it. A final
  // ".vqsg" is not part of the flags, so the s in it does not count: "2.b,S=99.vqsg" is unseen. In
  // "7,S=7.S.tmp" the S is not in the last part, and "6.S" has no size.
  for (const Case& c : std::vector<Case>{{"1.a,S=120.RS.vqsg", true},
                                         {"1.a,S=120.rs.VQSG", true},
                                         {"2.b,S=99.vqsg", false},
                                         {"notes.txt", false},
                                         {"3,S=7.RF", false},
                                         {"4,S=7.s", true},
                                         {"5,S=7", false},
                                         {"6.S", false},
                                         {"7,S=7.S.tmp", false}}) {
    EXPECT_EQ(IsSeenMessageName(c.name), c.seen) << c.name;
  }
}

TEST_F(MailstoreDirs, CountsMessagesOfAFolder) {
  fs::create_directories(P("inbox/sub"));
  Touch("inbox/1.a,S=120.RS.vqsg");
  Touch("inbox/2.b,S=99.vqsg");
  Touch("inbox/notes.txt");
  // Starting at 9 shows that the counts are set by the call and not added to.
  uint32_t fresh = 9, total = 9;
  ASSERT_TRUE(CountFolderMessages(P("inbox"), fresh, total));
  // The subfolder is not counted, but "notes.txt" is. Having no flags, it is also fresh, together
  // with "2.b,S=99.vqsg".
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(fresh, 2u);

  // ",S=" in the folder's own path says nothing about the files in it.
  fs::create_directories(P("x,S=1.S"));
  Touch("x,S=1.S/plain");
  ASSERT_TRUE(CountFolderMessages(P("x,S=1.S"), fresh, total));
  EXPECT_EQ(total, 1u);
  EXPECT_EQ(fresh, 1u);

  fresh = total = 9;
  EXPECT_FALSE(CountFolderMessages(P("missing"), fresh, total));
  // On failure both counts are set to 0, so a caller that ignores the result sees an empty folder
  // and not old numbers.
  EXPECT_EQ(fresh, 0u);
  EXPECT_EQ(total, 0u);
}

}  // namespace
