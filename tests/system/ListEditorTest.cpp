// The list editor's model and its list files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "admin/shell/SettingsListEditor.h"
#include "shared/util/Validators.h"

namespace {

using Items = std::vector<std::wstring>;

// A validator returns 0 to accept; another value refuses the text and becomes the result of
// AddText, so "localhost" comes back as 62898.
StringListOptions HostOptions() {
  StringListOptions o;
  o.validate = [](const std::wstring& t) { return IsValidDomainList(t) ? 0 : 62898; };
  return o;
}

// AddText gives 0 when the text is taken, the validator's number when it is refused and -1 when
// nothing but blanks was typed. A duplicate also gives 0, so the result alone does not tell
// whether the list grew.
TEST(StringListModel, AddCases) {
  struct AddCase {
    const char* name;
    StringListOptions options;
    Items start;
    std::wstring typed;
    int result;
    Items after;
  };
  // This list compares duplicates with regard to case and keeps the order of adding. "Alpha"
  // therefore joins "alpha" at the end, while a second "Zeta" is dropped.
  StringListOptions exact;
  exact.exactDuplicates = true;
  exact.sorted = false;
  // In the first row the outer blanks go, the text is split at the semicolon, lower-cased and
  // sorted around m.example.com. A blank after the semicolon is not trimmed, and one bad part
  // refuses the whole text: a.example.com is not added either.
  const std::vector<AddCase> cases = {
      {"two names, mixed case, blanks around",
       HostOptions(),
       {L"m.example.com"},
       L"  Web.Example.COM;a.example.org  ",
       0,
       {L"a.example.org", L"m.example.com", L"web.example.com"}},
      {"again in capitals: nothing added, still taken",
       HostOptions(),
       {L"a.example.org"},
       L"A.EXAMPLE.ORG",
       0,
       {L"a.example.org"}},
      {"single label refused", HostOptions(), {}, L"localhost", 62898, {}},
      {"wildcard refused", HostOptions(), {}, L"*.example.com", 62898, {}},
      {"blank after the separator refused",
       HostOptions(),
       {},
       L"a.example.com; b.example.com",
       62898,
       {}},
      {"empty text does nothing",
       HostOptions(),
       {L"x.example.com"},
       L"   ",
       -1,
       {L"x.example.com"}},
      {"tabs removed", HostOptions(), {}, L"mail.exa\tmple.com", 0, {L"mail.example.com"}},
      {"exact list keeps case and order",
       exact,
       {L"Zeta", L"alpha"},
       L"Alpha",
       0,
       {L"Zeta", L"alpha", L"Alpha"}},
      {"exact list refuses an exact duplicate", exact, {L"Zeta"}, L"Zeta", 0, {L"Zeta"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringListModel m(c.options);
    m.Assign(c.start);
    EXPECT_EQ(m.AddText(c.typed), c.result);
    EXPECT_EQ(m.Items(), c.after);
  }
}

// Assign sorts but neither lower-cases nor drops repeats, unlike AddText, so entries from a server
// survive an edit elsewhere in the list.
TEST(StringListModel, ReplyEntriesKeptAsTheyCame) {
  StringListModel m(HostOptions());
  m.Assign({L"Web.Example.com", L"a.example.org", L"Web.Example.com"});
  EXPECT_EQ(m.Items(), (Items{L"a.example.org", L"Web.Example.com", L"Web.Example.com"}));
}

// Delete takes the selected positions and the caret, and returns the position to select next, kept
// inside the shortened list. With 1 and 3 removed from four entries and the caret on 3, two
// entries remain and the answer is 1. An emptied list gives -1; with nothing selected the caret
// stays.
TEST(StringListModel, DeleteCases) {
  struct DeleteCase {
    const char* name;
    std::vector<int> selected;
    int caret;
    Items after;
    int next;
  };
  const Items start = {L"a", L"b", L"c", L"d"};
  for (const auto& c : std::vector<DeleteCase>{
           {"only the first", {0}, 0, {L"b", L"c", L"d"}, 0},
           {"several, caret on the last of them", {1, 3}, 3, {L"a", L"c"}, 1},
           {"the last one", {3}, 3, {L"a", L"b", L"c"}, 2},
           {"all", {0, 1, 2, 3}, 2, {}, -1},
           {"nothing selected", {}, 1, {L"a", L"b", L"c", L"d"}, 1},
       }) {
    SCOPED_TRACE(c.name);
    StringListModel m;
    m.Assign(start);
    EXPECT_EQ(m.Delete(c.selected, c.caret), c.next);
    EXPECT_EQ(m.Items(), c.after);
  }
}

// A move returns the entry's new position, or -1 at the end of the list, where nothing changes.
// Moving "a" down gives b, a, c; moving position 2 up then gives b, c, a.
TEST(StringListModel, UpAndDownOnOrderedLists) {
  StringListOptions o;
  o.sorted = false;
  StringListModel m(o);
  m.Assign({L"a", L"b", L"c"});
  EXPECT_EQ(m.MoveUp(0), -1);
  EXPECT_EQ(m.MoveDown(0), 1);
  EXPECT_EQ(m.Items(), (Items{L"b", L"a", L"c"}));
  EXPECT_EQ(m.MoveUp(2), 1);
  EXPECT_EQ(m.Items(), (Items{L"b", L"c", L"a"}));
  EXPECT_EQ(m.MoveDown(2), -1);
}

// Gives each test a folder of its own, removed afterwards. The process id in the name keeps test
// processes running at the same time apart.
class ListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("velmora-listfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
  // Binary mode keeps CR LF visible to the comparison. A file that cannot be opened also gives "",
  // so an empty result does not prove that the file exists.
  static std::string Bytes(const std::wstring& path) {
    std::ifstream f(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The temporary stream closes at the end of the statement, so the bytes are written before a
  // test reads the file.
  static void Put(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
};

TEST_F(ListFiles, ExportWritesUtf8WithCrLfAfterEveryLine) {
  ASSERT_TRUE(WriteListFile(Path("a.txt"), {L"gr\u00fc\u00dfe.example.com", L"b"}));
  // The literal is split before "e" because a hex escape takes every hex digit that follows:
  // "\x9fe" would be read as one character.
  EXPECT_EQ(Bytes(Path("a.txt")),
            "gr\xc3\xbc\xc3\x9f"
            "e.example.com\r\nb\r\n");
  ASSERT_TRUE(WriteListFile(Path("empty.txt"), {}));
  // Bytes cannot tell an empty file from a missing one, hence the separate check that an empty
  // list still creates its file.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "empty.txt"));
  EXPECT_EQ(Bytes(Path("empty.txt")), "");
  ASSERT_TRUE(WriteListFile(Path("h.txt"), {L"x"}, L"header"));
  EXPECT_EQ(Bytes(Path("h.txt")), "header\r\nx\r\n");
  EXPECT_FALSE(WriteListFile(Path("missing-dir/a.txt"), {L"x"}));
}

// ReadListFile turns bytes into lines and Import filters them. One bad line does not stop the
// others, whereas AddText refuses its whole text.
TEST_F(ListFiles, ImportReadsEveryLineForm) {
  struct ImportCase {
    const char* name;
    std::string bytes;
    Items entries;
  };
  // The longest line taken has 2047 bytes; this one is a byte over before its suffix is added, and
  // no tail of it may turn up as an entry.
  const std::string longLine(2048, 'x');
  const std::string longest(2047, 'y');
  for (const auto& c : std::vector<ImportCase>{
           {"LF", "a.example.com\nb.example.com\n", {L"a.example.com", L"b.example.com"}},
           {"CR LF", "a.example.com\r\nb.example.com\r\n", {L"a.example.com", L"b.example.com"}},
           {"no final line end",
            "a.example.com\r\nb.example.com",
            {L"a.example.com", L"b.example.com"}},
           {"an over-long line is skipped whole",
            "a.example.com\n" + longLine + ".example.com\nb.example.com\n",
            {L"a.example.com", L"b.example.com"}},
           {"invalid, empty and duplicate lines skipped",
            "a.example.com\n\nnot valid\nA.EXAMPLE.COM\n  c.example.com \n",
            {L"a.example.com", L"c.example.com"}},
           {"a byte-order mark is not part of the first entry",
            "\xEF\xBB\xBF"
            "a.example.com\n",
            {L"a.example.com"}},
       }) {
    SCOPED_TRACE(c.name);
    Put(Path("in.txt"), c.bytes);
    std::vector<std::wstring> lines;
    ASSERT_TRUE(ReadListFile(Path("in.txt"), lines));
    StringListModel m(HostOptions());
    m.Import(lines);
    EXPECT_EQ(m.Items(), c.entries);
  }
  std::vector<std::wstring> lines;
  // Splitting directly leaves the model's validator out, so the line count depends on the length
  // limit alone.
  SplitListFileBytes(longest + "\n", lines);
  ASSERT_EQ(lines.size(), 1u) << "2047 bytes are taken";
  EXPECT_FALSE(ReadListFile(Path("none.txt"), lines));
}

// The exported names are already sorted and lower-cased, so importing them must change nothing:
// a.example.com, b.example.com, c.example.org.
TEST_F(ListFiles, ExportThenImportGivesTheSameList) {
  StringListModel m(HostOptions());
  m.AddText(L"b.example.com;a.example.com;c.example.org");
  ASSERT_TRUE(WriteListFile(Path("round.txt"), m.Items()));
  std::vector<std::wstring> lines;
  ASSERT_TRUE(ReadListFile(Path("round.txt"), lines));
  StringListModel back(HostOptions());
  back.Import(lines);
  EXPECT_EQ(back.Items(), m.Items());
}

}  // namespace

namespace {

// Many lines at once are placed as one by one would be: texts that agree in their first eight
// characters, characters above a byte, case variants and repeats, into an empty list and into
// one that already holds entries, for both duplicate rules.
TEST(ListImport, ManyAtOnceOrdersAsOneByOne) {
  // The shared first eight characters are "prefix-1". The last entry ends in U+0101, which would
  // become 1 if cut to a byte and would then sort before "a".
  const std::vector<std::wstring> lines = {
      L"prefix-12-b",  L"prefix-12-a",   L"PREFIX-12-a",   L"prefix-12",   L"\u65e5\u672c\u8a9e",
      L"\u65e5\u672c", L"\u03a9mega",    L"\u03c9mega",    L"prefix-12-a", L"zz",
      L"Zz",           L"\u00e9t\u00e9", L"\u00c9t\u00e9", L"a",           L"prefix-12-\u0101"};
  for (bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact" : "without regard to case");
    StringListOptions o;
    o.exactDuplicates = exact;
    // Without this, added text would be lower-cased as in the host lists above, and case variants
    // would be equal before the duplicate rule met them.
    o.normalise = false;
    // With five held, entries 0, 3, 6, 9 and 12 go in first. All of them come again in the import,
    // so it also meets repeats of what the list holds.
    for (size_t held : {size_t(0), size_t(5)}) {
      StringListModel bulk(o), single(o);
      for (size_t i = 0; i < held; ++i) {
        bulk.AddEntry(lines[i * 3]);
        single.AddEntry(lines[i * 3]);
      }
      bulk.Import(lines);
      for (const auto& l : lines) single.AddEntry(l);
      EXPECT_EQ(bulk.Items(), single.Items()) << held << " held";
    }
  }
}

}  // namespace
