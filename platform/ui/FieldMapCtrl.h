#pragma once
// A field map grid, built into a Placeholder control of its owner: one row per source column
// with a check box, the column's name and an in-cell choice of the target field (a drop-down
// showing 10 rows). The box in the first column's header ticks every row, the next click
// clears them all. Refilling holds the redraw until the rows are in.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class CFieldMapCtrl {
 public:
  struct Row {
    std::wstring name;
    bool checked = false;
    int choice = -1;  // index into the choices, -1 shows nothing
  };
  CFieldMapCtrl(CWnd& owner, int placeholderId);
  ~CFieldMapCtrl();
  // Builds the grid once the owner's controls exist; the headings of the name and choice
  // columns and the three widths in pixels.
  bool Create(const std::wstring& nameHeading, const std::wstring& choiceHeading,
              int checkWidth, int nameWidth, int choiceWidth);
  bool IsValid() const;
  void SetChoices(const std::vector<std::wstring>& choices);
  void SetRows(const std::vector<Row>& rows);
  int GetRowCount() const;
  bool GetCheck(int row) const;
  void SetCheck(int row, bool checked);
  int GetChoice(int row) const;
  std::wstring GetChoiceText(int row) const;  // empty when nothing is chosen
  void SetChoice(int row, int choice);
  bool HeaderChecked() const;
  // What the user does, for tests: a click on the header's box.
  void ClickHeaderBox();
  // Rows shown by the in-cell drop-down.
  int VisibleChoiceRows() const;

 private:
  struct Impl;
  CWnd* owner_;
  int id_;
  std::unique_ptr<Impl> impl_;
};
