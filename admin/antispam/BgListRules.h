#pragma once
// The rules of the bad and good lists without windows: what Add and Import make of a typed
// entry, the free-mail domains, the built-in good lists, reading a list from the settings
// document's "option" block and writing it back.
#include <string>
#include <vector>

#include "shared/markup/XmlDB.h"

// Trimmed of white space at both ends, "<", ">" and tabs removed, A to Z in lower case; blanks
// the brackets held at an end are trimmed too.
std::wstring NormaliseBgEntry(const std::wstring& text);
// Equal when ASCII letters are compared without regard to case.
bool SameBgEntry(const std::wstring& a, const std::wstring& b);
// Whether the entry is one of the free-mail domains, as "domain", "@domain" or "*@domain".
bool IsFreeMailEntry(const std::wstring& entry);

// The built-in lists, in their order.
const std::vector<std::wstring>& FreeMailDomains();
const std::wstring& DefaultGoodHostList();
const std::wstring& DefaultGoodPtrList();

// The non-empty ";"-parts of a list element's text, as received.
std::vector<std::wstring> SplitBgList(const std::wstring& text);
// The list element of the "option" block (protocol / antispam or smtpoption / option): its
// first occurrence, or the first of the legacy name when the element is absent. False when
// neither is there (or the block is missing); entries is then empty.
bool ReadBgList(CXmlDB& doc, const char* element, const char* legacy,
                std::vector<std::wstring>& entries);
// "<name>" the entries escaped and joined with ";" "</name>\r\n".
std::wstring BgListLine(const char* element, const std::vector<std::wstring>& entries);

// The names of the "option" children the list pages own (the eight lists and the two older
// good lists): the bad and good list view never carries them over.
bool IsBgListElement(const std::string& name);
