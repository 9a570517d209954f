#include "admin/shell/SortedOwnerList.h"

#include <ctime>
#include <cwchar>

#include "admin/connection/ResultMessage.h"
#include "admin/shell/Globals.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {
// Black arrows on white; white is left transparent.
void PaintSortMark(CDC& dc, int index) {
  const COLORREF grey = RGB(0x6D, 0x6D, 0x6D);
  for (int row = 0; row < 5; ++row) {
    // descending points down (wide at the top), ascending up
    const int half = index == 0 ? 4 - row : row;
    dc.FillSolidRect(4 - half, row, 2 * half + 1, 1, grey);
  }
}

// ok as it is; otherwise the refusal's text or, for any other outcome, "no response"
bool Accepted(bool ok, bool refused, const std::string& error) {
  if (ok) return true;
  if (refused)
    ShowResultMessage(error);
  else
    ErrorBox(kStrNoResponse);
  return false;
}
}  // namespace

bool OwnerListRead(ListOutcome rc, const std::string& error) {
  return Accepted(rc == kListRead, rc == kListRefused, error);
}

bool OwnerListChanged(TextOutcome rc, const std::string& error) {
  return Accepted(rc == kTextSuccess, rc == kTextRefused, error);
}

void RegisterSortMarks() { RegisterImageStrips({{kSortMarkStrip, 9, 5, 2, PaintSortMark}}); }

std::wstring LocalTimeText(std::int64_t seconds) {
  if (seconds < 0) return L"";
  std::time_t t = std::time_t(seconds);
  if (std::int64_t(t) != seconds) return L"";
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return L"";
  wchar_t buf[128];
  size_t n = std::wcsftime(buf, 128, DateTimeFormat.c_str(), &tm);
  return std::wstring(buf, n);
}
