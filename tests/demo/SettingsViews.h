// The settings views of each area for SettingsViewsTest.cpp, one file per area group (their
// headers cannot share a file): the nodes, and Apply on the view a node shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CChildFrame;
class CWnd;

struct SettingsViewNode {
  int node;
  const char* name;
};

// Registers the resources and views of every area below.
void RegisterSettingsViewAreas();

std::vector<SettingsViewNode> TransferSettingsNodes();
std::vector<SettingsViewNode> SystemSettingsNodes();
std::vector<SettingsViewNode> AntispamSettingsNodes();

// The list views of the group: they open without a message; rows is the list's row count
// once the view is shown (-1 when the node has no such view).
std::vector<SettingsViewNode> ListViewNodes();
int ListViewRows(CWnd* view);

// Apply on the node's view when it is one of the group's classes: true with applied set.
template <class V>
bool TryApply(CWnd* view, bool& applied) {
  auto* v = dynamic_cast<V*>(view);
  if (v) applied = v->Apply();
  return v != nullptr;
}
bool ApplyTransferView(CWnd* view, bool& applied);
bool ApplySystemView(CWnd* view, bool& applied);
bool ApplyAntispamView(CWnd* view, bool& applied);

// The SMTP view's most recipients box: types a value in and applies, or reads it after a
// refresh.
bool ApplySmtpMaxRecipients(CChildFrame& f, const wchar_t* value);
bool ReadSmtpMaxRecipients(CChildFrame& f, std::wstring& value);
