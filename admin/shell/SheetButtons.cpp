/*
 * Relabels, from the string table, those of the five OK, Cancel and wizard buttons that a sheet
 * has, and hides Apply. Asking HasItem first lets one routine serve both wizards and tabbed
 * sheets.
 */
#include "admin/shell/SheetButtons.h"

#include "admin/shell/ShellIds.h"

void InitAccountSheetButtons(CPropertySheet& sheet) {
  const std::pair<int, int> buttons[] = {{IDOK, kStrButtonOk},
                                         {IDCANCEL, kStrButtonCancel},
                                         {ID_WIZBACK, kStrButtonBack},
                                         {ID_WIZNEXT, kStrButtonNext},
                                         {ID_WIZFINISH, kStrButtonFinish}};
  for (auto [id, text] : buttons)
    if (sheet.HasItem(id)) sheet.SetDlgItemText(id, LoadStringRes(text));
  // OK is the layer's default button wherever the sheet has one
  if (sheet.HasItem(ID_APPLY_NOW)) sheet.ShowItem(ID_APPLY_NOW, false);
}
