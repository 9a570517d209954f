// The input checks of Setup: each failure's box and that nothing is written.
#include "shared/codec/TextConv.h"
#include "shared/util/PasswordStrength.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/resources/WizardResources.h"

namespace {

// The built-in text of the weak-password message as the box shows it, with real line breaks. It
// applies as long as no language file replaces it.
const char kWeak[] =
    "Password is weak! The weak password has the following forms:\n"
    "1. Password is a simple combination of numbers (eg: 12345678, 88888888)\n"
    "2. Password is simple words, letter and number combination (eg: password, abc12345)\n"
    "3. password same as username or username with a simple n of numbers (eg: admin, admin123)\n"
    "\n"
    "Best to use letters, numbers, symbols combination.";

// One row is one press of Setup: the four fields as typed, in UTF-8, and the box expected for
// them.
struct Case {
  const char* what;
  const char* mailbox;
  const char* domain;
  const char* password;
  const char* confirm;
  const char* message;  // null: the run starts
};

// Each refused row is meant to trip one check and pass those before it. For example, "Abcdef1" has
// a capital, small letters and a digit but only seven characters. "Xanna1234" holds the mailbox
// name and is refused, while "XAnNa1234" passes because that comparison respects case.
// "LISTED123x" keeps a small x so that it gets past the letter check and reaches the word list,
// where only "listed123x" stands.
const Case kCases[] = {
    {"leading blank trimmed", " anna", "example.com", "Secret123", "Secret123", nullptr},
    {"blanks around the domain trimmed", "anna", "  example.com\t", "Secret123", "Secret123",
     nullptr},
    {"blank inside the name", "an na", "example.com", "Secret123", "Secret123",
     "Mailbox name contains invalid char(s)!"},
    {"domain without a dot", "anna", "localhost", "Secret123", "Secret123",
     "Mailbox name contains invalid char(s)!"},
    {"eight characters pass", "anna", "example.com", "Abcdefg1", "Abcdefg1", nullptr},
    {"seven characters", "anna", "example.com", "Abcdef1", "Abcdef1",
     "Password length must be at least 8 characters (Letters, Numbers and Symbols)!"},
    {"mailbox name inside", "anna", "example.com", "Xanna1234", "Xanna1234",
     "Password can not equals or contains the username!"},
    {"domain inside", "anna", "example.com", "Aexample.com1", "Aexample.com1",
     "Password can not equals or contains the username!"},
    {"name with capitals passes", "anna", "example.com", "XAnNa1234", "XAnNa1234", nullptr},
    {"no upper case", "anna", "example.com", "secret123", "secret123", kWeak},
    {"no digit", "anna", "example.com", "SecretABC", "SecretABC", kWeak},
    {"no lower case", "anna", "example.com", "SECRET123", "SECRET123", kWeak},
    {"mismatch", "anna", "example.com", "Secret123", "Secret124",
     "Password and confirm password must be the same!"},
    {"passwords are not trimmed", "anna", "example.com", "Secret123 ", "Secret123",
     "Password and confirm password must be the same!"},
    {"empty mailbox", "", "example.com", "Secret123", "Secret123",
     "Mailbox name can not be empty!"},
    {"blank mailbox", "   ", "example.com", "Secret123", "Secret123",
     "Mailbox name can not be empty!"},
    {"empty domain", "anna", "", "Secret123", "Secret123", "Mailbox name can not be empty!"},
    {"empty password", "anna", "example.com", "", "Secret123", "Password can not be empty!"},
    {"empty confirmation", "anna", "example.com", "Secret123", "", "Password can not be empty!"},
    {"listed word with blanks at the line's ends", "anna", "example.com", "Listed123", "Listed123",
     kWeak},
    {"listed word with CR at the end", "anna", "example.com", "Second123", "Second123", kWeak},
    {"listed word in another case", "anna", "example.com", "LISTED123x", "LISTED123x", nullptr},
    {"part of a listed line", "anna", "example.com", "Listed12", "Listed12", nullptr},
};

}  // namespace

using WizardInput = WizardFixture;

