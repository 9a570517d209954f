#pragma once
// The three pages of the "Anti-Virus Setup" view and their dialogs. Each page reads its
// values from the whole settings reply (LoadFromReply) and gives its part of the settings write
// (MakeBlock; the attachment page also MakeFilterList). Controls move to and from a page's
// model through its field table.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/antispam/AntiVirusSettings.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/SettingsPage.h"
#include "shared/markup/XmlDB.h"

// A settings page whose controls are bound to a model by a field table.
template <class M>
class CBoundVirusPage : public CSettingsPage {
 public:
  CBoundVirusPage(int templateId, std::vector<PageField<M>> fields)
      : CSettingsPage(templateId), m_fields(std::move(fields)) {
    PageTable<M>::Defaults(m_fields, m_values);
  }
  M& Model() { return m_model; }
  const M& Model() const { return m_model; }
  const std::vector<PageField<M>>& Fields() const { return m_fields; }
  // What the field table names that the page's form lacks.
  std::vector<std::string> FieldProblems() const {
    return CheckPageFields(TemplateId(), m_fields);
  }

  // The class library's data exchange: save takes the controls into the model (false after
  // the data exchange's message), otherwise the model is shown.
  bool UpdateData(bool save) {
    if (!IsCreated()) return true;
    if (save) {
      if (!PageTable<M>::FromControls(*this, m_fields, m_values, m_shown)) return false;
      PageTable<M>::Read(m_fields, m_values, m_model);
    } else {
      PageTable<M>::Fill(m_fields, m_model, m_values);
      PageTable<M>::ToControls(*this, m_fields, m_values);
    }
    m_shown = m_values;
    return true;
  }

  void LoadFromXml(CXmlDB& doc) override { LoadFromReply(doc); }
  bool BuildXml(std::wstring& out) override {
    out += MakeBlock();
    return true;
  }
  bool ReadBack() override { return UpdateData(true); }

  virtual void LoadFromReply(CXmlDB& doc) = 0;
  virtual std::wstring MakeBlock() = 0;

 protected:
  bool OnInitDialog() override {
    UpdateData(false);
    return true;
  }
  std::vector<PageField<M>> m_fields;
  M m_model{};
  PageValues m_values, m_shown;
};

// ---- the notification page ----------------------------------------------------------------

class CVirusParaPage : public CBoundVirusPage<VirusNotifyModel> {
 public:
  CVirusParaPage();
  void LoadFromReply(CXmlDB& doc) override;
  std::wstring MakeBlock() override;

 protected:
  bool OnInitDialog() override;
};

// ---- the scanning page --------------------------------------------------------------------

class CVirusListPage : public CBoundVirusPage<VirusScanModel> {
 public:
  CVirusListPage();
  void LoadFromReply(CXmlDB& doc) override;
  std::wstring MakeBlock() override;
  // Apply's check: scanning on through an external command line needs a signature string.
  SettingsCheck Validate() override;

  void EnableScanControls(std::uint32_t active);
  void EnableEngineControls(long engine);
  void EnableMethodControls(long method);

  void OnEnableScan();
  void OnExternal();
  void OnIntegrated();
  void OnCommandLine();
  void OnWatcher();
  void OnOptions();
  void OnSendTestMail();

 protected:
  bool OnInitDialog() override;

 private:
  void SetUnit(int stringId);
  void Changed() {
    MarkParentModified(this);
    SetPageModified(this);
  }
};

// "Setting Anti-Virus Command Line": the two signature strings.
class CVirusCmdDlg : public CDialog {
 public:
  CVirusCmdDlg() : CDialog(369) {}
  std::wstring m_found, m_notFound;
  // The note as the dialog shows it.
  static std::wstring NoteText();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

// ---- the attachment filter page -----------------------------------------------------------

class CVirusAttachPage : public CBoundVirusPage<AttachFilterModel> {
 public:
  CVirusAttachPage();
  void LoadFromReply(CXmlDB& doc) override;
  std::wstring MakeBlock() override;
  std::wstring MakeFilterList() const;

  const std::vector<AttachFilterItem>& Items() const { return m_items; }
  // The record behind a list row, or -1.
  int RecordOfRow(int row) const;
  void FillList();

  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnActionFor();
  void OnItemChanged(int row);

 protected:
  bool OnInitDialog() override;

 private:
  void Changed() {
    MarkParentModified(this);
    SetPageModified(this);
  }
  std::vector<AttachFilterItem> m_items;
  bool m_filling = false;
};

// "Attachment Filter": one pattern.
class CDlgAttachFilterSet : public CDialog {
 public:
  CDlgAttachFilterSet() : CDialog(327) {}
  int m_type = 0;
  std::wstring m_pattern, m_description;
  bool m_enable = false;
  bool m_modify = false;

  static const std::vector<std::wstring>& Presets(int type);
  void OnSelchangeType();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillPresets();
};

// The page's parts of the settings write that come before the settings block: a stand-in page
// that is on no tab and only writes the attachment page's pattern list.
class CFilterListPart : public CSettingsPage {
 public:
  explicit CFilterListPart(const CVirusAttachPage& page) : CSettingsPage(0), m_page(page) {}
  void LoadFromXml(CXmlDB&) override {}
  bool BuildXml(std::wstring& out) override {
    out += m_page.MakeFilterList();
    return true;
  }

 private:
  const CVirusAttachPage& m_page;
};
