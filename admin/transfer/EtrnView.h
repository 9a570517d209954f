#pragma once
// "ETRN Download" (kNodeEtrn): the server's ETRN entries, and the dialogs that add and change
// one entry.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/EtrnRequests.h"
#include "admin/shell/RecordListView.h"

// True when a goes before b under the sort choice: domain and server without regard to case,
// status by the enable number, description by its UTF-8 bytes.
bool CompareEtrnHosts(const EtrnHostRecord& a, const EtrnHostRecord& b, const ListSortState& sort);

// What the add and edit dialogs share: the entry's boxes, the enabling of the login boxes and
// the checks of OK.
class CEtrnDlg : public CDialog {
 public:
  EtrnEntry m_entry;
  // The body the dialog built when OK passed its checks.
  const std::wstring& Body() const { return m_body; }

 protected:
  CEtrnDlg(int templateId, bool edit);
  bool OnInitDialog() override;
  void OnOK() override;
  virtual bool BuildXml(std::wstring& body) = 0;
  void ApplyAuth();
  // The boxes into m_entry.
  void TakeControls();

  bool m_edit;
  std::wstring m_body;
};

class CEtrnAddDlg : public CEtrnDlg {
 public:
  CEtrnAddDlg();
  bool BuildXml(std::wstring& body) override;
};

class CEtrnEditDlg : public CEtrnDlg {
 public:
  CEtrnEditDlg();
  // Fills the entry from the read reply's children of "protocol".
  void LoadFromXml(const ReplyItem& children);
  bool BuildXml(std::wstring& body) override;
};

class CEtrnView : public CRecordListView<EtrnHostRecord> {
 public:
  CEtrnView();
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  static ListSortState& SortState();

 protected:
  int ReadList(std::string& result, std::vector<EtrnHostRecord>& rows) override;
  std::wstring Cell(const EtrnHostRecord& e, int column) const override;
  const std::wstring& KeyOf(const EtrnHostRecord& e) const override { return e.domain; }
  const std::wstring& DomainOf(const EtrnHostRecord& e) const override { return e.domain; }
  void SortRows(std::vector<EtrnHostRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const EtrnHostRecord& a, const EtrnHostRecord& b) const override {
    return a.etrnid == b.etrnid;
  }
  RowDelete DeleteRow(const EtrnHostRecord&) override { return RowDelete::Failed; }
  bool RangeFiltered() const override { return false; }
};

void RegisterEtrnNodeViews();
void RegisterEtrnForms();
