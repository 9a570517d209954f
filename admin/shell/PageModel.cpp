#include "admin/shell/PageModel.h"

bool ParseTypedNumber(const std::wstring& text, std::uint64_t& value) {
  value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    std::uint64_t d = std::uint64_t(c - L'0');
    if (value > (~std::uint64_t(0) - d) / 10) {
      value = ~std::uint64_t(0);
      return false;
    }
    value = value * 10 + d;
  }
  return true;
}

void SplitSize(std::uint64_t value, const SizeUnits& units, std::wstring& text, int& unit) {
  if (value == 0) {
    text = L"0";
    unit = units.zeroUnit;
    return;
  }
  // units run from the largest to the smallest
  for (size_t i = 0; i < units.units.size(); ++i) {
    int shift = units.units[i].shift;
    std::uint64_t mask = shift >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << shift) - 1;
    if ((value & mask) == 0 || i + 1 == units.units.size()) {
      unit = int(i);
      text = std::to_wstring(value >> shift);
      return;
    }
  }
}

namespace {
std::wstring WithArg(int stringId, const std::wstring& arg) {
  std::wstring t = LoadStringRes(stringId);
  if (size_t p = t.find(L"%1"); p != std::wstring::npos) t.replace(p, 2, arg);
  return t;
}
}  // namespace

void RefuseTooLong(CWnd& page, int control, int limit) {
  AfxMessageBox(WithArg(61716, std::to_wstring(limit)), MB_OK | MB_ICONWARNING);
  page.SetItemFocus(control);
}

void RefuseTooLarge(CWnd& page, int control, std::uint64_t max) {
  AfxMessageBox(WithArg(63950, std::to_wstring(max)), MB_OK | MB_ICONWARNING);
  page.SetItemFocus(control);
}
