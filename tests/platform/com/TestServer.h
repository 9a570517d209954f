// A small in-process server used to test the COM layer: class "Velmora.ComTest".
#pragma once

#include "platform/com/Com.h"

inline constexpr CLSID CLSID_ComTest = {
    0x6A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
inline constexpr IID IID_IComTest = {
    0x7B2C3D4E, 0x5F60, 0x4172, {0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x0A}};
inline constexpr GUID LIBID_ComTestLib = {
    0x8C3D4E5F, 0x6071, 0x4283, {0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x0A, 0x1B}};

// The order of these virtuals, after those of IDispatch, fixes the vtable that direct callers use,
// and the numbers beside them have to match the ids given to DispEntry in CComTest::Table.
class IComTest : public IDispatch {
 public:
  virtual HRESULT Echo(BSTR text, BSTR* out) = 0;               // DISPID 1
  virtual HRESULT Add(int32_t a, int32_t b, int32_t* out) = 0;  // 2
  virtual HRESULT Negate(int16_t a, int16_t* out) = 0;          // 3
  virtual HRESULT Bump() = 0;                                   // 4: no result
  virtual HRESULT Count(int32_t* out) = 0;                      // 5
  virtual HRESULT Fail(BSTR text, int32_t* out) = 0;            // 6: E_FAIL

 protected:
  // Protected, so an object cannot be deleted through this interface; holders call Release
  // instead.
  ~IComTest() = default;
};
