/*
 * Edits the filter part of the "option" block through a table that ties each element to a model
 * member and, for most, a control. Three values are read as numbers but sent as text, so
 * OnReadBack must derive the texts before the block is written. Children the table does not name
 * are gathered as ready-made lines in m_keptText, and InsertKept puts them back into the outgoing
 * block. CheckBeforeWrite makes sure those lines have been read before a write goes ahead.
 */
#include "admin/antispam/SmtpFilterView.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/SmtpDynamicSheet.h"
#include "admin/shell/ChildFrame.h"
#include "admin/connection/Outcomes.h"
#include "admin/connection/ResultMessage.h"
#include "shared/util/Validators.h"

namespace {
using M = SmtpFilterSettings;

// A row that reads a number into a member and writes nothing: its wire row follows it.
SettingRow<M> ReadOnly(const char* element, PageField<M> field) {
  // The element has a second, writable row in the table; without noWrite it would go out twice,
  // once as the raw number and once as the mapped text.
  SettingRow<M> r;
  r.kind = SettingKind::Number;
  r.element = element;
  r.field = std::move(field);
  r.noWrite = true;
  return r;
}

SettingsFormConfig<M> Config() {
  SettingsFormConfig<M> c;
  c.block = "option";
  c.smtpOption = true;
  // The order of the ids matters: the position in this list is the number kept in ehloMatch, so
  // class A is 0 and class D is 3.
  std::vector<std::wstring> classes;
  for (int id : {kStrEhloClassA, kStrEhloClassB, kStrEhloClassC, kStrEhloClassD})
    classes.push_back(LoadStringRes(id));
  // The element names also decide what is kept: CheckBeforeWrite treats a child named here as the
  // form's own and keeps the others. A new row therefore takes its element out of the kept text.
  c.rows = {
      {Setting::Switch("mailfromempty", &M::mailFromEmpty, kCtlSfNullSender)},
      {Setting::Switch("checkaddress", &M::checkAddress, kCtlSfCheckAddress)},
      {Setting::Switch("dnscheck", &M::dnsCheck, kCtlSfDnsCheck)},
      {Setting::Switch("checkrcptto", &M::checkRcpt, kCtlSfCheckRcpt)},
      {Setting::Switch("checkehlo", &M::checkEhlo, kCtlSfCheckEhlo)},
      {ReadOnly("ehlomatchtype", Field::Choice(kCtlSfEhloMatch, &M::ehloMatch, classes, 1))},
      {Setting::Text("ehlomatchtype", &M::ehloWire)},
      {Setting::Switch("checkfromfield", &M::fromField, kCtlSfFromField)},
      {Setting::Switch("checktofield", &M::toField, kCtlSfToField)},
      {Setting::Switch("spfcheck", &M::spf, kCtlSfSpf)},
      {ReadOnly("spfchecklevel", Field::Number(0, &M::spfLevel, 0))},
      {Setting::Text("spfchecklevel", &M::spfWire)},
      {Setting::Switch("spfcheckexist", &M::spfExist, kCtlSfSpfExist)},
      {Setting::Switch("dkimcheck", &M::dkim, kCtlSfDkim)},
      {Setting::Switch("ptrcheck", &M::ptr, kCtlSfPtr)},
      {Setting::Switch("trapcheck", &M::trap, kCtlSfTrap)},
      {Setting::Text("trapmailbox", &M::trapMailbox, kCtlSfTrapMailbox, 512)},
      {Setting::Switch("spamassassin", &M::spamAssassin, kCtlSfSpamAssassin)},
      {Setting::Switch("checksenderserver", &M::senderServer, kCtlSfSenderServer)},
      {ReadOnly("spammsgdeal",
                Field::Radio({kCtlSfRefuse, kCtlSfDeliver, kCtlSfContinue}, &M::spamDeal, 0))},
      {Setting::Text("spammsgdeal", &M::spamDealWire)},
      {Setting::Switch("spamquarantine", &M::quarantine, kCtlSfQuarantine)},
      {Setting::Text("spammsgto", &M::spamTo, kCtlSfSpamTo, 128)},
      {Setting::Switch("flowcontrol", &M::flow, kCtlSfFlow)},
      {Setting::Digits("maxsendfreq", &M::maxSend, kCtlSfMaxSend, 4)},
  };
  // These controls each follow one switch. The quarantine and mailbox controls depend on the
  // three-way spam choice instead, so EnableSpamControls handles them.
  c.enables = {{kCtlSfSenderServer, [](const M& m) { return m.dnsCheck != 0; }},
               {kCtlSfSpfExist, [](const M& m) { return m.spf != 0; }},
               {kCtlSfTrapMailbox, [](const M& m) { return m.trap != 0; }},
               {kCtlSfMaxSend, [](const M& m) { return m.flow != 0; }}};
  return c;
}
}  // namespace

std::wstring EhloMatchWire(std::uint32_t v) {
  // 1 has no test of its own: it shares the fallback with unknown values, so 1 and 7 both give
  // "1".
  return v == 0 || v == 2 || v == 3 ? std::to_wstring(v) : L"1";
}
std::wstring SpamDealWire(std::uint32_t v) { return v == 1 || v == 2 ? std::to_wstring(v) : L"0"; }

CSmtpFilterView::CSmtpFilterView() : CSettingsFormView(kFormSmtpFilter, Config()) {}

