// Sorting rows through an index, so that keys made once per row can be compared by position.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

// Sorts rows by less(i, j), which compares rows i and j as they stood before the sort.
template <class R, class Less>
void SortByIndexes(std::vector<R>& rows, Less less) {
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), less);
  std::vector<R> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}
