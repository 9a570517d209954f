#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/Com.h"
#include "platform/com/ComModule.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/registry/Registry.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/platform/com/TestServer.h"

using platform::HKEY_CLASSES_ROOT;

namespace {

struct BstrHolder {
  BSTR b;
  explicit BstrHolder(BSTR s) : b(s) {}
  ~BstrHolder() { SysFreeString(b); }
};

TEST(ComBstr, LengthPrefixAndTerminator) {
  const char16_t text[] = {u'a', 0, u'b'};
  BstrHolder s(SysAllocStringLen(text, 3));
  ASSERT_NE(s.b, nullptr);
  EXPECT_EQ(SysStringLen(s.b), 3u);
  EXPECT_EQ(SysStringByteLen(s.b), 6u);
  EXPECT_EQ(s.b[1], 0);
  EXPECT_EQ(s.b[3], 0);  // always terminated

  BstrHolder z(SysAllocStringLen(nullptr, 4));
  EXPECT_EQ(SysStringLen(z.b), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(z.b[i], 0);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BstrHolder c(SysAllocString(u"hello"));
  EXPECT_EQ(SysStringLen(c.b), 5u);
}

TEST(ComBstr, Utf8RoundTripAndBadInput) {
  struct Case {
    std::string in;
    std::u16string wide;
    std::string back;
  };
  const Case cases[] = {
      {"", u"", ""},
      {"abc", u"abc", "abc"},
      {"\xC3\xA9", u"\u00E9", "\xC3\xA9"},
      {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},  // surrogate pair
      {"a\xFF"
       "b",
       u"a\uFFFDb",
       "a\xEF\xBF\xBD"
       "b"},                                                      // invalid byte
      {"\xC3", u"\uFFFD", "\xEF\xBF\xBD"},                        // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
  };
  for (const auto& c : cases) {
    BstrHolder b(BstrFromUtf8(c.in));
    ASSERT_NE(b.b, nullptr);
    EXPECT_EQ(std::u16string(b.b, SysStringLen(b.b)), c.wide) << c.in;
    EXPECT_EQ(BstrToUtf8(b.b), c.back);
  }
  const char16_t lone[] = {0xD800, u'x'};
  BstrHolder l(SysAllocStringLen(lone, 2));
  EXPECT_EQ(BstrToUtf8(l.b), "\xEF\xBF\xBDx");
}

TEST(ComGuid, TextForms) {
  GUID g;
  ASSERT_TRUE(GuidFromString("{bcb656a6-12c9-425f-91d4-5a841f4c8b68}", &g));
  EXPECT_EQ(GuidToString(g), "{BCB656A6-12C9-425F-91D4-5A841F4C8B68}");
  EXPECT_EQ(g.Data1, 0xBCB656A6u);
  EXPECT_EQ(g.Data4[7], 0x68);
  for (const char* bad :
       {"", "BCB656A6-12C9-425F-91D4-5A841F4C8B68", "{BCB656A6-12C9-425F-91D4-5A841F4C8B6}",
        "{BCB656A6-12C9-425F-91D45-A841F4C8B68}", "{BCB656A6-12C9-425F-91D4-5A841F4C8B6G}"})
    EXPECT_FALSE(GuidFromString(bad, &g)) << bad;
}

VARIANT Text(const std::string& s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromUtf8(s);
  return v;
}
VARIANT Int(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

TEST(ComVariant, Coercions) {
  struct Case {
    VARIANT src;
    VARTYPE to;
    HRESULT hr;
    long long number;
    const char* text;
  };
  VARIANT empty;
  VariantInit(&empty);
  std::vector<Case> cases = {
      {Text("42"), VT_I4, S_OK, 42, nullptr},
      {Text(" -7 "), VT_I4, S_OK, -7, nullptr},
      {Text("0x10"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {Text("seven"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {Text(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {Text("2147483648"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {Text("99999999999999999999"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {Text("-32768"), VT_I2, S_OK, -32768, nullptr},
      {Text("32768"), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {Int(70000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {Int(-12), VT_BSTR, S_OK, 0, "-12"},
      {empty, VT_BSTR, S_OK, 0, ""},
      {empty, VT_I4, S_OK, 0, nullptr},
      {Text("caf\xC3\xA9"), VT_BSTR, S_OK, 0, "caf\xC3\xA9"},
  };
  for (auto& c : cases) {
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = VariantChangeType(&out, &c.src, c.to);
    EXPECT_EQ(hr, c.hr) << "case to " << c.to;
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(out.vt, c.to);
      if (c.text)
        EXPECT_EQ(BstrToUtf8(out.bstrVal), c.text);
      else if (c.to == VT_I2)
        EXPECT_EQ(out.iVal, c.number);
      else
        EXPECT_EQ(out.lVal, c.number);
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY);
    }
    VariantClear(&out);
    VariantClear(&c.src);
  }
}

TEST(ComVariant, CopyIsDeep) {
  VARIANT a = Text("abc"), b;
  VariantInit(&b);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  VariantClear(&a);
  EXPECT_EQ(BstrToUtf8(b.bstrVal), "abc");
  VariantClear(&b);
  // In place: the same variant as source and target.
  VARIANT c = Text("5");
  ASSERT_EQ(VariantChangeType(&c, &c, VT_I4), S_OK);
  EXPECT_EQ(c.vt, VT_I4);
  EXPECT_EQ(c.lVal, 5);
}

class ComServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterServerLibrary(COM_TEST_SERVER, false), S_OK); }
  void TearDown() override { CoFreeUnusedLibraries(); }

  IDispatch* Create(const std::string& progId) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) return nullptr;
    IDispatch* d = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&d))))
      return nullptr;
    return d;
  }

  testproc::TempHome home_;
};

TEST_F(ComServer, RegistrationWritesAndRemovesTheClassKeys) {
  const std::string clsid = GuidToString(CLSID_ComTest);
  std::string v;
  ASSERT_TRUE(platform::RegReadString(HKEY_CLASSES_ROOT, "Velmora.ComTest\\CurVer", "", v));
  EXPECT_EQ(v, "Velmora.ComTest.1");
  ASSERT_TRUE(
      platform::RegReadString(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", "", v));
  EXPECT_EQ(v, std::filesystem::canonical(COM_TEST_SERVER).string());
  ASSERT_TRUE(platform::RegReadString(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32",
                                      "ThreadingModel", v));
  EXPECT_EQ(v, "Apartment");
  EXPECT_TRUE(platform::RegKeyExists(
      HKEY_CLASSES_ROOT, "TypeLib\\" + GuidToString(LIBID_ComTestLib) + "\\1.0\\0\\linux64"));

  ASSERT_EQ(RegisterServerLibrary(COM_TEST_SERVER, true), S_OK);
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "Velmora.ComTest"));
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "Velmora.ComTest.1"));
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + clsid));
  EXPECT_FALSE(
      platform::RegKeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + GuidToString(LIBID_ComTestLib)));
  EXPECT_FALSE(
      platform::RegKeyExists(HKEY_CLASSES_ROOT, "Interface\\" + GuidToString(IID_IComTest)));
  EXPECT_TRUE(platform::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID"));

  CLSID c;
  EXPECT_EQ(CLSIDFromProgID("Velmora.ComTest", &c), CO_E_CLASSSTRING);
  IUnknown* u = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&u)),
            REGDB_E_CLASSNOTREG);
  // Unregistering twice is fine.
  EXPECT_EQ(RegisterServerLibrary(COM_TEST_SERVER, true), S_OK);
}

