#pragma once
// The administrator accounts (kNodeAdministrators): the list of every account of the server
// and the add and edit dialogs with the account's kind and scope.
#include <string>
#include <vector>

#include "admin/connection/SecurityRequests.h"
#include "admin/shell/RecordListView.h"
#include "platform/ui/Controls.h"

class CChildFrame;

// The kinds as the dialogs and the wire number them.
enum AdminKind : std::uint32_t { kKindSuper = 0, kKindDomain = 1, kKindRole = 2 };

// True when a goes before b under the sort choice: user names without letter case, with
// "admin" first ascending and last descending; type and status as numbers; descriptions by
// CompareUtf8.
bool CompareAdministrators(const AdministratorRecord& a, const AdministratorRecord& b,
                           const ListSortState& sort);

// What the add and edit dialogs share: the account's fields, the kind's scope controls, the
// two lists and the OK checks.
class CAdminDlgBase : public CDialog {
 public:
  AdministratorAccount m_account;
  // The add or modify body from the fields (after OK).
  std::wstring BuildRequest() const;
  // The account as the body carries it.
  AdministratorAccount AccountToSend() const;

 protected:
  CAdminDlgBase(int templateId, CChildFrame* frame, bool edit);
  bool OnInitDialog() override;
  void OnOK() override;
  // The password the body carries.
  virtual std::wstring PasswordToSend() const { return m_account.password; }
  std::uint32_t ChosenKind() const;
  void ApplyKind(std::uint32_t kind);

  CChildFrame* m_frame;
  bool m_edit;
  bool m_filling = false;  // the dialog fills its controls itself
  CListCtrl m_domainList, m_rightsList;
  std::vector<std::wstring> m_domains;  // the domain list's rows, sorted
  bool m_monitor = false, m_sign = false;
};

class CAdminAddDlg : public CAdminDlgBase {
 public:
  explicit CAdminAddDlg(CChildFrame* frame = nullptr);
};

class CAdminEditDlg : public CAdminDlgBase {
 public:
  explicit CAdminEditDlg(CChildFrame* frame = nullptr);
  // The fields from a read reply's account, before the dialog opens. The password received
  // stays in the dialog; the edits show "******" for it.
  void LoadAdministrator(const AdministratorAccount& account);
  bool PasswordChanged() const { return m_passwordChanged; }

 protected:
  bool OnInitDialog() override;
  std::wstring PasswordToSend() const override;

 private:
  std::wstring m_receivedPassword;
  bool m_passwordChanged = false;
};

class CAdministratorView : public CRecordListView<AdministratorRecord> {
 public:
  CAdministratorView();
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  // The view's request text: the body follows for operations 10 to 12, the name line for 13.
  std::wstring MakeCommand(int module, int operation, const std::wstring& body = {});
  bool UpdateData(bool) { return true; }
  static ListSortState& SortState();

 protected:
  int ReadList(std::string& result, std::vector<AdministratorRecord>& rows) override;
  std::wstring Cell(const AdministratorRecord& a, int column) const override;
  const std::wstring& KeyOf(const AdministratorRecord& a) const override { return a.username; }
  const std::wstring& DomainOf(const AdministratorRecord& a) const override { return a.username; }
  void SortRows(std::vector<AdministratorRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const AdministratorRecord& a, const AdministratorRecord& b) const override {
    return a.username == b.username;
  }
  RowDelete DeleteRow(const AdministratorRecord&) override { return RowDelete::Failed; }
};
