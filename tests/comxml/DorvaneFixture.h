// Registers libDorvane.so into a registry of the test's own and creates XmlParse objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comxml/IXmlParse.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "tests/platform/com/TestProcess.h"

// Calls a method by name with text arguments; the result as text ("" for none).
inline std::string XpCall(IDispatch* d, const std::string& method,
                          const std::vector<std::string>& args = {}, HRESULT* hrOut = nullptr) {
  std::vector<VARIANT> v(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    v[i].vt = VT_BSTR;
    v[i].bstrVal = BstrFromUtf8(args[i]);
  }
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = DispCallByName(d, method.c_str(), v.data(), static_cast<uint32_t>(v.size()), &r);
  for (auto& x : v) VariantClear(&x);
  if (hrOut)
    *hrOut = hr;
  else
    EXPECT_EQ(hr, S_OK) << method;
  std::string out;
  if (r.vt != VT_EMPTY) {
    VARIANT t;
    VariantInit(&t);
    if (SUCCEEDED(VariantChangeType(&t, &r, VT_BSTR))) out = BstrToUtf8(t.bstrVal);
    VariantClear(&t);
  }
  VariantClear(&r);
  return out;
}

class DorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterServerLibrary(DORVANE_LIB, false), S_OK); }
  void TearDown() override {
    for (auto* d : objects_) d->Release();
    objects_.clear();
    CoFreeUnusedLibraries();
  }

  // A new object by the version-independent ProgID, released at the end of the test.
  IDispatch* NewObject() {
    CLSID clsid;
    IDispatch* d = nullptr;
    if (FAILED(CLSIDFromProgID("Dorvane.XmlParse1", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&d))))
      return nullptr;
    objects_.push_back(d);
    return d;
  }

  static std::string Call(IDispatch* d, const std::string& method,
                          const std::vector<std::string>& args = {}, HRESULT* hrOut = nullptr) {
    return XpCall(d, method, args, hrOut);
  }

  testproc::TempHome home_;
  std::vector<IDispatch*> objects_;
};

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
