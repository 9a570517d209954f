// The embedded-image filter view: the block bytes with the coded keyword list, reads with and
// without the prefix, the clean start, the keyword rules, the image test and the cache.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "admin/antispam/EmbedFilterView.h"
#include "tests/antispam/QuarantineFixture.h"

namespace {

// Each test puts a block into the store, opens the view on it and calls the view's own handlers in
// place of a user. Results are checked on two sides: the controls, and the requests the server
// received, where "13914" carries the block Apply writes, "13918" an image to recognise and
// "13912" the order to empty the cache.
class EmbedFilterViewTest : public QuarantineFixture {
 protected:
  CEmbedFilterView& Open() { return Shown<CEmbedFilterView>(Child(), kNodeEmbedFilter); }
  // Returns the entries in display order. Expected lists must therefore be written in the order
  // the view sorts them, not in the order they were added.
  static std::vector<std::wstring> Listed(CEmbedFilterView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlEmbedList); ++i) out.push_back(v.ComboGetText(kCtlEmbedList, i));
    return out;
  }
  // Binary mode keeps CR LF and zero bytes as given. The temporary stream closes at the end of the
  // statement, so a handler called next reads the complete file.
  void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Reads until the command closes its output and keeps the trailing newline, which callers must
  // allow for when they compare.
  static std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
};

TEST_F(EmbedFilterViewTest, BlockReadsAndWrites) {
  struct Case {
    const char* name;
    std::string block;
    std::vector<std::wstring> shown;
  };
  const Case cases[] = {
      {"coded", "<embedfilter><enable>1</enable><filterword>{BASE64}YTti</filterword></embedfilter>", {L"a", L"b"}},
      {"plain", "<embedfilter><enable>1</enable><filterword>x;;Y; z</filterword></embedfilter>", {L" z", L"x", L"Y"}},
      {"prefix alone", "<embedfilter><enable>1</enable><filterword>{BASE64}</filterword></embedfilter>", {}},
  };
  // The plain case shows three rules: empty parts are dropped, the blank before "z" stays, and
  // sorting ignores case, since by character code "Y" would come before "x".
  for (const auto& c : cases) {
    store.SetBlock(c.block);
    CEmbedFilterView& v = Open();
    EXPECT_EQ(Listed(v), c.shown) << c.name;
    // Filling the controls from a read must not count as a change by the user.
    EXPECT_FALSE(v.IsModified()) << c.name;
  }
  // what goes out: the list coded ("a;b" is "YTti": printf 'a;b' | base64), maxsize escaped
  store.SetBlock("<embedfilter><enable>1</enable><external>0</external><maxsize>7</maxsize>"
                 "<filterword>{BASE64}YTti</filterword></embedfilter>");
  CEmbedFilterView& v = Open();
  // Confirms the constant used in the blocks by an independent encoder. printf adds no newline, so
  // three bytes become exactly four characters; the newline in the result is the one base64
  // prints.
  EXPECT_EQ(Shell("printf 'a;b' | base64"), "YTti\n");
  v.SetDlgItemText(kCtlEmbedMaxSize, L"1&2");
  v.Modified();
  ASSERT_TRUE(v.Apply());
  // The size goes out as typed, even when it is not a number, with its "&" escaped. The keywords
  // need no escaping because base64 has no markup characters.
  EXPECT_EQ(Bodies("13914").back(),
            "<embedfilter>\r\n<enable>1</enable>\r\n<external>0</external>\r\n<maxsize>1&amp;2</maxsize>\r\n"
            "<filterword>{BASE64}YTti</filterword>\r\n</embedfilter>\r\n");
  // an empty list is an empty element; "<" and "&" travel coded
  v.ListSetSel(kCtlEmbedList, 0);
  // The list takes several selections, so this adds to the one before and the deletion empties the
  // list.
  v.ListSetSel(kCtlEmbedList, 1);
  v.OnDeleteKeywords();
  ASSERT_TRUE(v.Apply());
  EXPECT_NE(Bodies("13914").back().find("<filterword></filterword>"), std::string::npos);
  v.TypeItemText(kCtlEmbedEntry, L"<&>");
  v.OnAddKeyword();
  ASSERT_TRUE(v.Apply());
  // The bytes 3C 26 3E encode to "PCY+".
  EXPECT_NE(Bodies("13914").back().find("<filterword>{BASE64}PCY+</filterword>"), std::string::npos);
  // a read without "filterword" shows the list as last written, not as on screen
  v.TypeItemText(kCtlEmbedEntry, L"unsent");
  // Adds the keyword on screen only. Without an Apply the view's record of the last written list
  // remains "<&>", and the reset below must fall back to that.
  v.OnAddKeyword();
  store.SetBlock("<embedfilter><enable>1</enable></embedfilter>");
  v.OnReset();
  EXPECT_EQ(Listed(v), (std::vector<std::wstring>{L"<&>"}));
}

