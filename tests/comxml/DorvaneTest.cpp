#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tests/comxml/DorvaneFixture.h"

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_LOCAL_MACHINE;

namespace {

const std::string kClsidKey = "CLSID\\{BCB656A6-12C9-425F-91D4-5A841F4C8B68}";
const std::string kLibId = "{9C178FDE-D6E3-4B45-9956-BBC8188A8995}";

std::string Value(const std::string& key, const std::string& name = "") {
  std::string v;
  return platform::RegReadString(HKEY_CLASSES_ROOT, key, name, v) ? v : "<missing>";
}

TEST_F(DorvaneTest, RegistrationWritesTheClassAndUnregistrationRemovesIt) {
  const std::string lib = std::filesystem::canonical(DORVANE_LIB).string();
  struct Row {
    std::string key, name, value;
  };
  const Row rows[] = {
      {"Dorvane.XmlParse1.1", "", "XmlParse Class"},
      {"Dorvane.XmlParse1.1\\CLSID", "", "{BCB656A6-12C9-425F-91D4-5A841F4C8B68}"},
      {"Dorvane.XmlParse1", "", "XmlParse Class"},
      {"Dorvane.XmlParse1\\CLSID", "", "{BCB656A6-12C9-425F-91D4-5A841F4C8B68}"},
      {"Dorvane.XmlParse1\\CurVer", "", "Dorvane.XmlParse1.1"},
      {kClsidKey, "", "XmlParse Class"},
      {kClsidKey + "\\ProgID", "", "Dorvane.XmlParse1.1"},
      {kClsidKey + "\\VersionIndependentProgID", "", "Dorvane.XmlParse1"},
      {kClsidKey + "\\InprocServer32", "", lib},
      {kClsidKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kClsidKey + "\\TypeLib", "", kLibId},
      {"TypeLib\\" + kLibId + "\\1.0", "", "DORVANELib"},
      {"TypeLib\\" + kLibId + "\\1.0\\0\\linux64", "", lib},
      {"Interface\\{1594F6BC-4273-48A4-8814-CA75AA96FA54}", "", "IXmlParse"},
  };
  for (const auto& r : rows) EXPECT_EQ(Value(r.key, r.name), r.value) << r.key << " " << r.name;
  EXPECT_TRUE(platform::RegKeyExists(HKEY_CLASSES_ROOT, kClsidKey + "\\Programmable"));

  // Registering again changes nothing.
  ASSERT_EQ(RegisterServerLibrary(DORVANE_LIB, false), S_OK);
  EXPECT_EQ(Value(kClsidKey + "\\InprocServer32"), lib);

  ASSERT_EQ(RegisterServerLibrary(DORVANE_LIB, true), S_OK);
  for (const char* gone : {"Dorvane.XmlParse1.1", "Dorvane.XmlParse1"})
    EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, gone)) << gone;
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, kClsidKey));
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + kLibId));
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT,
                                      "Interface\\{1594F6BC-4273-48A4-8814-CA75AA96FA54}"));
  EXPECT_TRUE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_EQ(NewObject(), nullptr);
}

TEST_F(DorvaneTest, CppCallersUseTheInterface) {
  IXmlParse* x = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_XmlParse, nullptr, CLSCTX_INPROC_SERVER, IID_IXmlParse,
                             reinterpret_cast<void**>(&x)),
            S_OK);
  BSTR doc = BstrFromUtf8("<a><b/></a>");
  int32_t ok = 0;
  EXPECT_EQ(x->SetDoc(doc, &ok), S_OK);
  EXPECT_EQ(ok, 1);
  SysFreeString(doc);
  EXPECT_EQ(x->SetDoc(nullptr, &ok), S_OK);  // a null BSTR is the empty text
  EXPECT_EQ(ok, 0);
  BSTR out = nullptr;
  EXPECT_EQ(x->GetDoc(&out), S_OK);
  ASSERT_NE(out, nullptr);  // always a new string, also when empty
  EXPECT_EQ(SysStringLen(out), 0u);
  SysFreeString(out);
  EXPECT_EQ(x->GetDoc(nullptr), E_POINTER);
  EXPECT_EQ(x->Release(), 0u);
}

