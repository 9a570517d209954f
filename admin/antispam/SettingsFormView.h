#pragma once
// A settings form view of the anti-spam area that owns one block of the settings document
// (the settings read takes the whole document, the write the block alone). Rows of the
// settings-page model tie each element to a member and a control; the view walks the block's
// children in document order (a later element wins), keeps a member whose element is missing,
// resets its counters to 0 before every read and never writes them. Apply (kCtlApply) and Reset
// (kCtlReset) are enabled exactly while the view holds unsent edits.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "admin/antispam/AntispamExchange.h"
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/SettingsModel.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Wnd.h"

template <class M>
struct FormRow {
  SettingRow<M> row;
  bool counter = false;  // read only, 0 before each read, never sent
};

template <class M>
struct SettingsFormConfig {
  const char* block = "";
  bool smtpOption = false;  // also found under "smtpoption" when the reply has no "antispam"
  std::vector<FormRow<M>> rows;
  // enabling rules: control, and whether the model as on screen enables it
  std::vector<std::pair<int, std::function<bool(const M&)>>> enables;
};

template <class M>
class CSettingsFormView : public CFormView {
 public:
  using Table = SettingsTable<M>;

  CSettingsFormView(int form, SettingsFormConfig<M> config)
      : CFormView(form), m_config(std::move(config)) {
    for (const auto& r : m_config.rows)
      if (r.row.field.control) m_fields.push_back(r.row.field);
    PageTable<M>::Defaults(m_fields, m_values);
  }

  void OnInitialUpdate() override {
    ShowModel();
    for (const auto& f : m_fields) {
      const int id = f.control;
      auto changed = [this, id] {
        Modified();
        ApplyEnables();
        OnFieldChanged(id);
      };
      switch (f.kind) {
        case PageFieldKind::Text:
        case PageFieldKind::Number: OnChange(id, changed); break;
        case PageFieldKind::Choice: OnSelChange(id, changed); break;
        default: OnCommand(id, changed); break;
      }
    }
    OnCommand(kCtlApply, [this] { OnApply(); });
    OnCommand(kCtlReset, [this] { OnReset(); });
    OnViewCreated();
    SetClean(!StartsModified());
  }

  // The request text for module and operation; the write carries the block. False when the
  // screen cannot be read back (the message is shown): nothing may be sent then.
  bool MakeCommand(int module, int operation, std::wstring& text) {
    const bool taken = ReadBack();
    text = ::MakeCommand(module, operation);
    if (operation != kAntispamWrite) return true;
    if (!taken) return false;
    SettingBlock<M> b;
    b.name = m_config.block;
    for (const auto& r : m_config.rows)
      if (!r.counter) b.rows.push_back(r.row);
    std::wstring block;
    if (!Table::Build(b, m_model, m_kept, block)) return false;
    text += InsertKept(block);
    return true;
  }

  bool Refresh() {
    std::wstring request;
    MakeCommand(kAntispamModule, kAntispamRead, request);
    std::string reply = SendRequest(request, nullptr, kDefaultReceiveTimeout);
    // a NUL ends what the parser reads: what holds it is taken out, and a block that was not
    // read whole is shown with a word and never written back
    UnshowableBytes left;
    const bool read = PrepareViewReply(reply, left, kStrSettingsUnshowable);
    m_partly = AntispamBlockLeftOut(left, m_config.block, m_config.smtpOption);
    if (!read) {
      if (m_partly) SetClean(true);
      return false;
    }
    CXmlDB doc;
    doc.SetDoc(reply);
    for (const auto& r : m_config.rows)
      if (r.counter) Table::SetNum(r.row, m_model, 0);
    BeforeRead();
    if (FindAntispamBlock(doc, m_config.block, m_config.smtpOption))
      while (doc.FindChildElem()) {
        const std::string tag = doc.GetChildTagName(), data = doc.GetChildData();
        bool matched = false;
        for (const auto& r : m_config.rows)
          if (r.row.element == tag) {
            ReadRow(r.row, data);
            matched = true;
          }
        if (!matched) OnOtherChild(tag, data);
      }
    m_readOnce = true;
    ShowModel();
    SetClean(true);
    OnRefreshed();
    if (m_partly) ReportLeftOut(left, kStrSettingsUnshowable);
    return true;
  }

