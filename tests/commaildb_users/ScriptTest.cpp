// Mailboxes from shell scripts through the script host and libCorviel.so.
#include <filesystem>

#include "shared/util/Base64.h"
#include "tests/commaildb/CorvielFixture.h"
#include "tests/support/radius/RadiusServers.h"

namespace fs = std::filesystem;

namespace {

// Drives the mailbox methods from outside the test process, by piping one command per line into
// the script host and comparing the replies it prints. The three tests cover a mailbox's life from
// creation to deletion, two processes writing to the same databases, and a mailbox checked by a
// RADIUS server. Database files and folders are inspected afterwards for effects that the replies
// do not show.
class CommaildbUsersScript : public CorvielTest {};

TEST_F(CommaildbUsersScript, AddListAndDeleteMailboxes) {
  // InitControl prints no reply, so the first 0 belongs to AddDomain. In the ls line the #del-*
  // part stands outside the quotes so that the shell expands it, while $bob stays inside them as
  // literal text.
  const std::string script =
      "set -e\nH='" + std::string(COMHOST) + "'\n" + "printf '%s\\n' \"InitControl '" + prog_ +
      "'\" 'AddDomain Example.org'"
      " 'AddUser ann example.org \"ann pw\"' 'AddUser bob example.org bob-pw'"
      " 'AddUserAlias sales example.org ann@example.org'"
      " 'ModifyUser ann example.org \"Ann Lee\" \"\" \"\" \"\"'"
      " 'GetAllUsers example.org' 'Authenticate bob example.org bob-pw'"
      " 'DeleteUser bob example.org' 'GetAllUsers example.org' 'CheckUser sales example.org'"
      " | \"$H\" Corviel.MailDBInterface\n"
      "ls -d '" +
      prog_ + "store/#primary/'#del-*'$bob'\n";
  fs::create_directories(prog_ + "store");
  fs::create_directories(prog_ + "netstore");
  testproc::Result r = testproc::Run({"/bin/sh", "-c", script});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const std::string listing = "ann{Ann Lee};bob{}";
  // Cuts off the last line, which is the ls output: the search starts before the final newline and
  // so finds the one that ends the host's replies. The closing 3 is CheckUser's answer for a name
  // taken by an alias.
  EXPECT_EQ(r.out.substr(0, r.out.rfind("\n", r.out.size() - 2) + 1),
            "0\n0\n0\n0\n0\n" + listing + "\n0\n0\nann{Ann Lee}\n3\n");
  EXPECT_NE(r.out.find("#del-"), std::string::npos);
  // Deleting bob sets his net store folder aside under a #del- name too, not just his mail folder.
  bool netAside = false;
  for (const auto& e : fs::directory_iterator(prog_ + "netstore/#primary"))
    netAside |= e.path().filename().string().rfind("#del-", 0) == 0;
  EXPECT_TRUE(netAside);
}

TEST_F(CommaildbUsersScript, TwoProcessesAddingMailboxesLoseNone) {
  // Each process keeps its connections open across its calls while the other writes.
  ASSERT_EQ(
      Script("InitControl " + prog_ + "\nAddDomain primary.org\nAddDomain example.org\n").status,
      0);
  // The stems keep the names apart, a0 to a149 and b0 to b149, so a missing row can only be a lost
  // write and not a refused duplicate.
  auto calls = [&](const std::string& stem) {
    std::string s = "InitControl " + prog_ + "\n";
    for (int i = 0; i < 150; ++i)
      s += "AddUser " + stem + std::to_string(i) + " example.org pw" + std::to_string(i) + "\n";
    return s;
  };
  ASSERT_NO_FATAL_FAILURE(RunSideBySide(calls("a"), calls("b"), 150));
  EXPECT_EQ(SqlValue("mailuser.db", "SELECT COUNT(*) FROM mailuser WHERE domain='example.org'"),
            "300");
  EXPECT_EQ(SqlValue("mailuser.db", "SELECT COUNT(DISTINCT userid) FROM pwdhistory"), "300");
  // This counter is raised once per added mailbox. If both processes read the same value before
  // writing, it would end below 300 even with all the rows present.
  EXPECT_EQ(SqlValue("domain.db", "SELECT usedmailboxtotal FROM domain WHERE domain='example.org'"),
            "300");
}

TEST_F(CommaildbUsersScript, RadiusMailboxAcceptedAndRefused) {
  FreeRadiusServer radius("script-secret");
  radius.Users().push_back({"rob", "rob-radius", ""});
  ASSERT_TRUE(radius.Start()) << radius.LastError();
  // The field after the port is left empty, and the shared secret comes last, in Base64.
  const std::string thirdauth = "radius||127.0.0.1||" + std::to_string(radius.Port()) +
                                "||||nas-9||" + Base64Encode(std::string("script-secret"));
  const std::string script =
      "set -e\nH='" + std::string(COMHOST) + "'\n" + "printf '%s\\n' \"InitControl '" + prog_ +
      "'\" 'AddDomain primary.org' 'AddDomain example.org'"
      " | \"$H\" Corviel.MailDBInterface\n"
      "sqlite3 '" +
      prog_ + "data/domain.db' \"UPDATE domain SET thirdauth='" + thirdauth +
      "' WHERE domain='example.org'\"\n"
      "printf '%s\\n' \"InitControl '" +
      prog_ +
      "'\" 'AddUser rob example.org local-pw'"
      " 'ModifyUserAuthType rob example.org 2' 'Authenticate rob example.org rob-radius'"
      " 'Authenticate rob example.org wrong' 'Authenticate rob example.org local-pw'"
      " | \"$H\" Corviel.MailDBInterface\n";
  testproc::Result r = testproc::Run({"/bin/sh", "-c", script});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // The first two zeros come from the first host process, the next two from AddUser and
  // ModifyUserAuthType. Then only the RADIUS password is accepted: the local one gets 3 as well
  // once the type is 2.
  EXPECT_EQ(r.out, "0\n0\n0\n0\n0\n3\n3\n");
}

}  // namespace
