// The demo's settings documents on disk: each family's document is kept as children of the
// root "database" of a file in the data folder (data/system.cfg and data/service.cfg where the
// server keeps the same content there, a file of the demo's own otherwise), read and written
// by one request at a time under the demo's store lock.
#pragma once

#include <string>
#include <vector>

#include "tests/support/settings/SettingsHandler.h"

namespace demo {

using SettingsNodes = std::vector<SettingsNode>;

// Merges a written document into a stored one: an element of a new name is added; one whose
// written form or stored form has no children, or repeats a child name (a list), replaces
// the stored one whole; otherwise their children are merged the same way. A write that leaves
// out a child (a value the view only shows) keeps the stored one, and a list always comes
// back as written.
void MergeSettings(SettingsNodes& stored, const SettingsNodes& written);

// The first node of that name, or null.
SettingsNode* FindNode(SettingsNodes& nodes, const std::string& name);
const SettingsNode* FindNode(const SettingsNodes& nodes, const std::string& name);

// The children of "database" of data/<file>: system.cfg and service.cfg through the mail
// data library's own classes (their lock and cache), other names as plain files. A missing
// or empty file gives no nodes; false when the file is there but cannot be parsed (a write
// must not replace it then), with the reason in error when given.
bool LoadSettingsFile(const std::string& file, SettingsNodes& out, std::string* error = nullptr);
// How deep the nodes nest: 1 for elements without children, 0 for none.
size_t SettingsDepth(const SettingsNodes& nodes);
// Writes the nodes back as the file's "database"; false when it cannot be written, or when
// the file would nest deeper than kMaxSettingsDepth with "database" counted, since it could
// not be read again (why, when given, says which).
bool SaveSettingsFile(const std::string& file, const SettingsNodes& nodes,
                      std::string* why = nullptr);

// The parsed body of a write request; false when it is not well-formed markup or nests
// deeper than kMaxSettingsDepth, with the parser's message in error when given.
bool ParseRequestBody(const StandInRequest& r, SettingsNodes& out, std::string* error = nullptr);

}  // namespace demo
