// The combined condition text as a codec (checked against the shell's base64), and the
// "Filter" dialog driven offscreen as the mail rule dialogs drive it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/FilterCombine.h"
#include "admin/antispam/FilterCombineText.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/FilterConditionEditor.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"

namespace {

// What the shell's base64 makes of the bytes.
std::string ShellBase64(const std::string& bytes) {
  // The bytes go through a file and not the command line, so characters such as ";" and "$" need
  // no quoting. mkstemp writes the final name into this array, which must therefore be writable.
  char name[] = "/tmp/velmora-b64-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  // Flushes the bytes and also closes fd, which fdopen took over. It has to happen before base64
  // opens the file, or the output could be short.
  fclose(f);
  std::string out;
  // Without -w0 long results would be broken into lines and would not match the single-line text
  // of the codec.
  if (FILE* p = popen(("base64 -w0 " + std::string(name)).c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::remove(name);
  return out;
}

// Field and match are positions in their lists, with 0 for a list on which nothing has been
// chosen. A row counts as set when both are chosen.
FilterConditionRow Row(int field, int match, std::wstring content = L"") {
  return {field, match, std::move(content)};
}

// These serve both as values in the rows and as combo box positions in the dialog tests, so they
// must follow the order of the lists.
constexpr int kFrom = 1, kSubject = 4, kAttachment = 8;
constexpr int kEmpty = 1, kMissing = 2, kContain = 3, kEqual = 7;

}  // namespace

// The text is a mark, "&" for choice 0 and "|" for choice 1, followed by ";field$match$content"
// for each set row. Rows that are not set leave no gap: rows 1 and 3 come out as two neighbouring
// conditions.
TEST(FilterConditionText, WritesTheSetRowsWithTheirContentsInBase64) {
  struct Case {
    const char* what;
    FilterConditions in;
    std::string text;
  };
  const Case cases[] = {
      {"no row set", {}, ""},
      {"OR, one content and one without",
       {{Row(kSubject, kContain, L"abc"), Row(kAttachment, kMissing)}, 1},
       "|;Subject$contain${BASE64}" + ShellBase64("abc") + ";Attachment$missing$"},
      {"AND",
       {{Row(kSubject, kContain, L"offer"), Row(kFrom, kEqual, L"news")}, 0},
       "&;Subject$contain${BASE64}" + ShellBase64("offer") + ";From$equal${BASE64}" +
           ShellBase64("news")},
      {"rows 1 and 3, row 2 without a match and row 4 without a field",
       {{Row(kFrom, kEmpty), Row(kSubject, 0, L"x"), Row(kAttachment, kMissing),
         Row(0, kContain, L"y")},
        0},
       "&;From$empty$;Attachment$missing$"},
      {"a content with ; and $ stays in its part",
       {{Row(kSubject, kContain, L"a;b$c")}, 1},
       "|;Subject$contain${BASE64}" + ShellBase64("a;b$c")},
      {"a list without a selection is not set",
       {{Row(kFilterCombination, kContain, L"a"), Row(kFrom, kFilterMatchCount)}, 0},
       ""},
  };
  // In the last case both rows hold positions that cannot be written, so no condition is left and
  // the mark is omitted as well.
  for (const Case& c : cases) EXPECT_EQ(BuildConditionText(c.in), c.text) << c.what;
}

TEST(FilterConditionText, ReadsTextsIntoRowsAndChoice) {
  // A default row, for the place of a condition that could not be read.
  const FilterConditionRow none;
  struct Case {
    const char* what;
    std::string text;
    FilterConditions want;
  };
  const Case cases[] = {
      {"the empty text changes nothing", "", {}},
      {"the mark alone", "&", {}},
      {"OR with one condition without content", "|;From$empty$", {{Row(kFrom, kEmpty)}, 1}},
      {"names in capitals", "&;SUBJECT$CONTAIN${base64}" + ShellBase64("abc"),
       {{Row(kSubject, kContain, L"abc")}, 0}},
      {"empty parts ignored", "&;;From$$empty$;;Subject$contain$$",
       {{Row(kFrom, kEmpty), Row(kSubject, kContain)}, 0}},
      {"a part with fewer than two names keeps its row; the next row goes on",
       "|;From;Subject$missing$", {{none, Row(kSubject, kMissing)}, 1}},
      {"unknown names leave their lists without a selection",
       "&;Sender$contain$;Combination$like$",
       {{Row(kFilterFieldCount, kContain), Row(kFilterCombination, kFilterMatchCount)}, 0}},
      {"any mark other than & is OR", "&&;From$empty$", {{Row(kFrom, kEmpty)}, 1}},
      {"a text without its mark loses its first condition", "From$empty$;Subject$missing$",
       {{Row(kSubject, kMissing)}, 1}},
      {"a content without the prefix is taken as it stands", "&;Subject$contain$plain",
       {{Row(kSubject, kContain, L"plain")}, 0}},
      {"a fourth part empties the content", "&;Subject$contain$a$b",
       {{Row(kSubject, kContain)}, 0}},
  };
  for (const Case& c : cases) {
    FilterConditions got;
    // The first part is used up as the mark whatever it holds. In "From$empty$;Subject$missing$"
    // the From condition is lost that way and, not being "&", it selects OR. Within a condition
    // empty parts are skipped, so "From$$empty$" still reads as From and empty.
    ParseConditionText(c.text, got);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(FilterConditionText, KeepsFiveOfSixConditionsAndRoundTripsContents) {
  // Contents "0" to "5" are offered for five rows, so row index 4 holds "4" and "5" is dropped.
  std::string six = "&";
  for (int i = 0; i < 6; ++i) six += ";From$contain$" + std::to_string(i);
  FilterConditions c;
  ParseConditionText(six, c);
  EXPECT_EQ(c.rows[4].content, L"4");
  std::string five = "&";
  for (int i = 0; i < 5; ++i) five += ";From$contain${BASE64}" + ShellBase64(std::to_string(i));
  // The contents were read without the prefix but are written with it, so reading and writing
  // brings an old plain text into the coded form.
  EXPECT_EQ(BuildConditionText(c), five);

  // 700 UTF-8 bytes: more than a 512-byte buffer would hold
  std::wstring wide(350, L'\u00e9');
  // The second row holds both separators. They survive the round trip because the base64 alphabet
  // has neither ";" nor "$".
  FilterConditions big{{Row(kSubject, kContain, wide), Row(kFrom, kContain, L"x;y$z")}, 0};
  const std::string text = BuildConditionText(big);
  EXPECT_NE(text.find(ShellBase64(WideToUtf8(wide))), std::string::npos);
  FilterConditions back;
  ParseConditionText(text, back);
  EXPECT_EQ(back, big);
}

TEST(FilterConditionText, DescribesCombinationsForTheList) {
  const FilterTextLookup text = LoadStringRes;
  RegisterMailFilterForms();
  const std::string offer = "&;Subject$contain${BASE64}" + ShellBase64("offer") +
                            ";From$equal${BASE64}" + ShellBase64("news");
  EXPECT_EQ(CombinationDescription(offer, text), L"Subject contain offer & From equal news");
  // Names match without regard to case. The trailing blank is the place of the empty content, and
  // "x", lacking a match, adds neither words nor a joining mark.
  EXPECT_EQ(CombinationDescription("|;attachment$MISSING$;x", text), L"Attachment missing ");
  // The unknown match yields an empty text while its separating blanks remain, hence two in a row.
  EXPECT_EQ(CombinationDescription("|;From$like${BASE64}" + ShellBase64("a"), text),
            L"From  a");
  // With no condition to describe, the raw text is shown as it stands.
  EXPECT_EQ(CombinationDescription("&", text), L"&");
  EXPECT_EQ(CombinationDescription(";;", text), L";;");
  EXPECT_EQ(FilterFieldText("imageocr", text), L"Embed Image OCR ");
  // This field has a text of its own for display although BuildConditionText leaves out a row that
  // uses it.
  EXPECT_EQ(FilterFieldText("combination", text), L"Combination Rule");
  EXPECT_EQ(FilterFieldText("", text), L"");
  EXPECT_EQ(FilterMatchText("NotEqualNoCase", text), L"not equal(nocase)");
}

class FilterCombineDialog : public ::testing::Test {
 protected:
  // The dialog needs its registered resources before it can be created; once for the whole suite
  // is enough.
  static void SetUpTestSuite() {
    RegisterAdminResources();
    RegisterAntispamArea();
  }
  // Built anew for each test, so the counts of boxes and modal dialogs below start from zero.
  UiTestScope ui;
};

TEST_F(FilterCombineDialog, OpensWithTheTextAndHandsBackTheNewOne) {
  std::string text = "|;Subject$contain${BASE64}" + ShellBase64("abc") + ";Attachment$missing$";
  // The handler plays the user and must be in place before EditFilterConditions, which returns
  // only after the dialog has ended.
  ui.OnModal<CFilterCombine>([](CFilterCombine& d) {
    EXPECT_EQ(d.ComboGetCount(kCtlConditionField1), kFilterFieldListed);
    EXPECT_EQ(d.ComboGetCount(kCtlConditionMatch1), kFilterMatchCount);
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(1)), kSubject);
    EXPECT_EQ(d.GetDlgItemText(ConditionContentCtl(1)), L"abc");
    EXPECT_EQ(d.ComboGetCurSel(ConditionMatchCtl(2)), kMissing);
    EXPECT_EQ(d.ComboGetCurSel(ConditionFieldCtl(3)), 0);
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlConditionOr));
    // Position 0 in the field list is enough to unset the row, even though its match still says
    // missing.
    d.SelectComboItem(ConditionFieldCtl(2), 0);  // row 2 no longer set
    // Row 3 stays empty, so this row is written as the second condition.
    d.SelectComboItem(ConditionFieldCtl(4), kFrom);
    d.SelectComboItem(ConditionMatchCtl(4), kEqual);
    d.TypeItemText(ConditionContentCtl(4), L"news");
    d.ClickItem(kCtlConditionAnd);
    d.ClickItem(IDOK);
  });
  EXPECT_TRUE(EditFilterConditions(nullptr, text));
  // The caller's string is both input and result: the Attachment condition is gone, From is new
  // and the mark has changed from "|" to "&".
  EXPECT_EQ(text, "&;Subject$contain${BASE64}" + ShellBase64("abc") + ";From$equal${BASE64}" +
                      ShellBase64("news"));

