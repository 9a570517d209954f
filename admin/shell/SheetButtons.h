#pragma once
// What the account sheets (mailbox and group, wizard and tabbed) do once built: each of their
// buttons takes its text from the string table, OK is the default button, and there is no
// Apply.
#include "platform/ui/Sheet.h"

void InitAccountSheetButtons(CPropertySheet& sheet);
