// FTP Options: defaults on every load, the single data port of older servers, the check.
#include "tests/system/OptionPagesFixture.h"

namespace {

using FtpPortPage = OptionPages;

// Loads one block per row and compares the address box and four port boxes. The single port P
// replaces a range with P-10 to P when a bound counts as missing: a lower bound of 0, or an FTP
// upper bound without a number. With 0 and 6000 the range becomes 5990 to 6000, in either element
// order. A usable range leaves the single port without effect.
TEST_F(FtpPortPage, LoadingAndTheSinglePortFallback) {
  struct Case {
    const char* name;
    std::string block;  // "" no "<ftpoption>"
    std::wstring ftpMin, ftpMax, ftpsMin, ftpsMax;
  };
  // Bounds that a row does not touch keep the defaults 6010 to 6020 and 6980 to 6989. A single
  // port of 10 would give 10-10 = 0 as lower bound, so that row keeps what was there: the 0 as
  // received and the default 6020.
  const std::vector<Case> cases = {
      {"no block: the six defaults", "", L"6010", L"6020", L"6980", L"6989"},
      {"min 0 then the single port", "<ftpdataportmin>0</ftpdataportmin><ftpdataport>6000</ftpdataport>",
       L"5990", L"6000", L"6980", L"6989"},
      {"the single port then min 0", "<ftpdataport>6000</ftpdataport><ftpdataportmin>0</ftpdataportmin>",
       L"5990", L"6000", L"6980", L"6989"},
      {"the single port alone keeps the range", "<ftpdataport>6000</ftpdataport>", L"6010", L"6020",
       L"6980", L"6989"},
      {"a max without a number falls back", "<ftpdataportmax>x</ftpdataportmax><ftpdataport>7000</ftpdataport>",
       L"6990", L"7000", L"6980", L"6989"},
      {"FTPS upper 0 stays 0", "<ftpssldataportmax>0</ftpssldataportmax><ftpssldataport>7000</ftpssldataport>",
       L"6010", L"6020", L"6980", L"0"},
      {"FTPS lower 0 falls back", "<ftpssldataportmin>0</ftpssldataportmin><ftpssldataport>7000</ftpssldataport>",
       L"6010", L"6020", L"6990", L"7000"},
      {"no single port: the bound stays 0", "<ftpdataportmin>0</ftpdataportmin><ftpdataportmax>7000</ftpdataportmax>",
       L"0", L"7000", L"6980", L"6989"},
      {"a single port of 10 gives no range", "<ftpdataportmin>0</ftpdataportmin><ftpdataport>10</ftpdataport>",
       L"0", L"6020", L"6980", L"6989"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // a block read before leaves nothing behind: the defaults come first on every load
    Loaded("<ftpoption><ftpdataip>1.2.3.4</ftpdataip><ftpdataportmin>1</ftpdataportmin></ftpoption>");
    // An empty block means the reply carries no ftpoption element at all, which differs from an
    // empty element. The fixture keeps one frame, so this is a second load into the same frame.
    auto& p = Loaded(c.block.empty() ? "" : "<ftpoption>" + c.block + "</ftpoption>").FtpPortPage();
    EXPECT_EQ(p.GetDlgItemText(kCtlFtpIp), L"0.0.0.0");
    EXPECT_EQ(p.GetDlgItemText(kCtlFtpPortMin), c.ftpMin);
    EXPECT_EQ(p.GetDlgItemText(kCtlFtpPortMax), c.ftpMax);
    EXPECT_EQ(p.GetDlgItemText(kCtlFtpsPortMin), c.ftpsMin);
    EXPECT_EQ(p.GetDlgItemText(kCtlFtpsPortMax), c.ftpsMax);
  }
}

TEST_F(FtpPortPage, BlockAndCheck) {
  auto& v = Loaded("<ftpoption><ftpdataip> 10.0.0.1 </ftpdataip><ftpssldataip>a&amp;b</ftpssldataip>"
                   "</ftpoption>");
  auto& p = v.FtpPortPage();
  // Block reads the boxes back before it builds. The address loses its outer blanks, the ampersand
  // is decoded on load and escaped again on writing, and ports absent from the reply go out as
  // defaults.
  EXPECT_EQ(Block(p),
            "<ftpoption>\r\n<ftpdataip>10.0.0.1</ftpdataip>\r\n<ftpdataportmin>6010</ftpdataportmin>\r\n"
            "<ftpdataportmax>6020</ftpdataportmax>\r\n<ftpssldataip>a&amp;b</ftpssldataip>\r\n"
            "<ftpssldataportmin>6980</ftpssldataportmin>\r\n<ftpssldataportmax>6989</"
            "ftpssldataportmax>\r\n</ftpoption>\r\n");
  struct Check {
    const char* name;
    std::wstring ftpIp, ftpsIp, ftpMin, ftpMax, ftpsMin, ftpsMax;
    int message, focus;
  };
  // An address counts as missing when both boxes hold nothing but blanks or tabs. Ports are judged
  // one by one against 1 to 65535, so 9 to 2 passes although the range runs backwards. Message and
  // focus are 0 when the page passes.
  const std::vector<Check> checks = {
      {"one blank address passes", L"  ", L"1.1.1.1", L"1", L"65535", L"1", L"2", 0, 0},
      {"both blank", L" ", L"\t", L"1", L"2", L"1", L"2", kStrFtpAddressMissing, kCtlFtpIp},
      {"FTP upper above 65535", L"x", L"", L"1", L"65536", L"1", L"2", kStrFtpPortRange,
       kCtlFtpPortMax},
      {"FTPS upper 0", L"x", L"", L"1", L"2", L"5", L"0", kStrFtpPortRange, kCtlFtpsPortMax},
      {"lower above upper passes", L"x", L"", L"9", L"2", L"9", L"2", 0, 0},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    p.TypeItemText(kCtlFtpIp, c.ftpIp);
    p.TypeItemText(kCtlFtpsIp, c.ftpsIp);
    p.TypeItemText(kCtlFtpPortMin, c.ftpMin);
    p.TypeItemText(kCtlFtpPortMax, c.ftpMax);
    p.TypeItemText(kCtlFtpsPortMin, c.ftpsMin);
    p.TypeItemText(kCtlFtpsPortMax, c.ftpsMax);
    // Validate judges what ReadBack took from the boxes, so a failed read ends the test here.
    ASSERT_TRUE(p.ReadBack());
    SettingsCheck r = p.Validate();
    EXPECT_EQ(r.ok, c.message == 0);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  // a blank address goes as an empty element
  p.TypeItemText(kCtlFtpIp, L"   ");
  p.TypeItemText(kCtlFtpsIp, L"2.2.2.2");
  EXPECT_EQ(Element(Block(p), "ftpdataip"), "");
  // a port box without a number stops the read with the prompt
  p.TypeItemText(kCtlFtpPortMin, L"");
  EXPECT_FALSE(p.ReadBack());
  EXPECT_EQ(TakeBoxes().back(), L"Enter a positive integer.");
}

// An upper FTPS bound of 0 survives loading and is caught by the check that Apply runs, before
// request 11814 goes out.
TEST_F(FtpPortPage, ApplyRefusesTheRangeAndShowsTheTab) {
  std::string doc = system_replies::Current();
  // Swaps just the FTP part, so the other pages load their usual content. If kFtp were absent from
  // the document, find would give npos and replace would throw.
  doc.replace(doc.find(system_replies::kFtp), system_replies::kFtp.size(),
              "<ftpoption><ftpssldataportmax>0</ftpssldataportmax></ftpoption>");
  auto& v = Loaded(doc);
  EXPECT_FALSE(v.Apply());
  EXPECT_TRUE(Requests("11814").empty());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Port must ranging between 1 and 65535!"});
  EXPECT_EQ(v.PageOnTab(v.SelectedTab()), &v.FtpPortPage());
}

}  // namespace
