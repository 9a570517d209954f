/*
 * Reads a settings file into a tree of nodes, merges written nodes into stored ones, and writes
 * the tree back as markup. LoadSettingsFile strips the root element and SaveSettingsFile puts it
 * back, so callers handle only the root's children. Both pick the route to disk through
 * LibraryFile, so a given file name is read and written the same way. MergeSettings and MergeNode
 * call each other, one tree level per round. No state is kept here between calls.
 */
#include "tests/support/demo/DemoSettingsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "maildata/DataFiles.h"
#include "maildata/ServiceCfg.h"
#include "maildata/SystemCfg.h"

namespace demo {

namespace {

bool RepeatsName(const SettingsNodes& nodes) {
  std::set<std::string> seen;
  for (const auto& n : nodes)
    if (!seen.insert(n.name).second) return true;
  return false;
}

void MergeNode(SettingsNode& stored, const SettingsNode& written) {
  // Names can pair up children only while they are unique on both sides. With stored a{b=1, c=2},
  // a written a{b=3} gives a{b=3, c=2}, but a written a{b=3, b=4} replaces the whole node and c is
  // gone.
  if (written.children.empty() || stored.children.empty() || RepeatsName(written.children) ||
      RepeatsName(stored.children)) {
    stored = written;
    return;
  }
  MergeSettings(stored.children, written.children);
}

// The text after an XML declaration, which the parser's wrapper cannot take.
std::string WithoutDeclaration(const std::string& text) {
  // The three bytes of a UTF-8 byte order mark are skipped like white space, so a declaration
  // behind one is still found.
  size_t at = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (at == std::string::npos) return {};
  if (text.compare(at, 5, "<?xml") == 0) {
    size_t end = text.find("?>", at);
    // A declaration that is never closed gives an empty text, which LoadSettingsFile refuses
    // because the file itself has bytes.
    return end == std::string::npos ? std::string() : text.substr(end + 2);
  }
  return text.substr(at);
}

// Null means the name belongs to no library class and the caller must use plain file access.
std::unique_ptr<CCfg> LibraryFile(const std::string& file) {
  if (file == "system.cfg") return std::make_unique<CSystemCfg>(true);
  if (file == "service.cfg") return std::make_unique<CServiceCfg>(true);
  return nullptr;
}

}  // namespace

void MergeSettings(SettingsNodes& stored, const SettingsNodes& written) {
  // The first stored node of each name: a document may hold tens of thousands of children,
  // and a search of them for each written child would be quadratic.
  std::unordered_map<std::string, size_t> first;
  first.reserve(stored.size() + written.size());
  for (size_t i = 0; i < stored.size(); ++i) first.emplace(stored[i].name, i);
  for (const auto& w : written) {
    // The index is the size before push_back, so it is the place the new node gets. With two
    // stored nodes, a new name maps to 2, and a second written node of that name merges into that
    // one. Nodes are only appended, so the indexes in the map stay valid.
    auto [it, added] = first.emplace(w.name, stored.size());
    if (added)
      stored.push_back(w);
    else
      MergeNode(stored[it->second], w);
  }
}

SettingsNode* FindNode(SettingsNodes& nodes, const std::string& name) {
  for (auto& n : nodes)
    if (n.name == name) return &n;
  return nullptr;
}
const SettingsNode* FindNode(const SettingsNodes& nodes, const std::string& name) {
  for (const auto& n : nodes)
    if (n.name == name) return &n;
  return nullptr;
}

bool LoadSettingsFile(const std::string& file, SettingsNodes& out, std::string* error) {
  // Cleared first and filled only after the last check, so a failed load leaves no nodes behind.
  out.clear();
  const std::string path = DataFilePath(file);
  FileStamp stamp;
  if (!GetFileStamp(path, &stamp)) return true;  // not made yet
  std::string text;
  if (auto cfg = LibraryFile(file)) {
    text = cfg->GetDocument()->GetDoc();
  } else if (!ReadFileBytes(path, text)) {
    return false;
  }
  text = WithoutDeclaration(text);
  // No text counts as an empty document only when the file has zero bytes; a file holding just a
  // declaration is a failure.
  if (text.empty()) return stamp.size == 0;
  SettingsNodes top;
  if (!ParseSettingsMarkup(text, top, error)) return false;
  if (top.size() != 1 || top.front().name != "database") {
    if (error) *error = "no single \"database\" element";
    return false;
  }
  out = std::move(top.front().children);
  return true;
}

size_t SettingsDepth(const SettingsNodes& nodes) {
  size_t depth = 0;
  // For a{b} the inner call gives 1 for b, so a counts 2; SaveSettingsFile then adds 1 for the
  // root and compares 3 with the limit.
  for (const auto& n : nodes) depth = std::max(depth, 1 + SettingsDepth(n.children));
  return depth;
}

bool SaveSettingsFile(const std::string& file, const SettingsNodes& nodes, std::string* why) {
  // what the reader refuses must not be stored: every later read and write would fail
  const size_t depth = 1 + SettingsDepth(nodes);
  if (depth > kMaxSettingsDepth) {
    if (why)
      *why = "The settings would be stored in data/" + file + " nested " + std::to_string(depth) +
             " elements deep (with its \"database\" element), and a settings file may nest " +
             std::to_string(kMaxSettingsDepth) + " deep at most. Nothing was changed.";
    return false;
  }
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database>\r\n" +
                           WriteSettingsMarkup(nodes) + "</database>\r\n";
  // Runs only after the depth check, so a refused tree touches neither the library's document nor
  // the disk.
  if (auto cfg = LibraryFile(file)) {
    cfg->GetDocument()->SetDoc(text);
    if (cfg->Save()) return true;
  } else if (WriteFileWithBackup(DataFilePath(file), text, false)) {
    // proxy and key settings are kept here: the writer makes the file the demo user's alone
    return true;
  }
  if (why) *why = "data/" + file + " cannot be written";
  return false;
}

bool ParseRequestBody(const StandInRequest& r, SettingsNodes& out, std::string* error) {
  out.clear();
  const std::string body = RequestBody(r.raw);
  // A blank body is a valid request without nodes and never reaches the parser.
  if (body.find_first_not_of(" \r\n\t") == std::string::npos) return true;
  return ParseSettingsMarkup(body, out, error);
}

}  // namespace demo