// One row: a script run on a fresh object whose document is kDoc. "$prev" in an argument
// stands for the previous call's result, "$hexprev" for its hex form. An expected text
// ending in "*" is a prefix.
struct Step {
  std::string method;
  std::vector<std::string> args;
  std::string expect;
};
struct Script {
  const char* name;
  bool withDoc;
  std::vector<Step> steps;
};

const char kDoc[] = "<root a=\"1\" b=\"2\"><item id=\"x\">one</item><item>two</item></root>";
const std::string kAnn = Hex("ann");
const std::string kSecret = Hex("secret");

std::vector<Script> DocumentScripts() {
  return {
      {"new object",
       false,
       {{"GetDoc", {}, ""}, {"FindElem", {"root"}, "0"}, {"FindElem", {""}, "0"}}},
      {"SetDoc",
       false,
       {{"SetDoc", {"<a>"}, "0"}, {"SetDoc", {"<a/>"}, "1"}, {"GetDoc", {}, "<a/>"}}},
      {"FindElem",
       true,
       {{"FindElem", {"nope"}, "0"}, {"FindElem", {"root"}, "1"}, {"GetTagName", {}, "root"}}},
      {"AddAttrib",
       true,
       {{"FindElem", {"root"}, "1"}, {"AddAttrib", {"c", "3"}, "1"}, {"GetAttrib", {"c"}, "3"}}},
      {"SetAttrib",
       true,
       {{"FindElem", {"root"}, "1"},
        {"SetAttrib", {"a", "9\""}, "1"},
        {"GetAttrib", {"a"}, "9\""}}},
      {"AddChildAttrib",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"AddChildAttrib", {"k", "v"}, "1"},
        {"GetChildAttrib", {"k"}, "v"}}},
      {"SetChildAttrib",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"SetChildAttrib", {"id", "y"}, "1"},
        {"GetChildAttrib", {"id"}, "y"}}},
      {"AddChildElem",
       true,
       {{"FindElem", {"root"}, "1"},
        {"AddChildElem", {"new", "v&w"}, "1"},
        {"GetChildTagName", {}, "new"},
        {"GetChildData", {}, "v&w"}}},
      {"AddChildElem without main",
       false,
       {{"SetDoc", {"<r/>"}, "1"}, {"AddChildElem", {"x", ""}, "0"}}},
      {"AddChildSubDoc",
       true,
       {{"FindElem", {"root"}, "1"},
        {"AddChildSubDoc", {"<sub>s</sub>"}, "1"},
        {"GetChildTagName", {}, "sub"}}},
      {"InsertChildElem",
       true,
       {{"FindElem", {"root"}, "1"},
        {"InsertChildElem", {"first", "0"}, "1"},
        {"ResetChildPos", {}, ""},
        {"FindChildElem", {""}, "1"},
        {"GetChildTagName", {}, "first"}}},
      {"InsertChildSubDoc",
       true,
       {{"FindElem", {"root"}, "1"},
        {"InsertChildSubDoc", {"<pre/>"}, "1"},
        {"ResetChildPos", {}, ""},
        {"FindChildElem", {""}, "1"},
        {"GetChildTagName", {}, "pre"}}},
      {"AddElem",
       true,
       {{"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"AddElem", {"item", "three"}, "1"},
        {"GetTagName", {}, "item"},
        {"GetData", {}, "three"}}},
      {"FindChildElem",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"GetChildData", {}, "one"},
        {"FindChildElem", {"item"}, "1"},
        {"GetChildData", {}, "two"},
        {"FindChildElem", {"item"}, "0"}}},
      {"GetAttribName",
       true,
       {{"FindElem", {"root"}, "1"},
        {"GetAttribName", {"0"}, "a"},
        {"GetAttribName", {"1"}, "b"},
        {"GetAttribName", {"2"}, ""}}},
      {"GetChildSubDoc",
       true,
       {{"FindChildElem", {"item"}, "1"}, {"GetChildSubDoc", {}, "<item id=\"x\">one</item>"}}},
      {"IntoElem and OutOfElem",
       true,
       {{"IntoElem", {}, "0"},
        {"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"GetData", {}, "one"},
        {"OutOfElem", {}, "1"},
        {"GetTagName", {}, "root"}}},
      {"RemoveChildElem",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"RemoveChildElem", {}, "1"},
        {"ResetChildPos", {}, ""},
        {"FindChildElem", {"item"}, "1"},
        {"GetChildData", {}, "two"}}},
      {"RemoveElem",
       true,
       {{"RemoveElem", {}, "0"},
        {"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"RemoveElem", {}, "1"},
        {"ResetMainPos", {}, ""},
        {"FindElem", {"item"}, "1"},
        {"GetData", {}, "two"}}},
      {"ResetPos",
       true,
       {{"FindElem", {"root"}, "1"},
        {"FindElem", {"root"}, "0"},
        {"ResetPos", {}, ""},
        {"FindElem", {"root"}, "1"}}},
      {"SavePos and RestorePos",
       true,
       {{"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"SavePos", {"p"}, "1"},
        {"FindElem", {"item"}, "1"},
        {"GetData", {}, "two"},
        {"RestorePos", {"p"}, "1"},
        {"GetData", {}, "one"},
        {"RestorePos", {"q"}, "0"}}},
      {"ResetChildPos",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"FindChildElem", {"item"}, "1"},
        {"ResetChildPos", {}, ""},
        {"FindChildElem", {"item"}, "1"},
        {"GetChildData", {}, "one"}}},
      {"ResetMainPos",
       true,
       {{"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"FindElem", {"item"}, "1"},
        {"ResetMainPos", {}, ""},
        {"FindElem", {"item"}, "1"},
        {"GetData", {}, "one"}}},
      {"SetData",
       true,
       {{"FindElem", {"root"}, "1"},
        {"IntoElem", {}, "1"},
        {"FindElem", {"item"}, "1"},
        {"SetData", {"a<b"}, "1"},
        {"GetData", {}, "a<b"}}},
      {"SetChildData",
       true,
       {{"FindChildElem", {"item"}, "1"},
        {"SetChildData", {"z&"}, "1"},
        {"GetChildData", {}, "z&"},
        {"GetDoc",
         {},
         "<root a=\"1\" b=\"2\"><item id=\"x\">z&amp;</item><item>two</item></root>"}}},
      {"text beyond the code page",
       false,
       {{"SetDoc", {"<r>\xE4\xB8\xAD\xF0\x9F\x98\x80</r>"}, "1"},
        {"GetDoc", {}, "<r>\xE4\xB8\xAD\xF0\x9F\x98\x80</r>"},
        {"FindElem", {""}, "1"},
        {"GetData", {}, "\xE4\xB8\xAD\xF0\x9F\x98\x80"}}},
  };
}

