/*
 * Implements GUID text, length-prefixed UTF-16 strings, variants and a call-by-name helper for
 * COM-style code. UTF-8 text becomes a BSTR through BstrFromUtf8 and returns through BstrToUtf8;
 * variant conversions between text and numbers use these two with a 64-bit integer in between. A
 * BSTR belongs to its holder, a VT_BSTR variant included, and must go back through SysFreeString
 * because its pointer lies past the start of the allocation. A variant must be initialised before
 * it is cleared or written to, since clearing acts on its old tag.
 */
#include "platform/com/Com.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage/CodePage.h"
#include "platform/com/Dispatch.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string GuidToString(const GUID& g) {
  // The text takes 38 characters and a terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool GuidFromString(const std::string& text, GUID* out) {
  // {8-4-4-4-12}
  if (!out || text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  uint8_t bytes[16];
  int n = 0;
  // Index 0 and 37 are the braces and 9, 14, 19 and 24 the hyphens, which leaves 32 digits read in
  // pairs. Because the length is known to be 38, text[i + 1] stays inside the string.
  for (size_t i = 1; i < 37;) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  if (n != 16) return false;
  // The text has the high byte first, so the fields are built by shifts and come out the same on
  // any byte order. Nothing is written to out until the whole text has passed.
  out->Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
               bytes[3];
  out->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  out->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(out->Data4, bytes + 8, 8);
  return true;
}

// ---- BSTR ----

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t chars) {
  // Keeps the byte count, with the prefix and terminator added, within 32 bits.
  if (chars > (UINT32_MAX - 8) / 2) return nullptr;
  size_t bytes = size_t(chars) * sizeof(OLECHAR);
  // The block is a 4-byte length, the text and a 2-byte NUL: three characters take 4 + 6 + 2 = 12
  // bytes with 6 in the prefix. The returned pointer is to the text.
  auto* block =
      static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t prefix = static_cast<uint32_t>(bytes);
  std::memcpy(block, &prefix, sizeof prefix);
  BSTR s = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
  // Null text asks for a zeroed string of that length, which the caller can fill in.
  if (text)
    std::memcpy(s, text, bytes);
  else
    std::memset(s, 0, bytes);
  s[chars] = 0;
  return s;
}

BSTR SysAllocString(const OLECHAR* text) {
  // Null stays null and does not become an empty string.
  if (!text) return nullptr;
  uint32_t n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR s) {
  if (s) std::free(reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t));
}

uint32_t SysStringByteLen(BSTR s) {
  if (!s) return 0;
  uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t), sizeof prefix);
  return prefix;
}

// The length comes from the prefix, so embedded NULs count. Null and empty strings both give 0.
uint32_t SysStringLen(BSTR s) { return SysStringByteLen(s) / sizeof(OLECHAR); }

BSTR BstrFromUtf8(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned c = p[i];
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Smallest value that needs each number of extra bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static const uint32_t minOf[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < minOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Only one byte is skipped after a failure, so a text ending in E2 82 yields two U+FFFD,
      // where platform::MultiByteToWide yields one.
      ++i;
      continue;
    }
    i += extra + 1;
    platform::AppendUtf16(out, cp);
  }
  return SysAllocStringLen(out.data(), static_cast<uint32_t>(out.size()));
}

std::string BstrToUtf8(BSTR s) {
  // the code page layer's encoder; unpaired surrogates become U+FFFD on the way to wide text
  const std::u16string_view text(s ? s : u"", SysStringLen(s));
  std::string out;
  platform::WideToMultiByte(platform::CP_UTF8, platform::Utf16ToWideText(text), out);
  return out;
}

// ---- VARIANT ----

void VariantInit(VARIANT* v) {
  // Nothing is freed here, so a variant that still owns a string needs VariantClear instead.
  if (!v) return;
  v->vt = VT_EMPTY;
  v->lVal = 0;
  v->bstrVal = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Without this, clearing dest would free the string about to be copied.
  if (dest == src) return S_OK;
  VariantClear(dest);
  // Strings are duplicated by length, so embedded NULs survive and each variant frees its own
  // copy. If memory runs out, dest has already been emptied.
  if (src->vt == VT_BSTR) {
    BSTR copy = nullptr;
    if (src->bstrVal) {
      copy = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (!copy) return E_OUTOFMEMORY;
    }
    dest->vt = VT_BSTR;
    dest->bstrVal = copy;
    return S_OK;
  }
  *dest = *src;
  return S_OK;
}

