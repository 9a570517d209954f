// The one reader of the files handed to imports: what counts as text for each way a reader
// decodes its file, and what the pages that take a file and the list imports do with one
// that is not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "admin/resources/AdminResources.h"
#include "admin/shell/ImportText.h"
#include "admin/shell/SettingsText.h"
#include "platform/codepage/CodePage.h"
#include "platform/ui/UiTest.h"

namespace {

// A NUL byte rules a file out even in a single-byte code page. Otherwise the bytes must decode the
// way the reader will decode them: kUtf8 ignores the system code page, while kMarked follows it
// unless a byte-order mark or a first line of # UTF-8 says otherwise. So the same Latin-1 bytes
// pass under CP1252 and fail once marked.
TEST(ImportTextBytes, TextIsWhatItsReaderCanDecode) {
  const ImportEncoding M = ImportEncoding::kMarked, U = ImportEncoding::kUtf8;
  struct Case {
    const char* what;
    std::string bytes;
    ImportEncoding encoding;
    const char* codePage;
    bool text;
  };
  // Cases with a NUL give their length, since a std::string built from a literal alone stops at
  // the first one. Literals are split after some hex escapes because a following B or A would be
  // read as another hex digit. The last four are malformed UTF-8: C0 AF spells / in two bytes, ED
  // A0 80 is U+D800, F4 90 80 80 is U+110000, and E2 82 lacks its third byte.
  const Case cases[] = {
      {"plain lines", "#Mailbox,Password\r\nann,x\r\n", M, "UTF-8", true},
      {"empty", "", M, "UTF-8", true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" "B\xC3\xA9la,\xE2\x82\xAC,\xF0\x9F\x98\x80\n", M,
       "UTF-8", true},
      {"a NUL byte", std::string("ann,x\n\0bob\n", 11), M, "UTF-8", false},
      {"a NUL byte in a single-byte code page", std::string("ann\0", 4), M, "CP1252", false},
      {"UTF-16 text", std::string("\xFF\xFE" "a\0n\0n\0", 8), M, "UTF-8", false},
      {"Latin-1 read as UTF-8", "Andr\xE9,x\n", M, "UTF-8", false},
      {"Latin-1 in the code page it is in", "Andr\xE9,x\n", M, "CP1252", true},
      {"Latin-1 marked UTF-8 by its first line", "# UTF-8\r\nAndr\xE9\n", M, "CP1252", false},
      {"Latin-1 after the byte-order mark", "\xEF\xBB\xBF" "Andr\xE9\n", M, "CP1252", false},
      {"Latin-1 in a list file, always UTF-8", "Andr\xE9\n", U, "CP1252", false},
      {"an overlong slash", "a\xC0\xAF\n", U, "UTF-8", false},
      {"a surrogate", "a\xED\xA0\x80\n", U, "UTF-8", false},
      {"past U+10FFFF", "a\xF4\x90\x80\x80\n", U, "UTF-8", false},
      {"a cut sequence at the end", "a\xE2\x82", U, "UTF-8", false},
  };
  // The system code page is process-wide state, so it is put back for the tests that follow.
  const std::string before = platform::SystemCodePage();
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::SetSystemCodePage(c.codePage));
    EXPECT_EQ(IsImportText(c.bytes, c.encoding), c.text) << c.what;
  }
  platform::SetSystemCodePage(before);
}

class ImportTextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdminResources();
    dir = std::filesystem::temp_directory_path() / ("velmora-importtext-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Binary mode keeps CRLF and NUL bytes as given. The stream closes at the end of its statement,
  // so the file is complete when its path is returned.
  std::wstring File(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).wstring();
  }
  // Hands over the texts shown since the last call and clears them, so each check sees only its
  // own boxes.
  std::vector<std::wstring> Boxes() {
    std::vector<std::wstring> out;
    for (const auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }
  std::filesystem::path dir;
  UiTestScope ui;
};

