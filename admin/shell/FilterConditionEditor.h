#pragma once
// The combined filter conditions editor, for views of any area: the anti-spam area installs
// its "Filter" dialog here at start-up, so a rule dialog elsewhere opens it without
// including that area.
//
//   std::string filter = m_filter;               // a combined condition text, ASCII
//   if (EditFilterConditions(this, filter)) m_filter = filter;
#include <functional>
#include <string>

class CWnd;

// Shows the dialog over text; true after OK with text replaced (empty: no condition), false
// after Cancel with text as it was.
using FilterConditionEditor = std::function<bool(CWnd* parent, std::string& conditionText)>;
void SetFilterConditionEditor(FilterConditionEditor editor);
// false, text unchanged, when no editor is installed.
bool EditFilterConditions(CWnd* parent, std::string& conditionText);