void CSmtpFilterView::OnViewCreated() {
  // the class list starts on "B Class" whatever the defaults say
  ComboSetCurSel(kCtlSfEhloMatch, 1);
  // The id is captured by value, since the handlers run long after the loop variable is gone.
  for (int id : {kCtlSfDeliver, kCtlSfContinue})
    OnCommand(id, [this, id] {
      Modified();
      OnFieldChanged(id);
    });
  OnCommand(kCtlSfNonFilter, [this] { OnSetNonFilterHosts(); });
  OnCommand(kCtlSfDynamicHosts, [this] { OnDynamicFilteredHosts(); });
  SetItemCharFilter(kCtlSfMaxSend, [](wchar_t ch) { return ch < L'0' || ch > L'9'; });
  SetKeySwallow([this](unsigned vk) { return SwallowsKey(GetFocusItem(), vk); });
}

void CSmtpFilterView::BeforeRead() {
  // Children are appended one by one, so without this a second read would double the kept lines.
  m_keptText.clear();
  m_keptRead = true;
}

void CSmtpFilterView::OnOtherChild(const std::string& tag, const std::string& data) {
  // CheckBeforeWrite formats its lines with the same call, so the kept text looks the same
  // whichever way it was read.
  m_keptText += KeptOptionLine(tag, data);
}

int CSmtpFilterView::CheckedDeal() const {
  if (IsDlgButtonChecked(kCtlSfRefuse)) return 0;
  if (IsDlgButtonChecked(kCtlSfDeliver)) return 1;
  if (IsDlgButtonChecked(kCtlSfContinue)) return 2;
  // No button checked; EnableSpamControls treats this like refuse.
  return -1;
}

void CSmtpFilterView::EnableSpamControls(int deal) {
  // Quarantine is open for 0 and for unknown values, which SpamDealWire also sends as "0". Deliver
  // (1) opens the mailbox instead, and continue (2) opens neither.
  EnableItem(kCtlSfQuarantine, deal != 1 && deal != 2);
  EnableItem(kCtlSfSpamTo, deal == 1);
}

void CSmtpFilterView::OnRefreshed() {
  EnableSpamControls(int(Model().spamDeal));
  // only the super administrator sets the non-filtered hosts; once hidden it stays hidden
  CChildFrame* f = ActiveChildFrame();
  // Without an active frame the administrator's type is unknown, and the button is hidden as well.
  if (!f || f->Access().adminType != kSuperAdmin) ShowItem(kCtlSfNonFilter, false);
}

void CSmtpFilterView::OnFieldChanged(int control) {
  if (control == kCtlSfRefuse || control == kCtlSfDeliver || control == kCtlSfContinue) {
    // one choice of the three, the group's buttons being on rows of their own
    CheckRadioButton(kCtlSfRefuse, kCtlSfContinue, control);
    // This has to follow CheckRadioButton, because CheckedDeal looks at the buttons and not at the
    // model.
    EnableSpamControls(CheckedDeal());
  }
}

bool CSmtpFilterView::OnReadBack() {
  M& m = Model();
  // The default goes in before spfWire is made below, so a level of 0 is sent as "3".
  if (m.spfLevel == 0) m.spfLevel = 3;
  m.ehloWire = EhloMatchWire(m.ehloMatch);
  m.spamDealWire = SpamDealWire(m.spamDeal);
  // The signed cast shows in large values: 4294967295 is sent as "-1".
  m.spfWire = std::to_wstring(std::int32_t(m.spfLevel));
  return true;
}

bool CSmtpFilterView::CheckBeforeWrite() {
  const M& m = Model();
  // The mailbox matters only when spam is delivered to it; with the other choices a bad address
  // does not stop the write.
  if (m.spamDeal == 1 && (m.spamTo.empty() || !IsValidMailAddress(m.spamTo))) {
    SetItemFocus(kCtlSfSpamTo);
    ShowMessage(LoadStringRes(kStrSfMailboxInvalid), MessageIcon::Warning);
    return false;
  }
  if (m_keptRead) return true;
  // before any good read the kept children are unknown: read them alone (members untouched),
  // or the block would drop the bad and good lists on the server
  std::string reply;
  // A failed read stops the write and leaves m_keptRead false, so the next attempt tries the read
  // again.
  if (!ReadAntispamBlockWhole("option", true, reply)) return false;
  CXmlDB doc;
  doc.SetDoc(std::move(reply));
  m_keptText.clear();
  m_keptRead = true;
  if (FindAntispamBlock(doc, "option", true))
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName();
      bool ours = false;
      // The table is searched by element name, and one match is enough; an element with two rows
      // is still just one of ours.
      for (const auto& r : m_config.rows) ours = ours || r.row.element == tag;
      if (!ours) m_keptText += KeptOptionLine(tag, doc.GetChildData());
    }
  return true;
}

std::wstring CSmtpFilterView::InsertKept(const std::wstring& block) {
  static const std::wstring close = L"</option>\r\n";
  std::wstring out = block;
  // The search runs from the end to find the tag that closes the whole block. The kept lines go in
  // front of it, so they stay children of "option"; if the tag is not found they go at the end.
  const size_t at = out.rfind(close);
  out.insert(at == std::wstring::npos ? out.size() : at, m_keptText);
  return out;
}

void CSmtpFilterView::OnSetNonFilterHosts() {
  CChildFrame* f = FrameOfWindow(this);
  if (!f) f = ActiveChildFrame();
  if (!f) return;
  // an ordinary switch: a modified view asks its save question first
  f->SelectNode(kNodeBgList);
  // The view is asked for after the switch, and the tab is set only if there is one.
  if (CWnd* v = f->GetNodeView(kNodeBgList)) v->ComboSetCurSel(kCtlBgTab, kBgTabIpFilter);
}

void CSmtpFilterView::OnDynamicFilteredHosts() { OpenSmtpDynamicSheet(this); }
