#include "admin/shell/GraphCtrl.h"

#include <algorithm>
#include <climits>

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

CGraphCtrl::Geometry CGraphCtrl::Layout(
    int width, int height, const std::function<int(const std::wstring&)>& labelWidth) const {
  Geometry g{};
  const int L = leftMargin_;
  const int Y = height - bottomMargin_;
  g.axisY = Y;
  // A range narrower than one step (or upside down) has no scale to divide: one labelled
  // mark at the axis, and bars only where they rise above the minimum by whole steps.
  const int steps = (max_ - min_) / step_;
  const int U = steps > 0 ? (Y - 5) / steps : 0;
  const int D = U / 2;
  g.stepPixels = U;
  g.halfStep = D;
  if (D > 0) {
    for (int k = 0; k * D <= Y + 5; ++k)
      g.marks.push_back({Y - k * D, k % 2 == 0,
                         k % 2 == 0 ? k / 2 * static_cast<long long>(step_) + min_ : 0, k > 0});
  } else {
    g.marks.push_back({Y, true, min_, false});
  }
  if (bars_.empty()) return g;
  const int n = int(bars_.size());
  const int S = (width - L) / n;
  const int B = std::max(0, std::min(widestBar_, S - barGap_));  // no room: no fill
  int labelsEnd = INT_MIN;  // right end of the last label placed, with its spacing
  for (int i = 0; i < n; ++i) {
    const int x = L + i * S + barGap_;
    // a bar far over the range is cut at the top all the same; the bound keeps the
    // conversion defined
    float h = float(double(bars_[size_t(i)].value) - min_) / float(step_) * float(U);
    h = std::clamp(h, 0.0f, float(1 << 30));
    const bool even = i % 2 == 0;
    BarBox b{x, Y - int(h), B, int(h), x + B / 2, even ? 8 : 4, even, x, Y + 10};
    if (even && labelWidth) {
      // Too narrow a control for every second label: a label that would run into the one
      // before is left out, and the last one moves left rather than past the edge.
      const int w = labelWidth(bars_[size_t(i)].label);
      b.labelX = std::min(x, width - w);
      b.labelled = b.labelX >= labelsEnd;
      if (b.labelled) labelsEnd = b.labelX + w + kLabelSpacing;
    }
    g.bars.push_back(b);
  }
  return g;
}

void CGraphCtrl::OnPaint(CDC& dc) {
  const int W = dc.Width(), H = dc.Height(), L = leftMargin_;
  dc.SelectFont(L"Arial", 9);
  const Geometry g = Layout(W, H, [&dc](const std::wstring& t) { return dc.GetTextWidth(t); });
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
    if (grid_ && m.gridLine) dc.FillSolidRect(L, m.y, W - L, 1, RGB(0xF0, 0xF0, 0xF0));
  }
  for (size_t i = 0; i < g.bars.size(); ++i) {
    const BarBox& b = g.bars[i];
    if (b.height > 0 && b.width > 0)
      dc.FillSolidRect(b.x, b.top, b.width, b.height, bars_[i].colour);
    dc.FillSolidRect(b.tickX, Y + 2, 1, b.tickHeight, axis_);
    if (b.labelled) dc.TextOut(b.labelX, b.labelY, bars_[i].label);
  }
}