std::vector<Script> CodecScripts() {
  return {
      {"UTF8Encode",
       false,
       {{"UTF8Encode", {"ab"}, "6162"},
        {"UTF8Encode", {"\xC3\xA9"}, "c3a9"},
        {"UTF8Encode", {""}, ""}}},
      {"UTF8Decode",
       false,
       {{"UTF8Decode", {"6162"}, "ab"},
        {"UTF8Decode", {"C3A9"}, "\xC3\xA9"},
        {"UTF8Decode", {"zz"}, ""}}},
      {"UTF7",
       false,
       {{"UTF7Encode", {"\xC3\xA9"}, "+AOk-"},
        {"UTF7Decode", {"+AOk-"}, "\xC3\xA9"},
        {"UTF7Encode", {"ab"}, "ab"}}},
      {"Imap_UTF7",
       false,
       {{"Imap_UTF7Encode", {"\xC3\xA9"}, "&AOk-"},
        {"Imap_UTF7Decode", {"&AOk-"}, "\xC3\xA9"},
        {"Imap_UTF7Encode", {"a&b"}, "a&-b"}}},
      {"UCS",
       false,
       {{"UCSEncode", {"ab"}, "YQBiAA=="},
        {"UCSDecode", {"YQBiAA=="}, "ab"},
        {"UCSDecode", {"YQAAAGIA"}, "a"},  // ends at a zero character
        {"UCSEncode", {"\xC3\xA9"}, "6QA="}}},
      {"AES",
       false,
       {{"AESEncrypt", {kAnn, Hex("pw")}, "{aes}*"},
        {"AESDecrypt", {kAnn, "$hexprev"}, Hex("pw")}}},
      {"AES empty account",
       false,
       {{"AESEncrypt", {"", Hex("pw")}, "{aes}*"}, {"AESDecrypt", {"", "$hexprev"}, Hex("pw")}}},
      {"AES plain value", false, {{"AESDecrypt", {kAnn, Hex("plain")}, Hex("plain")}}},
      {"PwdEncrypt md5",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "0"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{md5}5ebe2294ecd0e0f08eab7690d2a6ee69"}}},
      {"PwdEncrypt unknown code",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "9"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{md5}5ebe2294ecd0e0f08eab7690d2a6ee69"}}},
      {"PwdEncrypt sha1",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "1"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{sha1}e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4"}}},
      {"PwdEncrypt plain",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "2"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{plain}c2VjcmV0"}}},
      {"PwdEncrypt crypt",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "3"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{crypt}$1$*"}}},
      {"PwdEncrypt sha256",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "4"}, "*"},
        {"PwdDecrypt",
         {kAnn, "$hexprev"},
         "{sha256}2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b"}}},
      {"PwdEncrypt sm3",
       false,
       {{"PwdEncrypt", {kAnn, kSecret, "5"}, "*"},
        {"PwdDecrypt",
         {kAnn, "$hexprev"},
         "{sm3}20638af3353fa5bd39a93300cf525ec1e86e82f52b965e20671461cc8d357dba"}}},
      {"PwdEncrypt keeps a ready scheme",
       false,
       {{"PwdEncrypt", {kAnn, Hex("{SHA1}abc"), "0"}, "*"},
        {"PwdDecrypt", {kAnn, "$hexprev"}, "{SHA1}abc"}}},
      {"PwdDecrypt of an unshaped value", false, {{"PwdDecrypt", {kAnn, Hex("{md5}x")}, "{md5}x"}}},
  };
}

void RunScript(IDispatch* d, const Script& s) {
  SCOPED_TRACE(s.name);
  if (s.withDoc) {
    ASSERT_EQ(XpCall(d, "SetDoc", {kDoc}), "1");
  }
  std::string prev;
  for (const auto& step : s.steps) {
    std::vector<std::string> args;
    for (const auto& a : step.args)
      args.push_back(a == "$prev" ? prev : a == "$hexprev" ? Hex(prev) : a);
    std::string got = XpCall(d, step.method, args);
    if (!step.expect.empty() && step.expect.back() == '*')
      EXPECT_EQ(got.substr(0, step.expect.size() - 1),
                step.expect.substr(0, step.expect.size() - 1))
          << step.method;
    else
      EXPECT_EQ(got, step.expect) << step.method;
    prev = got;
  }
}

}  // namespace

class DorvaneDispatch : public DorvaneTest {};

TEST_F(DorvaneDispatch, DocumentMethods) {
  for (const auto& s : DocumentScripts()) {
    IDispatch* d = NewObject();
    ASSERT_NE(d, nullptr);
    RunScript(d, s);
  }
}

TEST_F(DorvaneDispatch, CodecAndPasswordMethods) {
  for (const auto& s : CodecScripts()) {
    IDispatch* d = NewObject();
    ASSERT_NE(d, nullptr);
    RunScript(d, s);
  }
}

TEST_F(DorvaneDispatch, PwdCheck) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  auto stored = [&](int code) {
    return Hex(Call(d, "PwdEncrypt", {kAnn, kSecret, std::to_string(code)}));
  };
  struct Row {
    int code;
    std::string input;
    std::string expect;
  };
  const Row rows[] = {
      {0, "secret", "1"},
      {1, "secret", "2"},
      {2, "secret", "3"},
      {3, "secret", "4"},
      {4, "secret", "5"},
      {5, "secret", "6"},
      {0, "wrong", "0"},
      {3, "wrong", "0"},
      {4, "Secret", "0"},
      {2, "secret ", "0"},
      // ready digest forms, digits in either case
      {0, "~PdM!{md5}5EBE2294ECD0E0F08EAB7690D2A6EE69", "1"},
      {1, "~PdS!{sha1}e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4", "2"},
      {0, "~PdM!{md5}5ebe2294ecd0e0f08eab7690d2a6ee6", "0"},  // another length: a password
  };
  for (const auto& r : rows)
    EXPECT_EQ(Call(d, "PwdCheck", {kAnn, stored(r.code), Hex(r.input)}), r.expect)
        << r.code << " " << r.input;
  // Under another account the stored value does not decipher to a scheme text.
  EXPECT_EQ(Call(d, "PwdCheck", {Hex("bob"), stored(0), kSecret}), "0");
  // A stored value without a scheme is compared whole; nothing stored matches nothing.
  EXPECT_EQ(Call(d, "PwdCheck", {kAnn, Hex("plainpw"), Hex("plainpw")}), "1");
  EXPECT_EQ(Call(d, "PwdCheck", {kAnn, "", kSecret}), "0");
  // Two crypt forms of one password differ (new salt) and both check.
  std::string c1 = stored(3), c2 = stored(3);
  EXPECT_NE(c1, c2);
  EXPECT_EQ(Call(d, "PwdCheck", {kAnn, c2, kSecret}), "4");
  // Overlong inputs are refused, not overrun.
  EXPECT_EQ(Call(d, "PwdEncrypt", {kAnn, Hex(std::string(187, 'p')), "2"}), "");
  EXPECT_NE(Call(d, "PwdEncrypt", {kAnn, Hex(std::string(186, 'p')), "2"}), "");
  EXPECT_NE(Call(d, "PwdEncrypt", {kAnn, Hex(std::string(5000, 'p')), "4"}), "");
  EXPECT_EQ(Call(d, "PwdCheck", {kAnn, stored(4), Hex(std::string(300, 'p'))}), "0");
}

