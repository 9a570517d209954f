#pragma once
// Store Directory: "<advanced>" "<directory>", "<otherstore>" and "<disklimit>", and the
// dialog of one further mail store.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsPage.h"
#include "platform/ui/Controls.h"

struct OtherStoreEntry {
  std::wstring id, directory;
  std::uint32_t paused = 0;
};

struct StoreModel {
  std::wstring mailStore, mailQueue, netStore, mailBackup, mailArchive, logPath;
  std::uint32_t oneCopy = 0;
  std::vector<OtherStoreEntry> stores;
  std::uint32_t softLimit = 1024, hardLimit = 64;  // megabytes
};

// "Other Store Directory": one entry; the caller sets the fields and reads them after OK.
class CSystemOtherStoreDlg : public CDialog {
 public:
  CSystemOtherStoreDlg() : CDialog(459) {}
  std::wstring m_id, m_directory;
  bool m_paused = false;
  bool m_localServer = false;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CSystemParaPage2Dlg : public CModelSettingsPage<StoreModel> {
 public:
  CSystemParaPage2Dlg();
  ~CSystemParaPage2Dlg() override;
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  SettingsCheck Validate() override;

  void OnAddOtherStore();
  void OnModifyOtherStore();
  void OnDeleteOtherStore();
  CListCtrl& OtherStores() { return m_others; }

  bool m_localServer = false;  // set by the view after every load

 protected:
  bool OnInitDialog() override;

 private:
  void ShowOthers();
  // Runs the dialog until its values are taken or it is cancelled; skip is the entry being
  // modified (-1 when adding). True with the entry when taken.
  bool EditEntry(OtherStoreEntry& e, int skip);
  CListCtrl m_others;
};