  // Cancel keeps the caller's text; OK with nothing set gives the empty text
  const std::string kept = text;
  ui.OnModal<CFilterCombine>([](CFilterCombine& d) { d.ClickItem(IDCANCEL); });
  EXPECT_FALSE(EditFilterConditions(nullptr, text));
  EXPECT_EQ(text, kept);
  ui.OnModal<CFilterCombine>([](CFilterCombine& d) {
    // The contents and matches are left alone; clearing the fields by itself must give the empty
    // text, without a mark.
    for (int r = 1; r <= kFilterRows; ++r) d.SelectComboItem(ConditionFieldCtl(r), 0);
    d.ClickItem(IDOK);
  });
  EXPECT_TRUE(EditFilterConditions(nullptr, text));
  EXPECT_EQ(text, "");
  // One dialog for each of the three calls, the cancelled one included.
  ASSERT_EQ(ui.Modals().size(), 3u);
  EXPECT_EQ(ui.Modals()[0].templateId, kFormFilterCombine);
}

TEST_F(FilterCombineDialog, RefusesAMissingContentOnItsRow) {
  // a row at "Field" with "contain" blocks OK although it would not be written
  CFilterCombine d;
  // The text has to be set before Create, which fills the rows from it.
  d.ConditionText = "&;From$empty$;Subject$missing$";
  ASSERT_TRUE(d.Create());
  d.SelectComboItem(ConditionMatchCtl(3), kContain);
  d.ClickItem(IDOK);
  // A refused OK leaves the dialog open and, as checked below, ConditionText unchanged.
  EXPECT_FALSE(d.IsEnded());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrFilterContentEmpty);
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  EXPECT_EQ(d.ConditionText, "&;From$empty$;Subject$missing$");
  // Any content satisfies the check. Row 3 still has no field, so it is not written and the text
  // comes out the same.
  d.TypeItemText(ConditionContentCtl(3), L"x");
  d.ClickItem(IDOK);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.ConditionText, "&;From$empty$;Subject$missing$");

  // unknown names open without a selection and are dropped when written
  CFilterCombine u;
  u.ConditionText = "|;Sender$empty$;From$empty$";
  ASSERT_TRUE(u.Create());
  // The unknown name keeps its row on screen with nothing selected, and writing then skips that
  // row while From in row 2 is kept.
  EXPECT_EQ(u.ComboGetCurSel(ConditionFieldCtl(1)), -1);
  u.ClickItem(IDOK);
  EXPECT_EQ(u.ConditionText, "|;From$empty$");
}

TEST_F(FilterCombineDialog, TypingStopsAtTheLimitButALongerTextStaysWhole) {
  CFilterCombine d;
  const std::wstring long70(70, L'x');
  d.ConditionText = "&;From$contain${BASE64}" + ShellBase64(std::string(70, 'x'));
  ASSERT_TRUE(d.Create());
  // The limit of 64 holds for typing alone. Cutting a longer stored content on opening would
  // change a rule the user merely looked at.
  EXPECT_EQ(d.GetDlgItemText(ConditionContentCtl(1)), long70);
  d.TypeItemText(ConditionContentCtl(2), std::wstring(64, L'y'));
  // Character 65 is ignored, so the size stays at 64.
  d.TypeItemChar(ConditionContentCtl(2), L'z');
  EXPECT_EQ(d.GetDlgItemText(ConditionContentCtl(2)).size(), 64u);
  // Row 2 has a content but neither field nor match, which does not block OK.
  d.ClickItem(IDOK);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.m_conditions.rows[0].content, long70);
}
