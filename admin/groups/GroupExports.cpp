// The group view's exports: the groups it lists, with their settings or their members only.
#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupFiles.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/MemberFile.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

namespace {

void ExportGroupFile(const std::wstring& proposed, const std::string& bytes) {
  std::wstring filter = LoadStringRes(kStrGroupFileFilter);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  std::optional<std::wstring> path = AskSaveFileName(L"", filter, proposed);
  if (!path) return;
  bool ok;
  {
    CWaitCursor wait;
    ok = WriteFileReplacing(WideToUtf8(*path), bytes);
  }
  ok ? InfoBox(kStrExportSuccess) : WarningBox(kStrExportFailed);
}

}  // namespace

void CGroupView::OnExportGroups() {
  ExportGroupFile(ProposedMemberFileName(L"%s-groups.csv", m_domain),
                  GroupsFileBytes(m_groups, m_primary));
}

void CGroupView::OnExportMembers() {
  ExportGroupFile(ProposedMemberFileName(L"%s-groupmembers.csv", m_domain),
                  GroupMembersFileBytes(m_groups, m_primary));
}
