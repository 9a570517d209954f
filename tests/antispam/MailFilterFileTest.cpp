// The rule file: export writes the list reply's "filter" element as it came, import sends one
// add per item with only the rule's own elements, rebuilt and escaped.
#include "tests/antispam/MailFilterFixture.h"
#include "tests/support/PlantedLink.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// import opens the file.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}
// What python's ElementTree reads from the file: the top tag and the number of items.
std::string ElementTreeSummary(const std::filesystem::path& p) {
  // A second parser, independent of the program's own, has to accept the file. findall counts only
  // the items directly under the top element.
  std::string cmd = "python3 -c \"import sys,xml.etree.ElementTree as E; r=E.parse(sys.argv[1])"
                    ".getroot(); print(r.tag, len(r.findall('item')))\" '" +
                    p.string() + "'";
  std::string out;
  // If the command cannot be started the result stays empty, and the caller's comparison fails.
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  return out;
}

}  // namespace

TEST_F(MailFilterFixture, ExportThenImportSendsEachRuleWithItsElements) {
  // The extra pairs replace the fixture's defaults of the same name or are appended. The & in the
  // name tests the escaping in both directions.
  Rule("Offers & more", "3", {{"symbol", "1"}, {"action", "2"}});
  Rule("Sender", "8", {{"field", "From"}, {"content", "caf\xc3\xa9@example.com"}});
  CFilterView& v = Shown();
  const std::filesystem::path file = dir_ / "filter.txt";
  ui.fileAnswers.push_back(file.wstring());
  v.OnExport();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  const std::string text = ReadFile(file);
  const std::string reply = store.ListReply();
  const size_t at = reply.find("<filter>");
  // The expected text runs from the opening filter tag up to, but not including, the closing
  // protocol tag.
  EXPECT_EQ(text, reply.substr(at, reply.find("</protocol>") - at)) << "byte for byte";
  EXPECT_EQ(ElementTreeSummary(file), "filter 2\n");

  // The server forgets both rules while the file keeps them, so what the list shows afterwards
  // came from the import.
  store.Clear();
  ui.fileAnswers.push_back(file.wstring());
  // Counted beforehand, as showing the view has already read the list.
  const size_t lists = Requests("10915").size();
  server.QueueReply("10910", StandInRefusalReply("1003"));  // the first refused: the rest go on
  v.OnImport();
  const auto adds = Requests("10910");
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].Value("filterid"), "1");
  EXPECT_EQ(adds[0].Value("name"), "Offers & more");
  EXPECT_EQ(adds[0].Value("orderno"), "3");
  EXPECT_EQ(adds[0].Value("action"), "2");
  EXPECT_EQ(adds[1].Value("filterid"), "2");
  EXPECT_EQ(adds[1].Value("content"), "caf\xc3\xa9@example.com");
  // 56 bytes are the first two lines: 24 for the filterid line and 32 for the name line with its
  // escaped &.
  EXPECT_EQ(Body(adds[0]).substr(0, 56),
            "<filterid>1</filterid>\r\n<name>Offers &amp; more</name>\r\n");
  // The list is read once after the whole import, not once for each rule.
  EXPECT_EQ(Requests("10915").size(), lists + 1);
  // The refused first rule was not stored, so only the second is listed.
  EXPECT_EQ(Column(v, 1), std::vector<std::wstring>{L"Sender"});
  EXPECT_TRUE(TakeBoxes().empty()) << "no message reports the import";
}

TEST_F(MailFilterFixture, ImportSendsOnlyTheRulesElementsEscaped) {
  CFilterView& v = Shown();
  const std::filesystem::path file = dir_ / "crafted.txt";
  // Holds an attribute, a name whose text looks like markup, two elements that do not belong to a
  // rule, a nested element in the content, an item without children, and an item one level too
  // deep.
  WriteFile(file,
            "<filter>\r\n<item><name a=\"1\">x&lt;/protocol&gt;&lt;command&gt;</name>\r\n"
            "<command>10911</command><session>S</session><content><b>inner</b></content>"
            "<orderno>5</orderno></item>\r\n<item></item>\r\n<other><item><name>no</name></item>"
            "</other></filter>\r\n");
  ui.fileAnswers.push_back(file.wstring());
  v.OnImport();
  const auto adds = Requests("10910");
  // The two items directly under filter. The one inside other is passed over.
  ASSERT_EQ(adds.size(), 2u);
  // The attribute, command and session are gone, the name is escaped again, and the content is
  // empty because its text sat in a child element.
  EXPECT_EQ(Body(adds[0]),
            "<name>x&lt;/protocol&gt;&lt;command&gt;</name>\r\n<content></content>\r\n"
            "<orderno>5</orderno>\r\n");
  EXPECT_TRUE(adds[0].wellFormed);
  EXPECT_EQ(Body(adds[1]), "") << "an item without children: an empty body";
  EXPECT_TRUE(Requests("10911").empty());

  // a file whose top element is not "filter", and one that cannot be read: nothing sent,
  // the list read again
  WriteFile(file, "<protocol><filter><item><name>a</name></item></filter></protocol>");
  const size_t lists = Requests("10915").size();
  ui.fileAnswers.push_back(file.wstring());
  v.OnImport();
  ui.fileAnswers.push_back((dir_ / "missing.txt").wstring());
  v.OnImport();
  EXPECT_EQ(Requests("10910").size(), 2u);
  EXPECT_EQ(Requests("10915").size(), lists + 2);
  // The queue of answers is used up, so the dialog is cancelled. Unlike the two failed files, this
  // does not even read the list again.
  v.OnImport();  // cancelled: nothing at all
  EXPECT_EQ(Requests("10915").size(), lists + 2);
}

TEST_F(MailFilterFixture, ExportReplacesALinkAtTheChosenName) {
  Rule("Offers", "3", {{"symbol", "1"}});
  CFilterView& v = Shown();
  // The helper calls the function with the target to export to. Each call pushes its own answer
  // and takes its own box, so none is left over for the next.
  ExpectLinksAtTargetReplaced(dir_, "filter.txt", SharedFileMode(),
                              [&](const std::filesystem::path& target) {
                                ui.fileAnswers.push_back(target.wstring());
                                v.OnExport();
                                EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
                              });
}

TEST_F(MailFilterFixture, ExportWithoutAListAndIntoAFolderThatIsNot) {
  // Queued before the view is shown, because the first read of the list has to be the one that is
  // refused.
  server.QueueReply("10915", StandInRefusalReply("1003"));
  CFilterView& v = Shown();
  TakeBoxes();
  const std::filesystem::path file = dir_ / "empty.txt";
  ui.fileAnswers.push_back(file.wstring());
  v.OnExport();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  EXPECT_TRUE(std::filesystem::exists(file));
  // Without a list there is nothing to write, but the file is still created and the export still
  // reports success.
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  // The folders above the file do not exist, so it cannot be created there.
  ui.fileAnswers.push_back((dir_ / "no" / "such" / "filter.txt").wstring());
  v.OnExport();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export failed.");
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  // On Linux every write to this device fails for lack of space. It does not exist everywhere,
  // hence the test for it.
  if (std::filesystem::exists("/dev/full")) {  // a device is never replaced
    ui.ClearBoxes();
    store.AddRule({{"name", "r"}});
    // The list has to hold a rule first: exporting nothing writes no bytes and would not meet the
    // device's error.
    v.Refresh();
    ui.fileAnswers.push_back(L"/dev/full");
    v.OnExport();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export failed."});
  }
}
