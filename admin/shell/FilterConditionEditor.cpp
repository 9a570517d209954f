#include "admin/shell/FilterConditionEditor.h"

namespace {
FilterConditionEditor& Editor() {
  static FilterConditionEditor editor;
  return editor;
}
}  // namespace

void SetFilterConditionEditor(FilterConditionEditor editor) { Editor() = std::move(editor); }

bool EditFilterConditions(CWnd* parent, std::string& conditionText) {
  return Editor() ? Editor()(parent, conditionText) : false;
}