// Whole-text decimal (an optional sign, surrounding blanks); false on anything else.
static bool ParseInteger(BSTR s, long long* out) {
  std::string text = BstrToUtf8(s);
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  text = text.substr(b, e - b + 1);
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  // Refuses text without digits, such as "-", and anything left over, such as "12x".
  if (end == p || *end != '\0') return false;
  // Text beyond 64 bits is clamped, so a conversion to a 16- or 32-bit type reports an overflow
  // instead of a type mismatch.
  if (errno == ERANGE) v = v < 0 ? LLONG_MIN : LLONG_MAX;
  *out = v;
  return true;
}

static bool AsInteger(const VARIANT* src, long long* out, HRESULT* hr) {
  switch (src->vt) {
    case VT_EMPTY:
    case VT_NULL: *out = 0; return true;
    case VT_I2: *out = src->iVal; return true;
    case VT_I4:
    case VT_INT: *out = src->lVal; return true;
    // True is -1 in COM, so a true VT_BOOL turned into VT_I4 or text gives -1.
    case VT_BOOL: *out = src->boolVal ? -1 : 0; return true;
    case VT_BSTR:
      if (ParseInteger(src->bstrVal, out)) return true;
      *hr = DISP_E_TYPEMISMATCH;
      return false;
    default: *hr = DISP_E_TYPEMISMATCH; return false;
  }
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt) {
  if (!dest || !src) return E_POINTER;
  // The result is built here and dest is replaced only after success. A failed conversion
  // therefore leaves dest as it was, and dest and src may be the same variant.
  VARIANT tmp;
  VariantInit(&tmp);
  HRESULT hr = S_OK;
  long long n = 0;
  switch (vt) {
    case VT_BSTR:
      if (src->vt == VT_BSTR) {
        hr = VariantCopy(&tmp, src);
      } else if (src->vt == VT_EMPTY || src->vt == VT_NULL) {
        tmp.vt = VT_BSTR;
        tmp.bstrVal = SysAllocStringLen(nullptr, 0);
      } else if (AsInteger(src, &n, &hr)) {
        tmp.vt = VT_BSTR;
        tmp.bstrVal = BstrFromUtf8(std::to_string(n));
      }
      // A null pointer means a failed allocation only where the string was made here; a VT_BSTR
      // source may hold null itself.
      if (SUCCEEDED(hr) && !tmp.bstrVal && src->vt != VT_BSTR) hr = E_OUTOFMEMORY;
      break;
    case VT_I2:
      if (AsInteger(src, &n, &hr)) {
        // The value 70000 fails here with an overflow and is not truncated.
        if (n < INT16_MIN || n > INT16_MAX)
          hr = DISP_E_OVERFLOW;
        else {
          tmp.vt = VT_I2;
          tmp.iVal = static_cast<int16_t>(n);
        }
      }
      break;
    case VT_I4:
    case VT_INT:
      if (AsInteger(src, &n, &hr)) {
        if (n < INT32_MIN || n > INT32_MAX)
          hr = DISP_E_OVERFLOW;
        else {
          tmp.vt = vt;
          tmp.lVal = static_cast<int32_t>(n);
        }
      }
      break;
    case VT_BOOL:
      if (AsInteger(src, &n, &hr)) {
        tmp.vt = VT_BOOL;
        tmp.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
      }
      break;
    case VT_EMPTY: break;
    default: hr = DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) {
    VariantClear(&tmp);
    return hr;
  }
  VariantClear(dest);
  *dest = tmp;
  return S_OK;
}

// ---- dispatch helpers ----

namespace comdisp {
bool NameEquals(const OLECHAR* name, const char* ascii) {
  size_t i = 0;
  for (; name[i] && ascii[i]; ++i) {
    char16_t a = name[i], b = static_cast<unsigned char>(ascii[i]);
    if (a >= 'A' && a <= 'Z') a = a - 'A' + 'a';
    if (b >= 'A' && b <= 'Z') b = b - 'A' + 'a';
    if (a != b) return false;
  }
  // Both must end together, or "Add" would match "Address".
  return name[i] == 0 && ascii[i] == 0;
}
}  // namespace comdisp

HRESULT DispCallByName(IDispatch* disp, const char* name, VARIANT* args, uint32_t count,
                       VARIANT* result) {
  if (!disp || !name) return E_POINTER;
  BSTR wide = BstrFromUtf8(name);
  if (!wide) return E_OUTOFMEMORY;
  DISPID id = -1;
  const OLECHAR* names[] = {wide};
  HRESULT hr = disp->GetIDsOfNames(names, 1, &id);
  // Freed before hr is looked at, so neither return leaks it.
  SysFreeString(wide);
  if (FAILED(hr)) return hr;
  DISPPARAMS params{args, count};
  return disp->Invoke(id, DISPATCH_METHOD, &params, result);
}
