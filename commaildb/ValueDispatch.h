// Dispatch entries for methods that give their result as the call's value (a short, a
// BSTR or nothing) instead of an HRESULT with an out parameter. The entries fit the method
// tables of platform/com (DispGetIDsOfNames, DispInvoke): the argument count is checked
// there, every argument is coerced to its declared type here, and a coercion that fails
// refuses the call before the method runs.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/Dispatch.h"

namespace valuedisp {

template <class R>
struct Ret;
template <>
struct Ret<void> {};
template <>
struct Ret<int16_t> {
  static void Put(VARIANT* r, int16_t v) {
    r->vt = VT_I2;
    r->iVal = v;
  }
  static void Drop(int16_t) {}
};
template <>
struct Ret<BSTR> {
  // A null BSTR (no memory) goes back as a null text, which scripts read as empty.
  static void Put(VARIANT* r, BSTR v) {
    r->vt = VT_BSTR;
    r->bstrVal = v;
  }
  static void Drop(BSTR v) { SysFreeString(v); }
};

template <class M>
struct Sig;
template <class C, class R, class... A>
struct Sig<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr size_t n = sizeof...(A);
};

template <class I, auto M, size_t... K>
HRESULT Invoke(I* self, VARIANT* args, VARIANT* result, std::index_sequence<K...>) {
  using S = Sig<decltype(M)>;
  VARIANT conv[sizeof...(K) + 1];
  for (auto& v : conv) VariantInit(&v);
  auto clear = [&] {
    for (auto& v : conv) VariantClear(&v);
  };
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr)
        ? (hr = VariantChangeType(&conv[K], &args[K],
                                  comdisp::InArg<std::tuple_element_t<K, typename S::Args>>::vt))
        : hr),
   ...);
  if (FAILED(hr)) {
    clear();
    return hr;
  }
  using R = typename S::Result;
  if constexpr (std::is_void_v<R>) {
    (self->*M)(comdisp::InArg<std::tuple_element_t<K, typename S::Args>>::Get(conv[K])...);
  } else {
    R value =
        (self->*M)(comdisp::InArg<std::tuple_element_t<K, typename S::Args>>::Get(conv[K])...);
    if (result)
      Ret<R>::Put(result, value);
    else
      Ret<R>::Drop(value);
  }
  clear();
  return S_OK;
}

template <class I, auto M>
HRESULT Thunk(I* self, VARIANT* args, VARIANT* result) {
  return Invoke<I, M>(self, args, result, std::make_index_sequence<Sig<decltype(M)>::n>{});
}

}  // namespace valuedisp

template <class I, auto M>
constexpr DispMethod<I> ValueDispEntry(DISPID id, const char* name) {
  return DispMethod<I>{id, name, static_cast<uint32_t>(valuedisp::Sig<decltype(M)>::n),
                       &valuedisp::Thunk<I, M>};
}
