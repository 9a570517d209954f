#pragma once
// A settings page: a child page made from its dialog template on a tab of its host view,
// bound to its model. The host view reads the reply once and hands the document to every
// page (LoadFromXml), reads every page back before its checks (ReadBack), asks the checked
// pages (Validate) and puts the pages' blocks into its write (BuildXml).
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "admin/connection/ResultMessage.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/SettingsModel.h"
#include "platform/ui/Wnd.h"
#include "shared/markup/XmlDB.h"

// A page check: whether the page may be written, and if not its message and the control
// that takes the focus.
struct SettingsCheck {
  bool ok = true;
  int message = 0;
  int focus = 0;
};

inline constexpr int kStrEnterInteger = 61712, kStrEnterPositiveInteger = 61719,
                     kStrOperationFailed = 63005;

class CSettingsPage : public CDialog, public CHostedPage {
 public:
  explicit CSettingsPage(int templateId) : CDialog(templateId) {}
  // The page window on page `index` of the view's tab control.
  bool CreateOnTab(CWnd* view, int tabId, int index);
  bool IsCreated() const { return m_created; }
  CWnd* HostView() const override { return m_host; }

  virtual void LoadFromXml(CXmlDB& doc) = 0;
  // The page's block(s), appended to out; false when a value cannot be sent (the page has
  // shown its message).
  virtual bool BuildXml(std::wstring& out) = 0;
  // Controls into the model; false after the page's message, with the focus on the box.
  virtual bool ReadBack() { return true; }
  virtual SettingsCheck Validate() { return {}; }

  // The keyboard filter: Escape is swallowed, and Enter unless the focus is on one of the
  // page's Enter controls (fields whose Enter goes on) or in a multi-line edit. A focused
  // button takes Enter itself before the filter sees it.
  bool SwallowsKey(int focusControl, unsigned virtualKey) const;
  void SetEnterControls(std::vector<int> ids) { m_enterControls = std::move(ids); }

  // An edit of the page: enables the view's Apply and Reset.
  void Modified();

 protected:
  bool m_created = false;
  CWnd* m_host = nullptr;
  std::vector<int> m_enterControls;
};

// A page whose fields are setting rows of its model's blocks. Derived pages add their own
// logic in the hooks.
template <class M>
class CModelSettingsPage : public CSettingsPage {
 public:
  using Table = SettingsTable<M>;
  using Enable = std::pair<int, std::function<bool(const M&)>>;

  CModelSettingsPage(int templateId, std::vector<SettingBlock<M>> blocks,
                     std::vector<Enable> enables = {})
      : CSettingsPage(templateId), m_blocks(std::move(blocks)), m_enables(std::move(enables)) {
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (r.field.control) m_fields.push_back(r.field);
    PageTable<M>::Defaults(m_fields, m_values);
  }

  M& Model() { return m_model; }
  const M& Model() const { return m_model; }
  const SettingsKept& Kept() const { return m_kept; }
  const std::vector<SettingBlock<M>>& Blocks() const { return m_blocks; }
  const std::vector<PageField<M>>& Fields() const { return m_fields; }

  void LoadFromXml(CXmlDB& doc) override {
    for (const auto& b : m_blocks) Table::Load(doc, b, m_model, m_kept);
    OnLoaded();
    ShowModel();
  }

  bool ReadBack() override {
    if (!IsCreated()) return true;
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (!CheckNumberBox(r)) return false;
    // times: number times unit, formed in 64 bits and refused above 32 bits
    std::vector<std::pair<const SettingRow<M>*, std::uint64_t>> times;
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (r.kind == SettingKind::Time && r.timeControl && r.timeUnits) {
          std::uint64_t n = 0;
          int unit = ComboGetCurSel(r.timeUnitControl);
          std::uint64_t per = unit >= 0 && unit < int(r.timeUnits->size())
                                  ? (*r.timeUnits)[size_t(unit)].seconds
                                  : 1;
          bool fits =
              ParseTypedNumber(GetDlgItemText(r.timeControl), n) && n <= 0xFFFFFFFFull / per;
          if (!fits) {
            RefuseTooLarge(*this, r.timeControl, 0xFFFFFFFFull / per);
            return false;
          }
          times.push_back({&r, std::max<std::uint64_t>(n * per, r.lo)});
        }
    if (!PageTable<M>::FromControls(*this, m_fields, m_values, m_shown)) return false;
    PageTable<M>::Read(m_fields, m_values, m_model);
    for (const auto& [r, seconds] : times) Table::SetNum(*r, m_model, seconds);
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (r.kind == SettingKind::ReplyChoice && r.choiceControl && r.entries) {
          // only a picked entry replaces the stored id
          int sel = ComboGetCurSel(r.choiceControl);
          const auto& ids = m_model.*(r.entries);
          if (sel >= 0 && sel < int(ids.size())) Table::TextRef(r, m_model) = ids[size_t(sel)];
        }
    m_shown = m_values;
    return OnReadBack();
  }

  bool BuildXml(std::wstring& out) override {
    std::wstring s;
    for (const auto& b : m_blocks)
      if (!Table::Build(b, m_model, m_kept, s)) {
        ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
        return false;
      }
    out += s;
    return true;
  }

