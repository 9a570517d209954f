// The administrator methods over data/adminuser.cfg.
#include <openssl/evp.h>

#include "shared/markup/XmlDB.h"
#include "tests/commaildb/CorvielFixture.h"

namespace {

// Digest in lowercase hex, straight from OpenSSL.
std::string Hex(const EVP_MD* md, const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), out, &n, md, nullptr);
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    s += digits[out[i] >> 4];
    s += digits[out[i] & 15];
  }
  return s;
}

class CorvielAdminTest : public CorvielTest {
 protected:
  void SetUp() override {
    CorvielTest::SetUp();
    WriteAdminFile();
    o_ = Init();
    ASSERT_NE(o_, nullptr);
  }
  // The children of the item named user, as "tag=value" lines in file order.
  std::vector<std::string> Item(const std::string& user) {
    CXmlDB doc;
    doc.SetDoc(testproc::ReadFile(Data("adminuser.cfg")).c_str());
    std::vector<std::string> out;
    doc.ResetPos();
    if (!doc.FindElem("database") || !doc.IntoElem() || !doc.FindElem("adminuser") ||
        !doc.IntoElem())
      return out;
    while (doc.FindElem("item")) {
      doc.ResetChildPos();
      std::vector<std::string> fields;
      bool match = false;
      while (doc.FindChildElem()) {
        fields.push_back(doc.GetChildTagName() + "=" + doc.GetChildData());
        if (doc.GetChildTagName() == "username" && doc.GetChildData() == user) match = true;
      }
      if (match) return fields;
    }
    return out;
  }
  IMailDBInterface* o_ = nullptr;
};

TEST_F(CorvielAdminTest, AddAdminUserStoresTheServersPasswordForm) {
  const std::string pw = "S3cret pass";
  const std::string stored = "{sha1}" + Hex(EVP_sha1(), "{md5}" + Hex(EVP_md5(), pw));
  ASSERT_EQ(o_->AddAdminUser(Bstr("Root"), Bstr(pw), 0, Bstr("")), 0);
  EXPECT_EQ(Item("root"),
            (std::vector<std::string>{"username=root", "password=" + stored, "status=0",
                                      "description=", "usertype=0", "adminrange=", "mailmonitor=0",
                                      "mailsign=0", "mailarchive=0", "secret="}));
  ASSERT_EQ(o_->AddAdminUser(Bstr("dom"), Bstr("x"), 2, Bstr("a.org;b.org")), 0);
  EXPECT_EQ(Item("dom")[4], "usertype=1");
  EXPECT_EQ(Item("dom")[5], "adminrange=a.org;b.org");
  ASSERT_EQ(o_->AddAdminUser(Bstr("plain"), Bstr("x"), 0, Bstr("kept.org")), 0);
  EXPECT_EQ(Item("plain")[5], "adminrange=kept.org");
}

TEST_F(CorvielAdminTest, AddAndDeleteStatuses) {
  struct Case {
    const char* what;
    std::string user, password;
    int16_t type;
    std::string range;
    int16_t status;
  };
  const Case cases[] = {
      {"added", "admin", "pw", 0, "", 0},
      {"exists in other case", "ADMIN", "pw", 0, "", 2},
      {"empty user", "", "pw", 0, "", 1},
      {"empty password", "x", "", 0, "", 1},
      {"invalid name", "ad min", "pw", 0, "", 1},
      {"kind without range", "d", "pw", 1, "", 1},
      {"name wider than its field", std::string(65, 'a'), "pw", 0, "", 1},
      {"password wider than its field", "longpw", std::string(65, 'p'), 0, "", 1},
      {"password at the field's width", "fitpw", std::string(64, 'p'), 0, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(o_->AddAdminUser(Bstr(c.user), Bstr(c.password), c.type, Bstr(c.range)), c.status)
        << c.what;
  EXPECT_TRUE(Item("longpw").empty());

  EXPECT_EQ(o_->DeleteAdminUser(Bstr("nobody")), 2);
  EXPECT_EQ(o_->DeleteAdminUser(Bstr("")), 1);
  EXPECT_EQ(o_->DeleteAdminUser(Bstr("-x")), 1);
  EXPECT_EQ(o_->DeleteAdminUser(Bstr("Admin")), 0);
  EXPECT_TRUE(Item("admin").empty());
  EXPECT_EQ(o_->DeleteAdminUser(Bstr("admin")), 2);
}

TEST_F(CorvielAdminTest, WithoutTheFileNothingIsCreated) {
  std::filesystem::remove(Data("adminuser.cfg"));
  EXPECT_EQ(o_->AddAdminUser(Bstr("admin"), Bstr("pw"), 0, Bstr("")), 2);
  EXPECT_FALSE(std::filesystem::exists(Data("adminuser.cfg")));
  EXPECT_EQ(o_->DeleteAdminUser(Bstr("admin")), 2);
}

}  // namespace