  bool OnApply() {
    if (m_partly) {
      WarningBox(kStrSettingsUnshowable);
      return false;
    }
    if (!ReadBack() || !CheckBeforeWrite()) return false;
    std::wstring request;
    if (!MakeCommand(kAntispamModule, kAntispamWrite, request)) return false;
    if (!AntispamReplyUsable(SendRequest(request, nullptr, kDefaultReceiveTimeout))) return false;
    SetClean(true);
    return true;
  }
  bool Apply() { return OnApply(); }
  void OnReset() { Refresh(); }

  // Escape and Enter stay in the view (a focused button takes Enter itself first).
  bool SwallowsKey(int, unsigned virtualKey) const {
    return virtualKey == 0x1B || virtualKey == 0x0D;
  }

  bool IsModified() const { return IsViewModified(this); }
  bool HasReadOnce() const { return m_readOnce; }
  M& Model() { return m_model; }
  const M& Model() const { return m_model; }

  // An edit: Apply and Reset on.
  void Modified() { SetClean(false); }

 protected:
  // Hooks of the views.
  virtual void OnViewCreated() {}
  virtual bool StartsModified() const { return false; }
  virtual void BeforeRead() {}
  virtual void OnOtherChild(const std::string&, const std::string&) {}
  virtual void OnRefreshed() {}
  virtual void OnShown() {}                   // after the model went to the controls
  virtual bool OnReadBack() { return true; }  // the view's own controls into the model
  virtual bool CheckBeforeWrite() { return true; }
  virtual void OnFieldChanged(int) {}
  // The written block with whatever the view keeps put in its place.
  virtual std::wstring InsertKept(const std::wstring& block) { return block; }

  void SetClean(bool clean) {
    EnableItem(kCtlApply, !clean && !m_partly);
    EnableItem(kCtlReset, !clean);
  }

  void ShowModel() {
    PageTable<M>::Fill(m_fields, m_model, m_values);
    PageTable<M>::ToControls(*this, m_fields, m_values);
    m_shown = m_values;
    OnShown();
    // every control stays enabled until the first read
    if (m_readOnce) ApplyEnables();
  }

  bool ReadBack() {
    if (!PageTable<M>::FromControls(*this, m_fields, m_values, m_shown)) return false;
    PageTable<M>::Read(m_fields, m_values, m_model);
    return OnReadBack();
  }

  void ApplyEnables() {
    if (m_config.enables.empty()) return;
    M probe = m_model;
    PageValues v = m_values;
    for (const auto& f : m_fields)
      if (f.kind == PageFieldKind::Check || f.kind == PageFieldKind::Bit)
        v.index[f.control] = IsDlgButtonChecked(f.control);
    PageTable<M>::Read(m_fields, v, probe);
    for (const auto& [id, rule] : m_config.enables) EnableItem(id, rule(probe));
  }

  void ReadRow(const SettingRow<M>& r, const std::string& data) {
    switch (r.kind) {
      case SettingKind::Switch: Table::SetNum(r, m_model, AntispamDecimal(data) != 0); break;
      case SettingKind::Number:
        Table::SetNum(r, m_model, std::uint32_t(AntispamDecimal(data)));
        break;
      default: Table::ReadRow(r, data, m_model, m_kept); break;
    }
  }

  SettingsFormConfig<M> m_config;
  std::vector<PageField<M>> m_fields;
  M m_model{};
  SettingsKept m_kept;
  PageValues m_values, m_shown;
  bool m_readOnce = false;
  bool m_partly = false;
};