TEST_F(ComServer, CreationByProgIdAndInterfaces) {
  CLSID a, b;
  ASSERT_EQ(CLSIDFromProgID("Velmora.ComTest", &a), S_OK);  // through CurVer's target
  ASSERT_EQ(CLSIDFromProgID("Velmora.ComTest.1", &b), S_OK);
  EXPECT_EQ(a, CLSID_ComTest);
  EXPECT_EQ(b, CLSID_ComTest);
  EXPECT_EQ(CLSIDFromProgID("No.Such.Class", &a), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID("CLSID\\x", &a), CO_E_CLASSSTRING);

  IComTest* t = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IComTest,
                             reinterpret_cast<void**>(&t)),
            S_OK);
  int32_t sum = 0;
  EXPECT_EQ(t->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
  IUnknown* unk = nullptr;
  EXPECT_EQ(t->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&unk)), E_NOINTERFACE);
  EXPECT_EQ(unk, nullptr);
  EXPECT_EQ(t->Release(), 0u);

  // Aggregation is refused; a missing out-pointer is E_POINTER.
  IClassFactory* f = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_ComTest, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                             reinterpret_cast<void**>(&f)),
            S_OK);
  EXPECT_EQ(f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IUnknown,
                              reinterpret_cast<void**>(&unk)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  f->Release();
}

