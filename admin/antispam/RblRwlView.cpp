/*
 * Edits two ordered lists of zone names, each with its own switch, as one settings block. The base
 * view moves the switches between model and controls, while the host texts pass through the two
 * list editors: FillLists splits them after a refresh, and OnReadBack joins the items again when
 * the screen is read back.
 */
#include "admin/antispam/RblRwlView.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
using M = RblRwlSettings;

SettingsFormConfig<M> Config() {
  SettingsFormConfig<M> c;
  c.block = "rblrwl";
  c.smtpOption = true;
  c.rows = {{Setting::Switch("rblcheck", &M::rblCheck, kCtlRblCheck)},
            {Setting::Text("rblhost", &M::rblHost)},
            {Setting::Switch("dblcheck", &M::dblCheck, kCtlDblCheck)},
            {Setting::Text("dblhost", &M::dblHost)}};
  return c;
}

StringListOptions ZoneOptions() {
  StringListOptions o;
  // Unsorted, because the user sets the order with Up and Down.
  o.sorted = false;
  o.exactDuplicates = true;
  // Returns 0 to accept an entry, otherwise the string id of the message.
  o.validate = [](const std::wstring& t) {
    return IsValidDomainName(t, true) ? 0 : kStrInvalidDomainChars;
  };
  return o;
}

StringListControls Half(bool rbl) {
  StringListControls c;
  c.entry = rbl ? kCtlRblEntry : kCtlDblEntry;
  c.list = rbl ? kCtlRblList : kCtlDblList;
  c.add = rbl ? kCtlRblAdd : kCtlDblAdd;
  c.remove = rbl ? kCtlRblDelete : kCtlDblDelete;
  c.up = rbl ? kCtlRblUp : kCtlDblUp;
  c.down = rbl ? kCtlRblDown : kCtlDblDown;
  return c;
}

std::vector<std::wstring> Pieces(const std::wstring& joined) {
  std::vector<std::wstring> out;
  // Empty text gives no entries at all; "a;b" gives two.
  if (!joined.empty()) SplitText(joined, L';', out, true);
  return out;
}
}  // namespace

CRblRwlView::CRblRwlView()
    : CSettingsFormView(kFormRblRwl, Config()),
      m_rbl(Half(true), ZoneOptions()),
      m_dbl(Half(false), ZoneOptions()) {}

void CRblRwlView::OnViewCreated() {
  // List edits bypass the base's field handlers, so each editor reports them through this callback
  // to enable Apply and Reset.
  m_rbl.Attach(this, [this] { Modified(); });
  m_dbl.Attach(this, [this] { Modified(); });
  SetItemLimitText(kCtlRblEntry, 128);
  SetItemLimitText(kCtlDblEntry, 128);
}

void CRblRwlView::FillLists() {
  m_rbl.Model().Assign(Pieces(Model().rblHost));
  m_dbl.Model().Assign(Pieces(Model().dblHost));
  m_rbl.Show();
  m_dbl.Show();
  EnableHalf(true, Model().rblCheck != 0);
  EnableHalf(false, Model().dblCheck != 0);
}

bool CRblRwlView::OnReadBack() {
  // the lists in their order; text left in an entry box is not part of the block
  Model().rblHost = JoinTexts(m_rbl.Model().Items(), L";");
  Model().dblHost = JoinTexts(m_dbl.Model().Items(), L";");
  return true;
}

void CRblRwlView::OnFieldChanged(int control) {
  // Asks the check box, since the model does not change until the screen is read back.
  if (control == kCtlRblCheck) EnableHalf(true, IsDlgButtonChecked(kCtlRblCheck));
  if (control == kCtlDblCheck) EnableHalf(false, IsDlgButtonChecked(kCtlDblCheck));
}

void CRblRwlView::EnableHalf(bool rbl, bool on) { (rbl ? m_rbl : m_dbl).Enable(on); }