TEST_F(DorvaneDispatch, ArgumentErrors) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  HRESULT hr = S_OK;
  Call(d, "FindElem", {}, &hr);
  EXPECT_EQ(hr, DISP_E_BADPARAMCOUNT);
  Call(d, "GetAttribName", {"first"}, &hr);
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  Call(d, "PwdEncrypt", {kAnn, kSecret, "x"}, &hr);
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  Call(d, "NoSuchMethod", {}, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(Call(d, "findelem", {"x"}), "0");  // names ignore case
}

TEST_F(DorvaneDispatch, CheckUserAndInitControl) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  const char* key = "SOFTWARE\\Sorrel Velmora\\Server";
  EXPECT_EQ(Call(d, "CheckUser", {"", "anything"}), "1");  // no registered version
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "Version", "7.30101"));
  EXPECT_EQ(Call(d, "CheckUser", {"x", "7.31"}), "1");
  EXPECT_EQ(Call(d, "CheckUser", {"x", "7.4"}), "0");
  EXPECT_EQ(Call(d, "CheckUser", {"x", "7."}), "0");
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "Version", "7.40001"));
  EXPECT_EQ(Call(d, "CheckUser", {"x", "7.40001"}), "0");
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "Version", "7."));
  EXPECT_EQ(Call(d, "CheckUser", {"x", "7."}), "0");

  EXPECT_EQ(Call(d, "InitControl", {"/opt/velmora"}), "");
  EXPECT_EQ(Call(d, "InitControl", {std::string(300, 'x')}), "");
}

TEST_F(DorvaneDispatch, NTAuthenticateRefusesEmptyCredentials) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Call(d, "NTAuthenticate", {"LDAP://127.0.0.1:1/dc=x", "cn=a", ""}), "0");
  EXPECT_EQ(Call(d, "NTAuthenticate", {".", "", "pw"}), "0");
}
