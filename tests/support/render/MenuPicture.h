#pragma once
// A popup menu as the toolkit shows it, for the render tools: a framed column of items, greyed
// ones in the shadow colour, the shortcut after a tab on the right and separators as lines.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Wnd.h"

class MenuPicture : public CWnd {
 public:
  MenuPicture(std::vector<MenuItemDef> items, int width)
      : items_(std::move(items)), width_(width) {}
  int Width() const { return width_; }
  int Height() const {
    int h = 6;
    for (auto& i : items_) h += IsSeparator(i) ? 9 : 24;
    return h;
  }
  void OnPaint(CDC& dc) override {
    dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), GetSysColor(COLOR_WINDOW));
    dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
    dc.FrameRect(0, 0, dc.Width() - 1, dc.Height() - 1);
    int y = 3;
    for (auto& i : items_) {
      if (IsSeparator(i)) {
        dc.FillSolidRect(8, y + 4, dc.Width() - 16, 1, GetSysColor(COLOR_BTNSHADOW));
        y += 9;
        continue;
      }
      std::wstring text = i.text, keys;
      if (size_t tab = text.find(L'\t'); tab != std::wstring::npos) {
        keys = text.substr(tab + 1);
        text.erase(tab);
      }
      std::wstring shown;
      for (wchar_t c : text)
        if (c != L'&') shown += c;
      dc.SetTextColor((i.flags & kMenuGrayed) ? GetSysColor(COLOR_BTNSHADOW)
                                              : GetSysColor(COLOR_WINDOWTEXT));
      dc.DrawText(28, y, dc.Width() - 36, 24, shown, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      if (!keys.empty())
        dc.DrawText(28, y, dc.Width() - 44, 24, keys, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      y += 24;
    }
  }

 private:
  static bool IsSeparator(const MenuItemDef& i) { return i.id == 0 && i.text.empty(); }

  std::vector<MenuItemDef> items_;
  int width_;
};