TEST_F(ImportTextFiles, AFileThatIsNotTextIsRefusedWithItsName) {
  const std::wstring text = File("list.txt", "a.org\r\nb.org\r\n");
  const std::wstring binary = File("list.bin", std::string("a.org\r\n\0\x01\x02\r\nb.org\r\n", 16));
  const std::wstring missing = (dir / "none.txt").wstring();
  std::string bytes;

  EXPECT_EQ(ReadImportText(text, bytes), ImportRead::kRead);
  EXPECT_EQ(bytes, "a.org\r\nb.org\r\n");
  EXPECT_EQ(ReadImportText(binary, bytes), ImportRead::kNotText);
  // The buffer still held the first file's text, so a refused read has to empty it.
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadImportText(missing, bytes), ImportRead::kCannotOpen);
  // Linux lets a directory be opened for reading and fails only at the read, so a successful open
  // alone does not prove a usable file.
  EXPECT_EQ(ReadImportText(dir.wstring(), bytes), ImportRead::kCannotOpen) << "a folder";
  EXPECT_TRUE(Boxes().empty()) << "reading shows nothing";

  // the page that takes the file
  EXPECT_TRUE(AcceptImportFile(text));
  // A missing file passes without a box; of the three files here, only the one that is not text
  // stops the page.
  EXPECT_TRUE(AcceptImportFile(missing)) << "the pages after it read nothing, as before";
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(AcceptImportFile(binary));
  EXPECT_EQ(Boxes(),
            (std::vector<std::wstring>{binary + L" is not a text file. Nothing was imported from it."}));
  EXPECT_EQ(ui.Boxes().size(), 0u);

  // the list imports (list pages, the SMTP domain list, keywords, bad and good lists)
  std::vector<std::wstring> lines{L"kept?"};
  EXPECT_TRUE(ImportListFile(text, lines));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"a.org", L"b.org"}));
  EXPECT_FALSE(ImportListFile(binary, lines));
  EXPECT_TRUE(lines.empty()) << "nothing of it";
  EXPECT_EQ(Boxes(),
            (std::vector<std::wstring>{binary + L" is not a text file. Nothing was imported from it."}));
  EXPECT_FALSE(ImportListFile(missing, lines));
  EXPECT_TRUE(Boxes().empty()) << "a file that cannot be opened is not reported, as before";
  // ReadListFile refuses the same file without a box, so showing the message is left to
  // ImportListFile.
  EXPECT_FALSE(ReadListFile(binary, lines));
  EXPECT_TRUE(Boxes().empty());
}

// The head of a file: its first lines and no more, so a large file is not read for them.
TEST_F(ImportTextFiles, AHeadIsTheLinesAskedFor) {
  std::string bytes;
  struct Case {
    const char* what;
    std::string file;
    ImportRead read;
    std::string head;
  };
  const std::string big(200000, 'x');  // past the first block
  // Each case asks for two lines, and line ends stay as they are in the file. For a NUL the
  // position decides: after the second line it does no harm, inside the first it refuses the file
  // and leaves the head empty.
  const Case cases[] = {
      {"two of three lines", "#a,b\r\nann,x\r\nbob,y\r\n", ImportRead::kRead, "#a,b\r\nann,x\r\n"},
      {"a shorter file whole", "#a,b", ImportRead::kRead, "#a,b"},
      {"the second line past a block", "#a\n" + big + "\nrest\n", ImportRead::kRead,
       "#a\n" + big + "\n"},
      {"a NUL after the head is not read", std::string("#a\nb\n\0", 7), ImportRead::kRead,
       "#a\nb\n"},
      {"a NUL in the head", std::string("#a\0\nb\n", 7), ImportRead::kNotText, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadImportHead(File("head.csv", c.file), bytes, 2), c.read) << c.what;
    EXPECT_EQ(bytes, c.head) << c.what;
  }
  EXPECT_EQ(ReadImportHead((dir / "none.csv").wstring(), bytes, 2), ImportRead::kCannotOpen);
  EXPECT_EQ(ReadImportHead(dir.wstring(), bytes, 2), ImportRead::kCannotOpen) << "a folder";
}

}  // namespace