TEST_F(ComServer, ModuleCountsObjectsAndLocks) {
  void* h = dlopen(COM_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_EQ(h, nullptr);  // loaded on first use only
  IDispatch* d = Create("Velmora.ComTest");
  ASSERT_NE(d, nullptr);
  h = dlopen(COM_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(h, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  d->Release();
  EXPECT_EQ(canUnload(), S_OK);

  IClassFactory* f = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_ComTest, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                             reinterpret_cast<void**>(&f)),
            S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);  // a factory held
  f->LockServer(true);
  f->Release();
  EXPECT_EQ(canUnload(), S_FALSE);  // a server lock
  CoFreeUnusedLibraries();
  ASSERT_EQ(CoGetClassObject(CLSID_ComTest, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                             reinterpret_cast<void**>(&f)),
            S_OK);
  f->LockServer(false);
  f->Release();
  EXPECT_EQ(canUnload(), S_OK);
  CoFreeUnusedLibraries();
  dlclose(h);
  // Still usable after the idle library was let go.
  d = Create("Velmora.ComTest");
  ASSERT_NE(d, nullptr);
  d->Release();
}

TEST_F(ComServer, DispatchByNameCoercesAndChecks) {
  IDispatch* d = Create("Velmora.ComTest");
  ASSERT_NE(d, nullptr);

  struct Case {
    const char* method;
    std::vector<std::string> args;
    HRESULT hr;
    std::string result;
  };
  const Case cases[] = {
      {"Echo", {"h\xC3\xA9llo"}, S_OK, "h\xC3\xA9llo"},
      {"echo", {""}, S_OK, ""},  // names ignore case
      {"Add", {"40", "2"}, S_OK, "42"},
      {"Add", {"-5", " 7"}, S_OK, "2"},
      {"Negate", {"12"}, S_OK, "-12"},
      {"Add", {"1"}, DISP_E_BADPARAMCOUNT, ""},
      {"Add", {"1", "2", "3"}, DISP_E_BADPARAMCOUNT, ""},
      {"Add", {"one", "2"}, DISP_E_TYPEMISMATCH, ""},
      {"Negate", {"40000"}, DISP_E_OVERFLOW, ""},
      {"Fail", {"x"}, E_FAIL, ""},
      {"Nothing", {}, DISP_E_UNKNOWNNAME, ""},
  };
  for (const auto& c : cases) {
    std::vector<VARIANT> args;
    for (const auto& a : c.args) args.push_back(Text(a));
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = DispCallByName(d, c.method, args.data(), static_cast<uint32_t>(args.size()), &r);
    EXPECT_EQ(hr, c.hr) << c.method;
    if (SUCCEEDED(hr)) {
      VARIANT text;
      VariantInit(&text);
      ASSERT_EQ(VariantChangeType(&text, &r, VT_BSTR), S_OK);
      EXPECT_EQ(BstrToUtf8(text.bstrVal), c.result) << c.method;
      VariantClear(&text);
    } else {
      EXPECT_EQ(r.vt, VT_EMPTY);
    }
    VariantClear(&r);
    for (auto& a : args) VariantClear(&a);
  }

  // Numbers passed as numbers, a method without result, and state kept by the object.
  VARIANT nums[2] = {Int(7), Int(8)};
  VARIANT r;
  ASSERT_EQ(DispCallByName(d, "Add", nums, 2, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 15);
  ASSERT_EQ(DispCallByName(d, "Bump", nullptr, 0, &r), S_OK);
  EXPECT_EQ(r.vt, VT_EMPTY);
  ASSERT_EQ(DispCallByName(d, "Bump", nullptr, 0, nullptr), S_OK);
  ASSERT_EQ(DispCallByName(d, "Count", nullptr, 0, &r), S_OK);
  EXPECT_EQ(r.lVal, 2);

  // Unknown DISPID, and a call that is neither a method nor a property read.
  DISPPARAMS none{nullptr, 0};
  EXPECT_EQ(d->Invoke(99, DISPATCH_METHOD, &none, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(d->Invoke(5, 4, &none, &r), DISP_E_MEMBERNOTFOUND);
  d->Release();
}

TEST_F(ComServer, ScriptHost) {
  const std::string host = COMHOST;
  auto one = testproc::Run({host, "Velmora.ComTest", "Add", "2", "40"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "42\n");

  auto script = testproc::Run({host, "Velmora.ComTest"},
                              "# a comment\n"
                              "Echo 'single quoted  text'\n"
                              "\n"
                              "Echo \"say \\\"hi\\\"\\tnow\"\n"
                              "Echo a\\ b\n"
                              "Bump\n"
                              "Bump\n"
                              "Count\n");
  EXPECT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out, "single quoted  text\nsay \"hi\"\tnow\na b\n2\n");

  auto failing = testproc::Run({host, "Velmora.ComTest"}, "Count\nAdd x 1\nCount\n");
  EXPECT_EQ(failing.status, 3);
  EXPECT_EQ(failing.out, "0\n");  // stops at the failed call
  EXPECT_NE(failing.err.find("Add"), std::string::npos);

  EXPECT_EQ(testproc::Run({host, "Velmora.ComTest"}, "Echo 'open\n").status, 3);
  EXPECT_EQ(testproc::Run({host, "No.Such.Class", "Count"}).status, 2);
  EXPECT_EQ(testproc::Run({host}).status, 1);
  EXPECT_EQ(testproc::Run({host, ""}).status, 1);
  // A class named by its CLSID.
  EXPECT_EQ(testproc::Run({host, GuidToString(CLSID_ComTest), "Add", "1", "1"}).out, "2\n");

  EXPECT_EQ(testproc::Run({host, "--unregister", COM_TEST_SERVER}).status, 0);
  EXPECT_EQ(testproc::Run({host, "Velmora.ComTest", "Count"}).status, 2);
  EXPECT_EQ(testproc::Run({host, "--register", COM_TEST_SERVER}).status, 0);
  EXPECT_EQ(testproc::Run({host, "Velmora.ComTest", "Count"}).out, "0\n");
  EXPECT_EQ(testproc::Run({host, "--register", "/no/such/lib.so"}).status, 2);
}

}  // namespace
