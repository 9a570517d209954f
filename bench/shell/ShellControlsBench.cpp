// Sorting the shell's lists: a 20000-row list by a number, a text and a date column, and a
// tree list of 200 groups with 50 members each by its name column (every level).
// Target: each well under 200 ms on the build machine, so a click on a header feels instant.
#include <benchmark/benchmark.h>

#include <string>

#include "admin/shell/SortClass.h"
#include "admin/shell/TreeList.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kListId = 100, kSpotId = 101;

CDialog& Form() {
  static bool registered = [] {
    RegisterDialogs({{39901, L"", {{kListId, Ctl::ReportList}, {kSpotId, Ctl::Placeholder}}}});
    return true;
  }();
  (void)registered;
  static CDialog form(39901);
  static bool created = form.Create();
  (void)created;
  return form;
}

void FillList(CListCtrl& l, int rows) {
  l.DeleteAllItems();
  if (l.GetColumnCount() == 0) {
    l.InsertColumn(0, L"Size");
    l.InsertColumn(1, L"Name");
    l.InsertColumn(2, L"Date");
  }
  unsigned seed = 12345;
  for (int r = 0; r < rows; ++r) {
    seed = seed * 1103515245u + 12345u;
    int row = l.InsertItem(r, std::to_wstring(seed % 100000));
    l.SetItemText(row, 1, L"user" + std::to_wstring(seed % 7919));
    l.SetItemText(row, 2,
                  L"2026-" + std::to_wstring(1 + seed % 12) + L"-" +
                      std::to_wstring(1 + seed % 28) + L" 10:" + std::to_wstring(10 + seed % 50));
  }
}

void BM_SortList(benchmark::State& state) {
  CListCtrl l(Form(), kListId);
  const int kind = int(state.range(0));
  const int column = kind == kSortNumber ? 0 : kind == kSortText ? 1 : 2;
  for (auto _ : state) {
    state.PauseTiming();
    FillList(l, 20000);
    state.ResumeTiming();
    CSortClass s(l, column);
    s.Sort(true, kind);
  }
}
BENCHMARK(BM_SortList)
    ->Arg(kSortNumber)
    ->Arg(kSortText)
    ->Arg(kSortDate)
    ->Unit(benchmark::kMillisecond);

void BM_SortTreeList(benchmark::State& state) {
  static CTreeListWnd wnd;
  static bool made = wnd.SubclassDlgItem(kSpotId, &Form());
  (void)made;
  CTreeListCtrl& t = wnd.Tree();
  if (t.ColumnCount() == 0) t.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
  for (auto _ : state) {
    state.PauseTiming();
    t.DeleteAllItems();
    for (int g = 0; g < 200; ++g) {
      HTREEITEM group = t.InsertItem(L"group" + std::to_wstring((g * 37) % 200));
      for (int m = 0; m < 50; ++m) t.InsertItem(L"member" + std::to_wstring((m * 13) % 50), group);
    }
    state.ResumeTiming();
    wnd.OnColumnClick(0);
  }
}
BENCHMARK(BM_SortTreeList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  UiInitialize(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
