// What the administrator would find amiss in a window's layout on the run's screen: a sideways
// scroll bar while the screen has the width, a window past the screen's free area, a tree
// label or list heading cut at its first width, a check box or picture cut by its row, Apply
// and Reset apart from each other or from the view's lower-right corner.
//
// Each finding is printed once, as "LAYOUT <kind> <where>: <what>"; the test counts them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

class QWidget;

namespace e2e {

// The view of a node in its pane of the connection window, and the navigation tree beside it
// (on the program's thread, once the node is shown).
void CheckLayoutOfNode(int pos, int node);
// The window in front: a dialog, sheet or wizard page is checked once it has stood for a
// moment; each page of a sheet or wizard counts on its own (on the program's thread).
void CheckLayoutOfModal();

// One finding, printed once as "LAYOUT <kind> <where>: <what>" (on the program's thread).
void ReportFinding(const std::string& kind, const std::string& where, const std::string& what);

// The findings in admin_e2e's output.
inline std::vector<std::string> LayoutFindings(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("LAYOUT ", 0) == 0) found.push_back(line.substr(7));
  return found;
}

}  // namespace e2e
