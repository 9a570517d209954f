#pragma once
// One column of a list as a test reads it: row by row, top to bottom.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

// The texts a view hands its list (OnGetDispInfo) for the rows it shows: ShownRows(),
// ShownDomains(), ShownAliases() or Records() where it has them, else its list's rows.
template <class V>
std::vector<std::wstring> Column(V& view, int column) {
  int rows = 0;
  if constexpr (requires { view.ShownRows(); })
    rows = int(view.ShownRows().size());
  else if constexpr (requires { view.ShownDomains(); })
    rows = int(view.ShownDomains().size());
  else if constexpr (requires { view.ShownAliases(); })
    rows = int(view.ShownAliases().size());
  else if constexpr (requires { view.Records(); })
    rows = int(view.Records().size());
  else
    rows = view.List().GetItemCount();
  std::vector<std::wstring> out;
  for (int r = 0; r < rows; ++r) out.push_back(view.OnGetDispInfo(r, column));
  return out;
}

// The texts a list control shows.
inline std::vector<std::wstring> Column(CListCtrl& list, int column) {
  std::vector<std::wstring> out;
  for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemText(r, column));
  return out;
}
