// The COM stand-in: the small part of COM and OLE Automation that the script-facing
// libraries need, as an ABI of our own (same compiler on both sides, C++ vtables).
//
// Objects live in shared libraries that export the four Dll* entry points (see
// ComModule.h); a class is registered under HKEY_CLASSES_ROOT of the registry stand-in
// and created by ProgID or CLSID with CoCreateInstance, which dlopens the registered library.
#pragma once

#include <cstdint>
#include <string>

using HRESULT = int32_t;
using ULONG = uint32_t;
using DISPID = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x8004022F);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);
constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry holds it.
std::string GuidToString(const GUID& g);
// Accepts the braced form in either case; false on anything else.
bool GuidFromString(const std::string& text, GUID* out);

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;

// ---- BSTR: length-prefixed UTF-16, NUL-terminated, owned by whoever holds it ----
BSTR SysAllocString(const OLECHAR* text);                     // null in, null out
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t chars);  // text may be null: zero-filled
void SysFreeString(BSTR s);                                   // null is fine
uint32_t SysStringLen(BSTR s);                                // 0 for null
uint32_t SysStringByteLen(BSTR s);

// UTF-8 <-> BSTR for hosts and tests (the libraries use the codec's conversions).
// Invalid UTF-8 bytes become U+FFFD; lone surrogates become U+FFFD on the way out.
BSTR BstrFromUtf8(const std::string& text);
std::string BstrToUtf8(BSTR s);

// ---- VARIANT subset ----
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_INT = 22
};

struct VARIANT {
  VARTYPE vt;
  union {
    int16_t iVal;
    int32_t lVal;
    int32_t intVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
  };
};

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);                        // frees a BSTR it holds
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);  // deep copy of a BSTR
// Coerces src into dest (cleared first) as OLE Automation does for the types above:
// numbers to and from decimal text, range-checked (DISP_E_OVERFLOW), text that is no
// number gives DISP_E_TYPEMISMATCH; VT_EMPTY/VT_NULL give 0 or the empty text.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt);

// ---- interfaces ----
class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;

// Arguments in call order: rgvarg[0] is the first argument (unlike Windows, not reversed).
struct DISPPARAMS {
  VARIANT* rgvarg;
  uint32_t cArgs;
};

class IDispatch : public IUnknown {
 public:
  // Names compare without regard to case, as in automation.
  virtual HRESULT GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) = 0;
  // result may be null; it receives the method's out value (VT_EMPTY for none).
  virtual HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) = 0;

 protected:
  ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Holds one reference; releases it at the end of its life.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(const CComPtr&) = delete;
  CComPtr& operator=(const CComPtr&) = delete;
  ~CComPtr() { Reset(); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void** out() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }
  void Reset() {
    if (p_) {
      p_->Release();
      p_ = nullptr;
    }
  }

 private:
  T* p_ = nullptr;
};
