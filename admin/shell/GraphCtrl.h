#pragma once
// A vertical bar chart with a value scale on the left, ticks and labels under the bars and
// horizontal grid lines, drawn in one piece.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class CGraphCtrl : public CWnd {
 public:
  struct Bar {
    int value;
    COLORREF colour;
    std::wstring label;  // at most 32 characters
  };
  // What DrawGraph draws, for a client area of that size.
  struct Mark {
    int y;
    bool labelled;
    long long label;  // the value printed beside a labelled mark
    bool gridLine;
  };
  struct BarBox {
    int x, top, width, height;  // width or height 0: not filled
    int tickX, tickHeight;
    bool labelled;
    int labelX, labelY;  // the label's top left corner
  };
  struct Geometry {
    int axisY, stepPixels, halfStep;
    std::vector<Mark> marks;
    std::vector<BarBox> bars;
  };

  CGraphCtrl();
  // Takes the place of the form's control id.
  bool SubclassDlgItem(int id, CWnd* parent) { return CWnd::SubclassDlgItem(id, parent); }
  void SetStep(int step);
  void SetBackgroundColor(COLORREF c) { background_ = c; }
  void SetAxisColor(COLORREF c) { axis_ = c; }
  void SetTextColor(COLORREF c) { text_ = c; }
  bool SetRange(int minimum, int maximum);
  int AddBar(int value, COLORREF colour, const std::wstring& label);
  void RemoveAllBars() { bars_.clear(); }
  void DrawGraph() {
    Invalidate();
    UpdateWindow();
  }
  void OnPaint(CDC& dc) override;
  // Bars are labelled at even positions. With labelWidth (a label's width in pixels) a label
  // is also kept clear of the one before it and of the right edge.
  Geometry Layout(int width, int height,
                  const std::function<int(const std::wstring&)>& labelWidth = nullptr) const;

  const std::vector<Bar>& Bars() const { return bars_; }
  int Step() const { return step_; }
  int RangeMin() const { return min_; }
  int RangeMax() const { return max_; }

 private:
  std::vector<Bar> bars_;
  int step_ = 5, leftMargin_ = 60, bottomMargin_ = 40, barGap_ = 10, widestBar_ = 50;
  bool grid_ = true;
  int min_ = 0, max_ = 100;
  static constexpr int kLabelSpacing = 4;
  COLORREF background_ = 0xFFFFFF, axis_ = 0, text_ = 0;
};