TEST_F(EmbedFilterViewTest, CleanStartAndDependentControls) {
  CChildFrame& f = Child();
  // Fetches the view without showing it, so no read has run yet and the initial state can be
  // checked.
  auto& v = View<CEmbedFilterView>(f, kNodeEmbedFilter);
  EXPECT_FALSE(v.IsModified()) << "clean before the first read";
  EXPECT_TRUE(v.IsItemEnabled(kCtlEmbedTestOcr));
  // Must be queued before the switch, because showing the view sends the first read.
  server.QueueAny(StandInRefusalReply("Disk full"));
  f.SwitchView(kNodeEmbedFilter);
  EXPECT_FALSE(v.IsModified()) << "a failed first read leaves nothing to write";
  TakeBoxes();
  store.SetBlock("<embedfilter><enable>0</enable></embedfilter>");
  v.OnReset();
  // The enable box is left out of this list: it has to stay usable, as the next step clicks it to
  // bring the others back.
  for (int id : {kCtlEmbedExternal, kCtlEmbedMaxSize, kCtlEmbedEntry, kCtlEmbedList, kCtlEmbedAdd,
                 kCtlEmbedDelete, kCtlEmbedImport, kCtlEmbedExport, kCtlEmbedTestOcr, kCtlEmbedClearCache})
    EXPECT_FALSE(v.IsItemEnabled(id)) << id;
  // One click has two effects: the dependent controls come back and, unlike a read, the view
  // becomes modified.
  v.ClickItem(kCtlEmbedEnable);
  EXPECT_TRUE(v.IsItemEnabled(kCtlEmbedClearCache));
  EXPECT_TRUE(v.IsModified());
  // Enter in the entry adds nothing; on Add it adds the keyword once
  const int before = v.ComboGetCount(kCtlEmbedList);
  v.TypeItemText(kCtlEmbedEntry, L"invoice");
  UiTestScope::SendKeys(v, L"Return", kCtlEmbedEntry);
  EXPECT_EQ(v.ComboGetCount(kCtlEmbedList), before);
  UiTestScope::SendKeys(v, L"Return", kCtlEmbedAdd);
  ASSERT_EQ(v.ComboGetCount(kCtlEmbedList), before + 1);
  EXPECT_EQ(v.ComboGetText(kCtlEmbedList, before), L"invoice");
}

TEST_F(EmbedFilterViewTest, KeywordRules) {
  store.SetBlock("<embedfilter><enable>1</enable></embedfilter>");
  CEmbedFilterView& v = Open();
  // Add trims and refuses only an exact double; the field empties and Apply comes on anyway
  for (const wchar_t* t : {L"  Spam  ", L"spam", L"Spam", L"beta", L"   "}) {
    // Traced through: "  Spam  " is stored as "Spam", "spam" differs in case and is added, the
    // second "Spam" is refused, "beta" is added and the blanks trim to nothing.
    v.TypeItemText(kCtlEmbedEntry, t);
    v.OnAddKeyword();
  }
  EXPECT_EQ(Listed(v), (std::vector<std::wstring>{L"beta", L"Spam", L"spam"}));
  EXPECT_EQ(v.GetDlgItemText(kCtlEmbedEntry), L"   ") << "a blank text changes nothing";
  EXPECT_TRUE(v.IsModified());
  // Import skips doubles without regard to ASCII case, also within the file
  const auto in = Path("in.txt");
  // Semicolons and both kinds of line end separate keywords. "SPAM", "GAMMA" and "beta" are
  // doubles, blank parts vanish and " delta " is trimmed, so just "gamma" and "delta" are new.
  Write(in, "SPAM; ;gamma;GAMMA\r\n\r\n delta ;beta\n");
  // The answer for the file dialog has to be waiting before the handler runs, since the handler
  // asks for it at once.
  ui.fileAnswers.push_back(in.wstring());
  v.OnImportKeywords();
  EXPECT_EQ(Listed(v), (std::vector<std::wstring>{L"beta", L"delta", L"gamma", L"Spam", L"spam"}));
  // Export writes UTF-8 lines with CR LF; importing the file again adds nothing
  const auto out = Path("embedfilter.txt");
  ui.fileAnswers.push_back(out.wstring());
  v.OnExportKeywords();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Export success."}));
  EXPECT_EQ(ReadFile(out), "beta\r\ndelta\r\ngamma\r\nSpam\r\nspam\r\n");
  ui.fileAnswers.push_back(out.wstring());
  v.OnImportKeywords();
  EXPECT_EQ(Listed(v).size(), 5u);
  // Delete: the caret's entry less one is selected afterwards
  v.ListSetSel(kCtlEmbedList, 1);
  v.ListSetSel(kCtlEmbedList, 2);
  // The caret is set apart from the selection. Entries 1 and 2, "delta" and "gamma", go; caret 2
  // less one selects index 1, which is now "Spam".
  v.ComboSetCurSel(kCtlEmbedList, 2);
  v.OnDeleteKeywords();
  EXPECT_EQ(Listed(v), (std::vector<std::wstring>{L"beta", L"Spam", L"spam"}));
  EXPECT_EQ(v.ListGetSelItems(kCtlEmbedList), (std::vector<int>{1}));
  ui.fileAnswers.push_back(Path("no/such/dir/x.txt").wstring());
  v.OnExportKeywords();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Export failed."}));
}