  // The model into the controls, with the enabling rules.
  void ShowModel() {
    PageTable<M>::Fill(m_fields, m_model, m_values);
    if (!IsCreated()) return;
    PageTable<M>::ToControls(*this, m_fields, m_values);
    m_shown = m_values;
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows) {
        if (r.kind == SettingKind::ReplyChoice && r.choiceControl && r.entries) ShowReplyChoice(r);
        if (r.kind == SettingKind::Time && r.timeControl && r.timeUnits) ShowTime(r);
      }
    ApplyEnables();
  }

  void ApplyEnables() {
    if (!IsCreated() || m_enables.empty()) return;
    M probe = m_model;
    PageValues v = m_values;
    for (const auto& f : m_fields)
      if (f.kind == PageFieldKind::Check || f.kind == PageFieldKind::Bit)
        v.index[f.control] = IsDlgButtonChecked(f.control);
      else if (f.kind == PageFieldKind::Choice && ComboGetCurSel(f.control) >= 0)
        v.index[f.control] = ComboGetCurSel(f.control);
    PageTable<M>::Read(m_fields, v, probe);
    for (const auto& [id, rule] : m_enables) EnableItem(id, rule(probe));
  }

 protected:
  virtual void OnLoaded() {}
  virtual bool OnReadBack() { return true; }
  // A change of a field's control (after the page was marked modified).
  virtual void OnFieldChanged(int control) {}

  bool OnInitDialog() override {
    ShowModel();
    for (const auto& f : m_fields) {
      int id = f.control;
      auto changed = [this, id] {
        Modified();
        ApplyEnables();
        OnFieldChanged(id);
      };
      switch (f.kind) {
        case PageFieldKind::Text:
        case PageFieldKind::Number: OnChange(id, changed); break;
        case PageFieldKind::Size: {
          OnChange(id, changed);
          const PageField<M>* pf = &f;
          OnSelChange(f.unitControl, [this, pf, changed] {
            PageTable<M>::UnitChanged(*this, *pf, m_values);
            changed();
          });
          break;
        }
        case PageFieldKind::Choice: OnSelChange(id, changed); break;
        default: OnCommand(id, changed); break;
      }
    }
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (r.kind == SettingKind::Time && r.timeControl && r.timeUnits) {
          const SettingRow<M>* pr = &r;
          OnChange(r.timeControl, [this] { Modified(); });
          // a new unit cuts the typed number to the unit's length; it never converts it
          OnSelChange(r.timeUnitControl, [this, pr] {
            int unit = ComboGetCurSel(pr->timeUnitControl);
            if (unit < 0 || unit >= int(pr->timeUnits->size())) return;
            const int limit = (*pr->timeUnits)[size_t(unit)].typingLimit;
            std::wstring t = GetDlgItemText(pr->timeControl);
            if (limit > 0 && int(t.size()) > limit) t.resize(size_t(limit));
            if (limit > 0) SetItemLimitText(pr->timeControl, limit);
            SetDlgItemText(pr->timeControl, t);
            Modified();
          });
        }
    for (const auto& b : m_blocks)
      for (const auto& r : b.rows)
        if (r.kind == SettingKind::ReplyChoice && r.choiceControl) {
          int id = r.choiceControl;
          OnSelChange(id, [this, id] {
            Modified();
            ApplyEnables();
            OnFieldChanged(id);
          });
        }
    return true;
  }

  void ShowTime(const SettingRow<M>& r) {
    if (ComboGetCount(r.timeUnitControl) == 0)
      for (const auto& u : *r.timeUnits)
        ComboAddString(r.timeUnitControl, LoadStringRes(u.stringId));
    std::wstring text;
    int unit = 0;
    SplitTime(std::max<std::uint64_t>(Table::NumOf(r, m_model), r.lo), *r.timeUnits, text, unit);
    ComboSetCurSel(r.timeUnitControl, unit);
    const int limit = unit >= 0 ? (*r.timeUnits)[size_t(unit)].typingLimit : 0;
    if (limit > 0) SetItemLimitText(r.timeControl, limit);
    SetDlgItemText(r.timeControl, text);
  }

  void ShowReplyChoice(const SettingRow<M>& r) {
    const auto& ids = m_model.*(r.entries);
    const auto* texts = r.entryTexts ? &(m_model.*(r.entryTexts)) : nullptr;
    ComboResetContent(r.choiceControl);
    int sel = -1;
    for (size_t i = 0; i < ids.size(); ++i) {
      ComboAddString(r.choiceControl, texts && i < texts->size() ? (*texts)[i] : ids[i]);
      if (ids[i] == Table::TextOf(r, m_model)) sel = int(i);
    }
    ComboSetCurSel(r.choiceControl, sel);
  }

  bool CheckNumberBox(const SettingRow<M>& r) {
    const int box = r.kind == SettingKind::Time ? r.timeControl : r.field.control;
    if (!box || r.emptyOk) return true;
    if (r.kind != SettingKind::Number && r.kind != SettingKind::Size && r.kind != SettingKind::Time)
      return true;
    std::wstring t = GetDlgItemText(box);
    if (!t.empty() && t[0] >= L'0' && t[0] <= L'9') return true;
    ShowMessage(LoadStringRes(kStrEnterPositiveInteger), MessageIcon::Warning);
    SetItemFocus(box);
    return false;
  }

  std::vector<SettingBlock<M>> m_blocks;
  std::vector<Enable> m_enables;
  std::vector<PageField<M>> m_fields;
  M m_model{};
  SettingsKept m_kept;
  PageValues m_values, m_shown;
};
