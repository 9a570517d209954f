// Dispatch by DISPID through a method table.
//
// A class lists its automation methods once, with their DISPIDs and names:
//
//   static const DispMethod<IXmlParse> kMethods[] = {
//     DispEntry<IXmlParse, &IXmlParse::AddAttrib>(0x1, "AddAttrib"), ...};
//
// Each entry's thunk is generated from the method's signature: the parameters are the
// method's inputs (BSTR, int32_t, int16_t), a last pointer parameter (BSTR*, int32_t*,
// int16_t*) is its out value, and the method returns HRESULT. Invoke checks the argument
// count, coerces every argument to the declared type, calls the method and hands back the
// out value as a VARIANT. The table doubles as the type information: names resolve
// without regard to case.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/Com.h"

template <class I>
struct DispMethod {
  DISPID id;
  const char* name;
  uint32_t argCount;
  HRESULT (*invoke)(I* self, VARIANT* args, VARIANT* result);
};

template <class I>
struct DispTable {
  const DispMethod<I>* entries;
  size_t count;
};

namespace comdisp {

template <class T>
struct InArg;
template <>
struct InArg<BSTR> {
  static constexpr VARTYPE vt = VT_BSTR;
  static BSTR Get(VARIANT& v) { return v.bstrVal; }
};
template <>
struct InArg<int32_t> {
  static constexpr VARTYPE vt = VT_I4;
  static int32_t Get(VARIANT& v) { return v.lVal; }
};
template <>
struct InArg<int16_t> {
  static constexpr VARTYPE vt = VT_I2;
  static int16_t Get(VARIANT& v) { return v.iVal; }
};

template <class T>
struct OutArg {
  static constexpr bool is = false;
};
template <>
struct OutArg<BSTR*> {
  static constexpr bool is = true;
  using Value = BSTR;
  static void Put(VARIANT* r, BSTR v) {
    r->vt = VT_BSTR;
    r->bstrVal = v;
  }
  static void Drop(BSTR v) { SysFreeString(v); }
};
template <>
struct OutArg<int32_t*> {
  static constexpr bool is = true;
  using Value = int32_t;
  static void Put(VARIANT* r, int32_t v) {
    r->vt = VT_I4;
    r->lVal = v;
  }
  static void Drop(int32_t) {}
};
template <>
struct OutArg<int16_t*> {
  static constexpr bool is = true;
  using Value = int16_t;
  static void Put(VARIANT* r, int16_t v) {
    r->vt = VT_I2;
    r->iVal = v;
  }
  static void Drop(int16_t) {}
};

template <class M>
struct Sig;
template <class C, class... A>
struct Sig<HRESULT (C::*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr size_t n = sizeof...(A);
  static constexpr bool hasOut = [] {
    if constexpr (sizeof...(A) == 0)
      return false;
    else
      return OutArg<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::is;
  }();
  static constexpr size_t inCount = hasOut ? n - 1 : n;
};

template <class I, auto M, size_t... K>
HRESULT InvokeWith(I* self, VARIANT* args, VARIANT* result, std::index_sequence<K...>) {
  using S = Sig<decltype(M)>;
  VARIANT conv[sizeof...(K) + 1];
  for (auto& v : conv) VariantInit(&v);
  auto clear = [&] {
    for (auto& v : conv) VariantClear(&v);
  };
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr) ? (hr = VariantChangeType(&conv[K], &args[K],
                                            InArg<std::tuple_element_t<K, typename S::Args>>::vt))
                  : hr),
   ...);
  if (FAILED(hr)) {
    clear();
    return hr;
  }
  if constexpr (S::hasOut) {
    using O = OutArg<std::tuple_element_t<S::n - 1, typename S::Args>>;
    typename O::Value out{};
    hr = (self->*M)(InArg<std::tuple_element_t<K, typename S::Args>>::Get(conv[K])..., &out);
    if (result && SUCCEEDED(hr))
      O::Put(result, out);
    else
      O::Drop(out);
  } else {
    hr = (self->*M)(InArg<std::tuple_element_t<K, typename S::Args>>::Get(conv[K])...);
  }
  clear();
  return hr;
}

template <class I, auto M>
HRESULT Thunk(I* self, VARIANT* args, VARIANT* result) {
  return InvokeWith<I, M>(self, args, result,
                          std::make_index_sequence<Sig<decltype(M)>::inCount>{});
}

bool NameEquals(const OLECHAR* name, const char* ascii);

}  // namespace comdisp

template <class I, auto M>
constexpr DispMethod<I> DispEntry(DISPID id, const char* name) {
  return DispMethod<I>{id, name, static_cast<uint32_t>(comdisp::Sig<decltype(M)>::inCount),
                       &comdisp::Thunk<I, M>};
}

template <class I>
HRESULT DispGetIDsOfNames(const DispTable<I>& table, const OLECHAR* const* names, uint32_t count,
                          DISPID* ids) {
  if (!names || !ids || count == 0) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) ids[i] = -1;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  for (size_t i = 0; i < table.count; ++i) {
    if (comdisp::NameEquals(names[0], table.entries[i].name)) {
      ids[0] = table.entries[i].id;
      // Named arguments are not supported.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

template <class I>
HRESULT DispInvoke(const DispTable<I>& table, I* self, DISPID id, uint16_t flags,
                   DISPPARAMS* params, VARIANT* result) {
  if (result) VariantInit(result);
  if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  for (size_t i = 0; i < table.count; ++i) {
    const DispMethod<I>& m = table.entries[i];
    if (m.id != id) continue;
    uint32_t given = params ? params->cArgs : 0;
    if (given != m.argCount) return DISP_E_BADPARAMCOUNT;
    if (given && !params->rgvarg) return E_POINTER;
    return m.invoke(self, given ? params->rgvarg : nullptr, result);
  }
  return DISP_E_MEMBERNOTFOUND;
}

// Calls a method by name on any IDispatch (what a script host does).
HRESULT DispCallByName(IDispatch* disp, const char* name, VARIANT* args, uint32_t count,
                       VARIANT* result);
