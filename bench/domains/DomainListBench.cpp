// The domain list's work on a large server: sorting the rows by each kind of column, and
// filling and reading back every page of the domain sheet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "admin/resources/AdminResources.h"

namespace {

std::vector<DomainRecord> MakeDomains(size_t n) {
  std::mt19937 rng(7);
  std::vector<DomainRecord> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i].domainid = std::uint32_t(i + 1);
    v[i].domain = L"d" + std::to_wstring(rng()) + L".example.org";
    v[i].description = L"Domain " + std::to_wstring(rng() % 1000);
    v[i].usedmailquota = rng();
    v[i].type = i == n / 2 ? 1 : 0;
  }
  return v;
}

// column 0: text keys with the primary domain first; 3: code-page text; 8: numbers
void BM_SortDomains(benchmark::State& state) {
  const auto base = MakeDomains(size_t(state.range(0)));
  ListSortState sort{int(state.range(1)), true};
  for (auto _ : state) {
    auto v = base;
    SortDomainRows(v, sort);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The same rows through the plain comparator, for comparison.
void BM_SortDomainsByComparator(benchmark::State& state) {
  const auto base = MakeDomains(size_t(state.range(0)));
  ListSortState sort{int(state.range(1)), true};
  for (auto _ : state) {
    auto v = base;
    std::sort(v.begin(), v.end(), [&](const DomainRecord& a, const DomainRecord& b) {
      return CompareDomainRows(a, b, sort);
    });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortDomainsByComparator)
    ->Args({10000, 0})
    ->Args({10000, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDomains)
    ->Args({10000, 0})
    ->Args({10000, 3})
    ->Args({10000, 8})
    ->Unit(benchmark::kMillisecond);

// A Modify without opening any page: every page filled from the record and read back.
void BM_FillAndReadSheet(benchmark::State& state) {
  RegisterAdminResources();
  RegisterDomainArea();
  DomainRecord rec = MakeDomains(1).front();
  rec.mailquota = 1536ull << 20;
  rec.signature = L"{BASE64}YWJj";
  for (auto _ : state) {
    CDomainSheet sheet(61364, nullptr);
    sheet.FillPages(rec);
    DomainRecord out = rec;
    sheet.ReadPages(out);
    benchmark::DoNotOptimize(out.mailquota);
  }
}
BENCHMARK(BM_FillAndReadSheet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
