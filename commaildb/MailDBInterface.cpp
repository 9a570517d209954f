/*
 * Gives the mail database object its COM identity, its calls by name and its access to the
 * process-wide setup. A script's method name is turned into a DISPID by GetIDsOfNames, and Invoke
 * uses that DISPID to call the same virtual method a C++ caller would reach directly. Both read
 * one static table, so a name and its call cannot disagree. InitControl and GetDBPath write and
 * read the shared program folder, so a folder set through one object is seen through all of them.
 */
#include "commaildb/MailDBInterface.h"

#include "commaildb/Boundary.h"
#include "commaildb/ProcessState.h"
#include "commaildb/ValueDispatch.h"
#include "maildata/DataFiles.h"

using namespace corviel;

// ---- IUnknown, IDispatch ----

HRESULT CMailDBInterface::QueryInterface(const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // All three identifiers yield the same pointer, which keeps the COM rule that asking for
  // IUnknown always gives one address per object. The cast must come before the conversion to
  // void*, which forgets the type.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IMailDBInterface) {
    *out = static_cast<IMailDBInterface*>(this);
    // The new reference belongs to the caller, who must Release it.
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CMailDBInterface::GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) {
  return DispGetIDsOfNames(MethodTable(), names, count, ids);
}

HRESULT CMailDBInterface::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) {
  return DispInvoke(MethodTable(), static_cast<IMailDBInterface*>(this), id, flags, params, result);
}

// Both statics are built once, on the first call, and last as long as the process, so the returned
// reference stays valid.
const DispTable<IMailDBInterface>& CMailDBInterface::MethodTable() {
  using I = IMailDBInterface;
// One token supplies both the member pointer and the script-visible name, so renaming a method
// renames it for scripts too. ModifyUser at position 16 gets 0x60020000 + 16 = 0x60020010.
#define CORVIEL_ENTRY(method, position) \
  ValueDispEntry<I, &I::method>(kMailDBDispIdBase + (position), #method)
  static const DispMethod<I> methods[] = {
      CORVIEL_ENTRY(InitControl, 0),
      CORVIEL_ENTRY(GetDBPath, 1),
      CORVIEL_ENTRY(AddDomain, 2),
      CORVIEL_ENTRY(ModifyDomain, 3),
      CORVIEL_ENTRY(ModifyDomainStorage, 4),
      CORVIEL_ENTRY(ModifyDomainRight, 5),
      CORVIEL_ENTRY(ModifyDomainRight1, 6),
      CORVIEL_ENTRY(ModifyDomainRight2, 7),
      CORVIEL_ENTRY(ModifyDomainSendRecv, 8),
      CORVIEL_ENTRY(ModifyDomainFlow, 9),
      CORVIEL_ENTRY(ModifyDomainPwdPolicy, 10),
      CORVIEL_ENTRY(ModifyDomainLimit, 11),
      CORVIEL_ENTRY(DeleteDomain, 12),
      CORVIEL_ENTRY(AddDomainAlias, 13),
      CORVIEL_ENTRY(DeleteDomainAlias, 14),
      CORVIEL_ENTRY(AddUser, 15),
      CORVIEL_ENTRY(ModifyUser, 16),
      CORVIEL_ENTRY(ModifyUser1, 17),
      CORVIEL_ENTRY(ModifyUserStatus, 18),
      CORVIEL_ENTRY(ModifyUserAuthType, 19),
      CORVIEL_ENTRY(ModifyUserQuota, 20),
      CORVIEL_ENTRY(ModifyUserRight, 21),
      CORVIEL_ENTRY(ModifyUserRight1, 22),
      CORVIEL_ENTRY(ModifyUserRight2, 23),
      CORVIEL_ENTRY(ModifyUserSendRecv, 24),
      CORVIEL_ENTRY(ModifyUserFlow, 25),
      CORVIEL_ENTRY(ModifyUserPwdPolicy, 26),
      CORVIEL_ENTRY(ModifyUserAccess, 27),
      CORVIEL_ENTRY(DeleteUser, 28),
      CORVIEL_ENTRY(ChangePassword, 29),
      CORVIEL_ENTRY(CheckUser, 30),
      CORVIEL_ENTRY(Authenticate, 31),
      CORVIEL_ENTRY(AddUserAlias, 32),
      CORVIEL_ENTRY(DeleteUserAlias, 33),
      CORVIEL_ENTRY(AddGroup, 34),
      CORVIEL_ENTRY(ModifyGroup, 35),
      CORVIEL_ENTRY(ModifyGroup1, 36),
      CORVIEL_ENTRY(ModifyGroup2, 37),
      CORVIEL_ENTRY(ModifyGroup3, 38),
      CORVIEL_ENTRY(DeleteGroup, 39),
      CORVIEL_ENTRY(AddAdminUser, 40),
      CORVIEL_ENTRY(DeleteAdminUser, 41),
      CORVIEL_ENTRY(GetFolderMsgCount, 42),
      CORVIEL_ENTRY(GetUserStatus, 43),
      CORVIEL_ENTRY(GetGroupMember, 44),
      CORVIEL_ENTRY(GetGroupChildren, 45),
      CORVIEL_ENTRY(AddGroupMember, 46),
      CORVIEL_ENTRY(DelGroupMember, 47),
      CORVIEL_ENTRY(GetAllGroups, 48),
      CORVIEL_ENTRY(GetGroupsOfUser, 49),
      CORVIEL_ENTRY(GetAllUsers, 50),
      CORVIEL_ENTRY(GetAllDomains, 51),
  };
#undef CORVIEL_ENTRY
  // Counts rows only; the positions themselves are kept right by hand.
  static_assert(sizeof methods / sizeof methods[0] == kMailDBMethodCount);
  static const DispTable<I> table{methods, sizeof methods / sizeof methods[0]};
  return table;
}

// ---- the process-wide state ----

void CMailDBInterface::InitControl(BSTR pstrProgPath) { InitProcessState(AnsiArg(pstrProgPath)); }

BSTR CMailDBInterface::GetDBPath() { return AnsiResult(GetProgramDirectory()); }
