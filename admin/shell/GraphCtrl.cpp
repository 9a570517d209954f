#include "admin/shell/GraphCtrl.h"

#include <algorithm>

CGraphCtrl::CGraphCtrl() = default;

void CGraphCtrl::SetStep(int step) {
  if (step > 0) step_ = step;
}

bool CGraphCtrl::SetRange(int minimum, int maximum) {
  if (minimum < 0 || maximum < 0) return false;
  min_ = minimum;
  max_ = maximum;
  return true;
}

int CGraphCtrl::AddBar(int value, COLORREF colour, const std::wstring& label) {
  bars_.push_back({value, colour, label.substr(0, 32)});
  return int(bars_.size());
}

CGraphCtrl::Geometry CGraphCtrl::Layout(int width, int height, int labelWidth) const {
  Geometry g{};
  const int L = leftMargin_;
  const int Y = height - bottomMargin_;
  g.axisY = Y;
  // A range narrower than one step (or upside down) has no scale to divide: one labelled
  // mark at the axis, and bars only where they rise above the minimum by whole steps.
  int steps = (max_ - min_) / step_;
  int U = steps > 0 ? (Y - 5) / steps : 0;
  int D = U / 2;
  g.stepPixels = U;
  g.halfStep = D;
  if (D > 0) {
    for (int k = 0; k * D <= Y + 5; ++k)
      g.marks.push_back({Y - k * D, k % 2 == 0, k % 2 == 0 ? k / 2 * step_ + min_ : 0});
  } else {
    g.marks.push_back({Y, true, min_});
  }
  if (!bars_.empty()) {
    // each bar centred in its slot; a gap after the last one keeps it off the edge
    int n = int(bars_.size());
    int S = std::max(1, (width - L - barGap_) / n);
    int B = std::max(1, std::min(widestBar_, S - barGap_));
    const int room = labelWidth + 6;
    int every = room <= S ? 1 : (room + S - 1) / S;
    for (int i = 0; i < n; ++i) {
      int x = L + i * S + (S - B) / 2;
      int h = int(float(float(bars_[size_t(i)].value - min_) / float(step_)) * float(U));
      if (h < 0) h = 0;
      bool labelled = i % every == 0;
      g.bars.push_back({x, Y - h, B, h, labelled ? 8 : 4, labelled});
    }
  }
  return g;
}

void CGraphCtrl::OnPaint(CDC& dc) {
  const int W = dc.Width(), H = dc.Height(), L = leftMargin_;
  dc.SelectFont(L"Arial", 9);
  int widest = 0;
  for (const Bar& b : bars_) widest = std::max(widest, dc.GetTextWidth(b.label));
  Geometry g = Layout(W, H, widest);
  const int Y = g.axisY;
  dc.FillSolidRect(0, 0, W, H, background_);
  dc.FillSolidRect(L - 2, 0, 2, Y + 2, axis_);
  dc.FillSolidRect(L, Y, W - L, 2, axis_);
  dc.SetTextColor(text_);
  for (const Mark& m : g.marks) {
    if (m.labelled) {
      dc.FillSolidRect(L - 10, m.y, 8, 1, axis_);
      dc.TextOut(15, m.y - 8, std::to_wstring(m.label));
    } else {
      dc.FillSolidRect(L - 6, m.y, 4, 1, axis_);
    }
    if (grid_ && m.y != Y) dc.FillSolidRect(L, m.y, W - L, 1, RGB(0xF0, 0xF0, 0xF0));
  }
  for (size_t i = 0; i < g.bars.size(); ++i) {
    const BarBox& b = g.bars[i];
    if (b.height > 0) dc.FillSolidRect(b.x, b.top, b.width, b.height, bars_[i].colour);
    dc.FillSolidRect(b.x + b.width / 2, Y + 2, 1, b.tickHeight, axis_);
    if (b.labelled) {
      int tw = dc.GetTextWidth(bars_[i].label);
      int x = std::clamp(b.x + b.width / 2 - tw / 2, 0, std::max(0, W - tw));
      dc.TextOut(x, Y + 10, bars_[i].label);
    }
  }
}
