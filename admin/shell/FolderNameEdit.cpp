#include "admin/shell/FolderNameEdit.h"

#include <cwchar>

bool CFolderNameEdit::OnChar(wchar_t ch) { return ch == 0 || !std::wcschr(kRefused, ch); }

void CFolderNameEdit::SubclassDlgItem() {
  owner_->SetItemCharFilter(id_, [](wchar_t ch) { return !OnChar(ch); });
}
