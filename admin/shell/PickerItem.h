#pragma once
// One row of a mailbox picker, for every area that shows the mailboxes and groups of a
// domain to pick from (the mailbox area's pickers, the rule dialogs).
#include <string>

struct PickerItem {
  enum { kMailbox = 0, kGroup = 1 };
  int type = kMailbox;
  std::wstring name, domain, fullName;
  std::wstring company;     // a mailbox's company, a group's description
  std::wstring department;  // a mailbox's department (its name once known); empty for groups
};
