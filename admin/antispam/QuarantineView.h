#pragma once
// "Quarantines" (node 31): one day of the server's spam quarantine (module 140), searched by
// sender and receiver in the client, sorted by any column; selected messages are released,
// released with their senders whitelisted, deleted, or one is saved as an .eml file. "Setup"
// edits the quarantine block of the anti-spam settings.
#include <string>
#include <vector>

#include "admin/antispam/QuarantineData.h"
#include "admin/connection/Connection.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Wnd.h"

// A cell as the list shows it: the time in local time (empty for 0 and for one local time
// cannot show), the size by FormatByteSize.
std::wstring QuarantineCell(const QuarantineItem& item, int column);

class CQuarantineView : public CFormView {
 public:
  CQuarantineView();
  ~CQuarantineView() override;
  void OnInitialUpdate() override;

  // Loads the chosen day (the first load asks with an empty date); false when there was no
  // usable reply or the server refused, the date box then untouched.
  bool Refresh();
  void OnRefresh() { Refresh(); }
  void OnSearch();
  void FilterItems();
  void ShowItems();
  void OnSend() { Release(false); }
  void OnGoodSender() { Release(true); }
  void OnDelete();
  void OnDownload();
  void OnSetup();
  int OnFindItem(int start, const std::wstring& text) const;
  void OnKeyDown(int key);

  const std::vector<QuarantineItem>& Loaded() const { return m_loaded; }
  const std::vector<QuarantineItem>& Shown() const { return m_list.Rows(); }
  const std::vector<std::wstring>& Dates() const { return m_dates; }
  CSortedOwnerList<QuarantineItem>& List() { return m_list; }
  // The sort of every quarantine list of the run.
  static ListSortState& SortChoice();

 private:
  void Release(bool addGood);
  // The ids of the selected rows, top to bottom, joined by ";"; the rows in rows.
  std::wstring SelectedIds(std::vector<int>& rows) const;
  void RemoveSent(const std::vector<int>& rows);
  void FillDateBox();

  std::vector<QuarantineItem> m_loaded;
  std::vector<std::wstring> m_dates;
  CSortedOwnerList<QuarantineItem> m_list;
};

// Fetches a quarantined message whole: false when there is no content or the reply
// was cut inside the message. content points into reply.
bool FetchQuarantinedMessage(std::uint32_t id, CReplyBytes& reply, std::string_view& content);