TEST_F(EmbedFilterViewTest, ImageTestAndCache) {
  store.SetBlock("<embedfilter><enable>1</enable></embedfilter>");
  CEmbedFilterView& v = Open();
  std::string image;
  // Since 7 and 256 share no factor, the pattern runs through every byte value, zero included. The
  // 5000 bytes give 6668 base64 characters, more than one buffer of Shell.
  for (int i = 0; i < 5000; ++i) image += char(i * 7);
  // The dot is in the folder's name, so an extension looked for in the whole path would wrongly
  // find one.
  std::filesystem::create_directories(Path("a.dir"));
  for (const char* name : {"x.JPEG", "y.bmp", "a.dir/noext", "z.png", "empty.gif"})
    Write(Path(name), std::string(name) == "empty.gif" ? "" : image);
  quarantine.SetOcrText("recognised \xC3\xA9 text");
  struct Case {
    const char* name;
    const char* type;  // nullptr: nothing sent
  };
  // The extension is matched without regard to case and "JPEG" is sent as "jpg". An unlisted type,
  // a missing extension and an empty file each stop before the request.
  for (const Case& c : {Case{"x.JPEG", "jpg"}, Case{"y.bmp", nullptr}, Case{"a.dir/noext", nullptr},
                        Case{"z.png", "png"}, Case{"empty.gif", nullptr}}) {
    const size_t before = Requests("13918").size();
    ui.fileAnswers.push_back(Path(c.name).wstring());
    v.OnTestOcr();
    if (!c.type) {
      EXPECT_EQ(Requests("13918").size(), before) << c.name;
      continue;
    }
    ASSERT_EQ(Requests("13918").size(), before + 1) << c.name;
    EXPECT_EQ(Requests("13918").back().Value("type"), c.type);
    // With -w0 the shell's text is one unbroken line; echo ends it with the newline that is added
    // to the sent value here.
    EXPECT_EQ(Requests("13918").back().Value("image") + "\n", Shell("base64 -w0 " + Path(c.name).string() + "; echo"));
  }
  // One opened text for each of the two images that were sent.
  ASSERT_EQ(ui.opened.size(), 2u);
  const std::filesystem::path text(ui.opened.back());
  EXPECT_EQ(text.filename(), "image2text.txt");
  EXPECT_EQ(ReadFile(text), "recognised \xC3\xA9 text");
  struct stat st {};
  ASSERT_EQ(::stat(text.c_str(), &st), 0);
  // The recognised text may be private, so both the file and its folder must be closed to other
  // users. The mask leaves out the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(text.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(text.parent_path().parent_path(), dir_ / "tmp") << "in the user's temporary folder";
  // an image above the limit is not sent
  setenv("VELMORA_OCR_MAX_IMAGE_BYTES", "100", 1);
  const size_t before = Requests("13918").size();
  ui.fileAnswers.push_back(Path("z.png").wstring());
  v.OnTestOcr();
  // The limit must be lifted here, because the 5000 bytes of z.png are sent again below.
  unsetenv("VELMORA_OCR_MAX_IMAGE_BYTES");
  EXPECT_EQ(Requests("13918").size(), before);
  // a refusal shows its message; no content shows 61451
  server.QueueReply("13918", StandInRefusalReply("Busy"));
  ui.fileAnswers.push_back(Path("z.png").wstring());
  v.OnTestOcr();
  server.QueueReply("13918", StandInSuccessReply());
  ui.fileAnswers.push_back(Path("z.png").wstring());
  v.OnTestOcr();
  // Boxes have not been taken earlier in this test, so the exact list also shows that the unsent
  // images were passed over without a message.
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Busy", L"The server has not response."}));

  v.ClickItem(kCtlEmbedClearCache);
  // Neither a refusal worded "success " nor a reply without a result may bring up the success box.
  // The first of the three boxes below comes from the click above, which got the server's ordinary
  // answer.
  for (StandInReply r : {StandInReply(StandInRefusalReply("success ")), StandInReply("<protocol></protocol>\r\n")}) {
    server.QueueReply("13912", r);
    v.OnClearCache();
  }
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Empty cache successfully!", L"Empty cache failed!",
                                                    L"Empty cache failed!"}));
}

}  // namespace
