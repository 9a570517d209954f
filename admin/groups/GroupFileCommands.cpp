// The group view's file commands: the exports of the groups it lists, with their settings or
// their members only, and the two import wizards.
#include <algorithm>

#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupFiles.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/ImportGroupSheet.h"
#include "admin/shell/Globals.h"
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

std::vector<GroupRecord> Copy(GroupRefs groups) {
  std::vector<GroupRecord> out;
  out.reserve(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) out.push_back(groups[i]);
  return out;
}

}  // namespace

void CGroupView::OnExportGroups() {
  ExportGroupFile(ProposedMemberFileName(L"%s-groups.csv", m_domain),
                  GroupsFileBytes(Copy(Groups()), m_primary));
}

void CGroupView::OnExportMembers() {
  ExportGroupFile(ProposedMemberFileName(L"%s-groupmembers.csv", m_domain),
                  GroupMembersFileBytes(Copy(Groups()), m_primary));
}

std::vector<std::wstring> CGroupView::ImportDomains() const {
  std::vector<std::wstring> out;
  for (const std::wstring& d : m_domainList)
    if (m_adminType != kDomainAdmin ||
        std::any_of(m_managed.begin(), m_managed.end(),
                    [&](const std::wstring& m) { return EqualsNoCaseAZ(m, d); }))
      out.push_back(d);
  return out;
}

void CGroupView::OnImportGroups() {
  CImportGroupSheet sheet(this);
  sheet.Prepare({ImportDomains(), m_primary}, Caches());
  if (sheet.DoModal() == ID_WIZFINISH) Refresh();
}

void CGroupView::OnImportMembers() {
  CImportGroupMemberSheet sheet(this);
  sheet.Prepare({ImportDomains(), m_primary}, Caches());
  if (sheet.DoModal() == ID_WIZFINISH) Refresh();
}
