#pragma once
// "Filter" (dialog 341): the combined filter conditions dialog, five rows of field, match and
// content joined by AND or OR. The mail filter rule dialogs show the same rows with the same
// helpers; the mail rule dialogs of other areas open it through EditFilterConditions
// (admin/shell/FilterConditionEditor.h).
//
//   CFilterCombine dlg(parent);
//   dlg.ConditionText = text;           // empty: no condition
//   if (dlg.DoModal() == IDOK) text = dlg.ConditionText;
#include <string>

#include "admin/antispam/FilterCombineText.h"
#include "platform/ui/Wnd.h"

// The rows' lists filled with the tables' texts and entry 0 chosen; the content edits limited
// in typing (not in what the program sets) to contentChars.
void InitConditionControls(CWnd& dlg, int contentChars);
// The rows and the choice into the controls; a position the lists cannot show leaves the list
// without a selection.
void ShowConditions(CWnd& dlg, const FilterConditions& c);
// The controls into rows and choice; a list without a selection counts as 0.
void ReadConditions(const CWnd& dlg, FilterConditions& c);
// An edit refuses typed characters once it holds chars of them; a longer text set by the
// program stays whole.
void LimitTyping(CWnd& dlg, int id, int chars);
// The content check of OK: the first row whose match asks for a content it lacks gets the
// focus and 62705; false then.
bool CheckConditionContents(CWnd& dlg, const FilterConditions& c);

class CFilterCombine : public CDialog {
 public:
  explicit CFilterCombine(CWnd* parent = nullptr);
  // In: the text to edit. Out after IDOK: the new text (empty when no row is set).
  std::string ConditionText;
  FilterConditions m_conditions;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

// Opens the dialog over text; true after OK with text replaced, false after Cancel with text
// as it was.
bool RunFilterCombine(CWnd* parent, std::string& text);
