#pragma once
// The filter rule file ("filter.txt"): a "filter" element holding one "item" per rule, as the
// list reply carries it. Pure functions without windows.
#include <string>
#include <vector>

// The "filter" element of a list reply as the reply holds it (with the white space after it up
// to the next tag); empty when the reply has none.
std::string FilterFileText(const std::string& listReply);

// The add bodies of a file's rules, one per "item" of its top "filter" element in file order:
// each child named like an element of a rule, as "<name>" + escaped text + "</name>" CR LF in
// file order; other children, attributes and inner markup are left out. None when the top
// element is not "filter".
std::vector<std::wstring> FilterFileBodies(const std::string& fileText);
