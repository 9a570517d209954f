#pragma once
// An edit control that refuses, as they are typed, the characters that cannot stand in a
// folder name. Pasted text and text set by the program are not filtered.
#include "platform/ui/Wnd.h"

class CFolderNameEdit {
 public:
  static constexpr wchar_t kRefused[] = L"\\/:*?'\"<>|@";
  CFolderNameEdit(CWnd& owner, int id) : owner_(&owner), id_(id) {}
  // Binds to the edit control once the owner's window exists.
  void SubclassDlgItem();
  static bool OnChar(wchar_t ch);  // false: the character is swallowed
 private:
  CWnd* owner_;
  int id_;
};
