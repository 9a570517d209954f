// Corviel from shell scripts through the script host.
#include <sys/wait.h>

#include "tests/commaildb/CorvielFixture.h"

namespace {

// The whole session goes through /bin/sh. The calls sit in a double-quoted shell variable, so the
// single quotes around 'All staff' reach the host as text and keep the two words one argument.
// InitControl prints no line, so the first four zeros answer the four Add calls.
TEST_F(CorvielTest, AShellScriptManagesDomainsGroupsAndAdministrators) {
  WriteAdminFile();
  const std::string script =
      "set -e\nH='" + std::string(COMHOST) + "'\n" + "H_CALLS=\"InitControl '" + prog_ +
      "'\n"
      "AddDomain Example.org\n"
      "AddDomainAlias mail.example.org example.org\n"
      "AddGroup staff example.org 'All staff' 'ann@example.org;bob@example.org' 1 ''\n"
      "AddAdminUser Boss 'pass word' 0 ''\n"
      "GetAllDomains\n"
      "GetGroupMember staff example.org\n"
      "GetAllGroups example.org\n"
      "DeleteAdminUser boss\n"
      "DeleteAdminUser boss\"\n"
      "printf '%s\\n' \"$H_CALLS\" | \"$H\" Corviel.MailDBInterface\n"
      "\"$H\" Corviel.MailDBInterface.1 GetDBPath\n";
  testproc::Result r = testproc::Run({"/bin/sh", "-c", script});
  // Status 0 holds although the second DeleteAdminUser answers 2: a method's answer is printed and
  // does not become the host's exit status, or set -e would stop before GetDBPath runs.
  ASSERT_EQ(r.status, 0) << r.err;
  // The first domain is the primary domain: its members are kept by their bare names.
  EXPECT_EQ(r.out, "0\n0\n0\n0\nexample.org\nann;bob\nstaff{All staff}\n0\n2\n\n");
  EXPECT_EQ(
      SqlValue("domain.db", "SELECT realdomain FROM domainalias WHERE domain='mail.example.org'"),
      "example.org");
}

TEST_F(CorvielTest, FullNamesComeBackInTheSystemCodePage) {
  ASSERT_EQ(Script("InitControl " + prog_ +
                   "\nAddDomain example.org\nAddGroup intl example.org '' '' 0 ''\n")
                .status,
            0);
  // The literal is split before "e" because that letter is a hex digit and would otherwise be read
  // as part of \x9f.
  SqlExec("mailgroup.db",
          "UPDATE mailgroup SET fullname='Gr\xc3\xbc\xc3\x9f"
          "e \xe4\xb8\xad' WHERE name='intl'");
  const std::string calls = "InitControl " + prog_ + "\nGetAllGroups example.org\n";
  testproc::Result utf8 = Script(calls);
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(utf8.out,
            "intl{Gr\xc3\xbc\xc3\x9f"
            "e \xe4\xb8\xad}\n");
  // CP1252 has the umlaut and the sharp s, not the Chinese character: its default character.
  testproc::Result cp1252 = Script(calls, {"VELMORA_CODEPAGE=CP1252"});
  ASSERT_EQ(cp1252.status, 0) << cp1252.err;
  // The output is still UTF-8 under CP1252, so only the Chinese character differs from the first
  // run.
  EXPECT_EQ(cp1252.out,
            "intl{Gr\xc3\xbc\xc3\x9f"
            "e ?}\n");
}

TEST_F(CorvielTest, TwoProcessesAddingAdministratorsLoseNone) {
  WriteAdminFile();
  auto calls = [&](const std::string& stem) {
    std::string s = "InitControl " + prog_ + "\n";
    for (int i = 0; i < 200; ++i) s += "AddAdminUser " + stem + std::to_string(i) + " pw 0 ''\n";
    return s;
  };
  // A fatal assertion inside the helper only leaves the helper, so this wrapper is what ends the
  // test before the file is read.
  ASSERT_NO_FATAL_FAILURE(RunSideBySide(calls("a"), calls("b"), 200));
  const std::string file = testproc::ReadFile(Data("adminuser.cfg"));
  size_t items = 0;
  for (size_t p = file.find("<item>"); p != std::string::npos; p = file.find("<item>", p + 1))
    ++items;
  // Two hosts with 200 names each make 400 items, which holds only if the starting file has none.
  EXPECT_EQ(items, 400u);
  for (int i = 0; i < 200; i += 37)
    for (const char* stem : {"a", "b"})
      EXPECT_NE(file.find("<username>" + std::string(stem) + std::to_string(i) + "</username>"),
                std::string::npos);
}

}  // namespace
