/*
 * Checks how CAdminUser adds, deletes and looks up administrators in adminuser.cfg, and what it
 * leaves on disk. Most tests put a file into the fixture's folder first and only then construct
 * the object, which loads it. After a change they read the result back as raw file text, through a
 * second object, or through the helpers, which walk the parsed document. Refused changes are
 * checked too: they must leave the file as it was and create no backup.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CfgTestSupport.h"
#include "maildata/AdminUser.h"
#include "shared/codec/AesCodec.h"

using cfgtest::ProgramFolderTest;

namespace {

// The children of the item named user, as "tag=value" lines in document order.
std::string ItemOf(CAdminUser& admins, const std::string& user) {
  // Works on a copy, so moving the position here does not disturb the document inside the object
  // under test.
  CXmlDB doc(*admins.GetDocument());
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem() || !doc.FindElem("adminuser") || !doc.IntoElem())
    return "no container";
  while (doc.FindElem("item")) {
    std::string lines;
    // The lines are gathered for the whole item before it is known to match, so the name may stand
    // anywhere among the fields. The comparison is exact in case, unlike Exists.
    bool match = false;
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      lines += doc.GetChildTagName() + "=" + doc.GetChildData() + "\n";
      if (doc.GetChildTagName() == "username" && doc.GetChildData() == user) match = true;
    }
    // An item that does not match is dropped, and the next round starts with fresh lines.
    if (match) return lines;
  }
  return "no item";
}

std::string StoredSecret(CAdminUser& admins, const std::string& user) {
  std::string item = ItemOf(admins, user);
  size_t at = item.find("secret=");
  // The 7 is the length of "secret=". An empty element gives an empty string, while "none" means
  // that the element or the whole item is missing. The first "secret=" counts, so earlier fields
  // in the test data must not contain that text.
  return at == std::string::npos ? "none" : item.substr(at + 7, item.find('\n', at) - at - 7);
}

}  // namespace

using CfgAdminUser = ProgramFolderTest;

TEST_F(CfgAdminUser, AddWritesEveryFieldInOrder) {
  Put("adminuser.cfg", cfgtest::Fixture("adminuser.cfg"));
  CAdminUser admins(false);
  AdminUserItem item;
  item.username = "ops";
  item.password = "Secret1";
  item.status = 1;
  item.description = "Night <shift> & more";
  item.usertype = 2;
  item.adminrange = "example.org";
  item.mailmonitor = 255;
  item.mailsign = 0;
  item.mailarchive = 1;
  ASSERT_TRUE(admins.Add(item));
  // One exact comparison fixes the order of the fields and shows that an unset secret is still
  // written, as an empty element.
  EXPECT_EQ(ItemOf(admins, "ops"),
            "username=ops\n"
            "password={sha1}71fd77e6e0e21e1ef288ba65af63bb93876d0eaa\n"
            "status=1\n"
            "description=Night <shift> & more\n"
            "usertype=2\n"
            "adminrange=example.org\n"
            "mailmonitor=255\n"
            "mailsign=0\n"
            "mailarchive=1\n"
            "secret=\n");

  // What is on disk is what the next reader gets, with the other items and unknown
  // elements untouched.
  CAdminUser again(false);
  EXPECT_FALSE(again.WasReloaded());
  EXPECT_EQ(Get("adminuser.cfg"), again.GetDocument()->GetDoc());
  // The backup holds the new content, not the state before the change.
  EXPECT_EQ(Get("adminuser.cfg.bak"), Get("adminuser.cfg"));
  EXPECT_TRUE(again.Exists("OPS"));
  EXPECT_TRUE(again.Exists("support"));
  std::string text = Get("adminuser.cfg");
  EXPECT_NE(text.find("<lastlogin>2026-12-01 10:00:00</lastlogin>"), std::string::npos);
  EXPECT_NE(text.find("<policy lockout=\"5\"/>"), std::string::npos);
  // The parsed description above has the bare characters; in the file they must be escaped or the
  // document would no longer parse.
  EXPECT_NE(text.find("Night &lt;shift&gt; &amp; more"), std::string::npos);
  EXPECT_LT(text.find("<username>Support</username>"), text.find("<username>ops</username>"));
}

TEST_F(CfgAdminUser, StoredPasswordForms) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // Only the sha1 prefix, in any case, marks a password as already hashed: the MD5 form is hashed
  // again like plain text, and "{SHA1}ABCDEF" is kept although it is too short for a real digest.
  // An empty password stays empty instead of becoming the hash of nothing.
  const Case cases[] = {
      {"Secret1", "{sha1}71fd77e6e0e21e1ef288ba65af63bb93876d0eaa"},
      {"p\xC3\xA4sSw\xC3\xB6rd", "{sha1}c0258eb499aba4872b9c17b1620014d34d65b3b0"},
      {"{MD5}0123456789abcdef0123456789abcdef", "{sha1}637af30177cca1e8ac6ee4a85894b858479e5348"},
      {"{SHA1}ABCDEF", "{SHA1}ABCDEF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    AdminUserItem item;
    item.username = "u";
    item.password = c.given;
    // The secret starts with a value so that the check proves it is overwritten, not merely left
    // alone.
    std::string pw, secret = "left";
    CAdminUser::PreparePassword(item, pw, secret);
    EXPECT_EQ(pw, c.stored) << c.given;
    EXPECT_EQ(secret, "") << c.given;
  }
}

TEST_F(CfgAdminUser, SecretIsStoredEncipheredUnderTheUsername) {
  Put("adminuser.cfg", cfgtest::Fixture("adminuser.cfg"));
  CAdminUser admins(false);
  std::string longSecret(256, 'S');
  AdminUserItem a;
  a.username = "totp";
  a.password = "x";
  a.secret = "JBFHX9CSUMMI2IFV";
  AdminUserItem b = a;
  b.username = "long";
  b.secret = longSecret;
  AdminUserItem c = a;
  c.username = "already";
  // This value is already enciphered, under a different name. It must be stored unchanged, since a
  // second pass would wrap it twice.
  c.secret = EncodeAesField("someone", "kept");
  ASSERT_TRUE(admins.Add(a));
  ASSERT_TRUE(admins.Add(b));
  ASSERT_TRUE(admins.Add(c));

  std::string stored = StoredSecret(admins, "totp");
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(stored.rfind("{aes}", 0), 0u) << stored;
  EXPECT_EQ(DecodeAesField("totp", stored), "JBFHX9CSUMMI2IFV");
  // The username takes part in the cipher, so a secret does not decipher under another
  // administrator's name.
  EXPECT_NE(DecodeAesField("other", stored), "JBFHX9CSUMMI2IFV");
  // A long secret is kept whole, so it still deciphers.
  EXPECT_EQ(DecodeAesField("long", StoredSecret(admins, "long")), longSecret);
  EXPECT_EQ(StoredSecret(admins, "already"), c.secret);
}

TEST_F(CfgAdminUser, AddRefusesAnExistingNameInAnyCase) {
  std::string sample = cfgtest::Fixture("adminuser.cfg");
  Put("adminuser.cfg", sample);
  CAdminUser admins(false);
  AdminUserItem item;
  item.username = "ADMIN";
  item.password = "x";
  EXPECT_FALSE(admins.Add(item));
  EXPECT_EQ(Get("adminuser.cfg"), sample);
  // A successful change leaves a backup, so its absence shows that nothing was saved.
  EXPECT_FALSE(std::filesystem::exists(Data("adminuser.cfg.bak")));
}

TEST_F(CfgAdminUser, DeleteRemovesTheFirstMatchInAnyCase) {
  std::string sample = cfgtest::Fixture("adminuser.cfg");
  Put("adminuser.cfg", sample);
  CAdminUser admins(false);
  EXPECT_FALSE(admins.Delete("nobody"));
  EXPECT_FALSE(std::filesystem::exists(Data("adminuser.cfg.bak")));

  EXPECT_TRUE(admins.Delete("support"));
  EXPECT_FALSE(admins.Exists("Support"));
  EXPECT_TRUE(admins.Exists("admin"));
  std::string text = Get("adminuser.cfg");
  // The description belonged to the deleted item, so this shows the whole item went and not just
  // its name.
  EXPECT_EQ(text.find("Help desk"), std::string::npos);
  EXPECT_NE(text.find("<lastlogin>"), std::string::npos);
  EXPECT_NE(text.find("<policy lockout=\"5\"/>"), std::string::npos);
  EXPECT_EQ(Get("adminuser.cfg.bak"), text);

  EXPECT_TRUE(admins.Delete("ADMIN"));
  CAdminUser after(false);
  EXPECT_FALSE(after.Exists("admin"));
  // "no item" rather than "no container" shows that the surrounding element outlives the deletion.
  EXPECT_EQ(ItemOf(after, "admin"), "no item");
}

TEST_F(CfgAdminUser, NoFileOrNoContainerChangesNothing) {
  AdminUserItem item;
  item.username = "new";
  item.password = "x";
  {
    CAdminUser admins(false);
    EXPECT_FALSE(admins.Exists("admin"));
    EXPECT_FALSE(admins.Add(item));
    EXPECT_FALSE(admins.Delete("admin"));
  }
  EXPECT_FALSE(std::filesystem::exists(Data("adminuser.cfg")));

  // The file is well formed but lacks the adminuser element. A change must be refused, not create
  // the element, and the file stays the same byte for byte.
  const std::string noContainer = "<database>\r\n<other/>\r\n</database>\r\n";
  Put("adminuser.cfg", noContainer);
  CAdminUser admins(false);
  EXPECT_FALSE(admins.Add(item));
  EXPECT_FALSE(admins.Delete("admin"));
  EXPECT_EQ(Get("adminuser.cfg"), noContainer);

  // A file removed after a good load is not brought back by a change.
  Put("adminuser.cfg", cfgtest::Fixture("adminuser.cfg"));
  CAdminUser loaded(false);
  ASSERT_TRUE(loaded.Exists("admin"));
  std::filesystem::remove(Data("adminuser.cfg"));
  // The object still holds the loaded items in memory, yet it must not write them out as a new
  // file.
  EXPECT_FALSE(loaded.Add(item));
  EXPECT_FALSE(std::filesystem::exists(Data("adminuser.cfg")));
}

TEST_F(CfgAdminUser, ChangeGoesOntoTheFileAsItIsNow) {
  Put("adminuser.cfg", cfgtest::Fixture("adminuser.cfg"));
  CAdminUser early(false);  // loaded before the other writer's change
  {
    CAdminUser other(false);
    AdminUserItem x;
    x.username = "x";
    x.password = "x";
    ASSERT_TRUE(other.Add(x));
  }
  AdminUserItem y;
  y.username = "y";
  y.password = "y";
  // Had this saved the copy loaded at the start, the x added in between would be lost. The change
  // has to be applied to the file's present content.
  ASSERT_TRUE(early.Add(y));
  CAdminUser after(false);
  EXPECT_TRUE(after.Exists("x"));
  EXPECT_TRUE(after.Exists("y"));
  // The early object never added x itself, and still finds and removes it.
  EXPECT_TRUE(early.Delete("x"));
  CAdminUser last(false);
  EXPECT_FALSE(last.Exists("x"));
  EXPECT_TRUE(last.Exists("y"));
}
