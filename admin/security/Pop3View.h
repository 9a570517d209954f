#pragma once
// The external POP3 download accounts (kNodePop3): the list of accounts with add, modify,
// delete, export and import, the add and modify dialogs and the header-field picker.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Pop3Requests.h"
#include "admin/shell/RecordListView.h"

// True when a goes before b under the sort choice: user names or hosts without letter case,
// status and delivery kind as unsigned numbers.
bool CompareAccounts(const Pop3AccountRecord& a, const Pop3AccountRecord& b,
                     const ListSortState& sort);

// One check of the add and modify dialogs' OK: the message shown when it fails.
struct Pop3Check {
  int message;
  bool (*fails)(const Pop3Account& account);
};
// Every check in the order OK applies them (the delivery kind and error handling already
// taken from the controls).
const std::vector<Pop3Check>& Pop3OkChecks();
// The message of the first check the account fails; 0 when it passes them all.
int FirstPop3Refusal(const Pop3Account& account);

// Which mail header fields name the local recipient.
class CPop3DetailDlg : public CDialog {
 public:
  CPop3DetailDlg(std::wstring flags, std::wstring field);
  std::wstring m_flags, m_field;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnToggleField(int index);
};

class CPop3AddDlg : public CDialog {
 public:
  CPop3AddDlg();
  // The body of the request (after OK).
  std::wstring BuildRequest() const;
  const Pop3Account& Account() const { return m_account; }

  void OnDeliveryChoice();
  void OnErrorDiscard();
  void OnErrorDeliver();
  void OnDefaultPort();
  void OnSizeUnit();
  virtual void OnSelectField();

 protected:
  CPop3AddDlg(int templateId, bool edit);
  bool OnInitDialog() override;
  void OnOK() override;
  void FillControls();
  void TakeControls();

  Pop3Account m_account;
  bool m_edit;
};

class CPop3EditDlg : public CPop3AddDlg {
 public:
  CPop3EditDlg();
  // Fills the dialog from the read reply before it opens; pop3id is the row's, kept when the
  // reply names none.
  void LoadFromReply(const std::string& reply, std::uint32_t pop3id);
  void OnSelectField() override;
};

class CPop3View : public CRecordListView<Pop3AccountRecord> {
 public:
  CPop3View();
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  void OnExport();
  void OnImport();
  static ListSortState& SortState();
  // The last successful list reply, whole.
  const std::string& KeptReply() const { return m_reply; }
  bool UpdateData(bool) { return true; }

 protected:
  int ReadList(std::string& result, std::vector<Pop3AccountRecord>& rows) override;
  std::wstring Cell(const Pop3AccountRecord& a, int column) const override;
  const std::wstring& KeyOf(const Pop3AccountRecord& a) const override { return a.username; }
  const std::wstring& DomainOf(const Pop3AccountRecord& a) const override { return a.host; }
  void SortRows(std::vector<Pop3AccountRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const Pop3AccountRecord& a, const Pop3AccountRecord& b) const override {
    return a.pop3id == b.pop3id;
  }
  RowDelete DeleteRow(const Pop3AccountRecord&) override { return RowDelete::Failed; }
  bool RangeFiltered() const override { return false; }

 private:
  std::string m_reply;
  bool m_readAny = false;
};