// Runs the rows one after another on the same server folder, so accepted rows work on the database
// that earlier ones left behind. The checks inside the loop therefore look at the start of a run,
// not at its outcome.
TEST_F(WizardInput, EachCheckShowsItsBox) {
  // The lines cover blanks at both ends, a CR before the line feed, an entry in small letters and
  // an empty last line.
  WriteFile("data/weakpassword.txt", "123456\n  Listed123  \nSecond123\r\nlisted123x\n\n");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CInitializersDlg& d = OpenDialog();
    // Must follow OpenDialog in every round, because it changes only the dialog that is open now.
    WithoutServiceSteps();
    // The recorder outlives the dialogs. Without clearing, the boxes of earlier rows would spoil
    // the count of exactly one.
    ui->ClearBoxes();
    d.TypeItemText(IDC_MAILBOX, Utf8ToWide(c.mailbox));
    d.TypeItemText(IDC_DOMAIN, Utf8ToWide(c.domain));
    d.TypeItemText(IDC_PASSWORD, Utf8ToWide(c.password));
    d.TypeItemText(IDC_CONFIRM, Utf8ToWide(c.confirm));
    // A marker left in the pane's text, so the check for an empty pane below proves that a refused
    // run clears it and not that it was empty anyway.
    d.resultText = "old";
    PressSetup();
    if (!c.message) {
      EXPECT_TRUE(ui->Boxes().empty())
          << (ui->Boxes().empty() ? "" : WideToUtf8(ui->Boxes()[0].text));
      // The first line of the pane is enough to show that the checks let the run begin.
      EXPECT_NE(d.resultText.find("Initializtion starting......"), std::string::npos);
      EXPECT_EQ(d.mailboxName.front(), 'a');  // trimmed
      EXPECT_EQ(d.domainName, "example.com");
    } else {
      // Ends the whole test, not just this row, since the next line needs a first box to refer to.
      ASSERT_EQ(ui->Boxes().size(), 1u);
      const MessageBoxRecord& box = ui->Boxes()[0];
      EXPECT_EQ(WideToUtf8(box.text), c.message);
      EXPECT_EQ(WideToUtf8(box.caption), "Initialize Wizard Tool");
      EXPECT_EQ(box.icon(), unsigned(MB_ICONEXCLAMATION));
      EXPECT_EQ(box.buttons(), unsigned(MB_OK));
      // The run stops with the pane emptied and both buttons usable.
      EXPECT_EQ(d.resultText, "");
      EXPECT_EQ(WideToUtf8(d.GetDlgItemText(IDC_RESULT)), "");
      EXPECT_TRUE(d.IsItemEnabled(IDOK));
      EXPECT_TRUE(d.IsItemEnabled(IDCANCEL));
    }
  }
  // Only the accepted runs wrote anything: the first accepted domain is there.
  EXPECT_NE(Sqlite("domain.db", "SELECT domain FROM domain;").find("example.com"),
            std::string::npos);
  // The shell ends each row with a line feed, so a count of zero reads "0\n". A refused domain
  // must leave no row behind.
  EXPECT_EQ(Sqlite("domain.db", "SELECT count(*) FROM domain WHERE domain='localhost';"), "0\n");
}

TEST_F(WizardInput, WithoutListFileNoPasswordIsWeak) {
  CInitializersDlg& d = OpenDialog();
  d.mailboxName = "anna";
  d.domainName = "example.com";
  // Nine characters with a capital, small letters and a digit, so only the word list could refuse
  // it.
  d.password = d.confirmPassword = "Password1";
  EXPECT_TRUE(d.ValidateInput());
  WriteFile("data/weakpassword.txt", "Password1");  // no line end at all
  // The same dialog is asked again without being reopened; only the file has changed.
  EXPECT_FALSE(d.ValidateInput());                  // the file is read again for each check
  EXPECT_EQ(WideToUtf8(ui->Boxes().back().text), kWeak);
}

TEST_F(WizardInput, TypedPasswordIsNeverShown) {
  // The first password is on the list and gets refused, the second is accepted. So both the error
  // box and a full run are searched for the typed text.
  WriteFile("data/weakpassword.txt", "Hunter2Hunter\n");
  CInitializersDlg& d = OpenDialog();
  WithoutServiceSteps();
  for (const char* pw : {"Hunter2Hunter", "Zq8Kx77Lm"}) {
    Type("anna", "example.com", pw);
    PressSetup();
    // Boxes are not cleared between the two rounds, so the second also looks through those of the
    // first.
    for (const auto& b : ui->Boxes()) EXPECT_EQ(WideToUtf8(b.text).find(pw), std::string::npos);
    EXPECT_EQ(d.resultText.find(pw), std::string::npos);
    EXPECT_EQ(ReadFile("data/system.cfg").find(pw), std::string::npos);
  }
}

// Trimming applies to the list's lines and not to the password, and the comparison is exact after
// that. The line " Exact1A\r" matches "Exact1A", but the password " Exact1A" matches nothing.
TEST_F(WizardInput, WeakWordMatchesWholeTrimmedLinesOnly) {
  WriteFile("data/weakpassword.txt",
            "xxabc12345\nabc12345xx\n  two words \r\n\r\n   \nabc12345 tail\nqabc12345\n "
            "Exact1A\r\nlast9");
  // Hides the Case of the same name above; here a row is just a password and the expected verdict.
  struct Case {
    const char* password;
    bool weak;
  } cases[] = {
      {"abc12345", false},  // only inside longer lines
      {"xxabc12345", true}, {"two words", true},  {"Exact1A", true},
      {"last9", true},      {"exact1a", false},   {"two", false},
      {" Exact1A", false},  {"Exact1A\r", false}, {"", true},  // a line of blanks trims to nothing
      {"last", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWeakPassword(c.password, server), c.weak) << '"' << c.password << '"';
  // An empty file has no lines at all, so the empty password is not weak here. In the file above
  // it was, because a line of blanks trimmed to the same empty text.
  WriteFile("data/weakpassword.txt", "");
  EXPECT_FALSE(IsWeakPassword("", server));
  // A list that can't be found counts as an empty one.
  EXPECT_FALSE(IsWeakPassword("abc", server + "missing/"));
}
