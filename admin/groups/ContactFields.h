#pragma once
// The 19 contact fields the contact import and export share, in file column order: display
// name string, element and what an import keeps of a value.
#include <cstddef>
#include <string>

#include "admin/groups/ContactRecord.h"

struct ContactField {
  int name;  // display name string id
  std::wstring ContactRecord::*member;
  std::size_t keep;  // characters an import keeps
};

inline constexpr std::size_t kContactFieldCount = 19;
const ContactField* ContactFields();  // kContactFieldCount entries; 0 is "Name" (cn and sn)
// The display names as registered ("Name", "E-Mail", ...).
std::wstring ContactFieldName(std::size_t index);
