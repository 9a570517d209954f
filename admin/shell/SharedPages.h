#pragma once
// The page pieces that the domain sheet and the mailbox sheet share, over the same control ids:
// the send/receive bit sets, the flow-control sizes, the password-change switches and the
// whole messages page. Each is written once here and serves both records; a page class adds
// them to its own base (the domain page's or the mailbox page's) as a template layer.
#include <optional>
#include <string>
#include <vector>

#include "admin/shell/PageModel.h"
#include "admin/shell/SharedPageIds.h"

// The strings these pieces show; each sheet registers them with its own forms.
void RegisterSharedPageStrings();

// ---- send/receive -------------------------------------------------------------------------

// The six deny boxes as "sendcontrol" and "recvcontrol" bits (2, 4, 8) and the two exception
// lists, in lower case. Bits the page does not show stay in the record as they were.
template <class R>
const std::vector<PageField<R>>& SendRecvFields() {
  static const std::vector<PageField<R>> fields = {
      Field::Bit(kCtlSendRecvDenySendOwn, &R::sendcontrol, 0x2),
      Field::Bit(kCtlSendRecvDenySendSystem, &R::sendcontrol, 0x4),
      Field::Bit(kCtlSendRecvDenySendRemote, &R::sendcontrol, 0x8),
      Field::Text(kCtlSendRecvSendExceptions, &R::senddomainlist, 0, kFieldLower),
      Field::Bit(kCtlSendRecvDenyRecvOwn, &R::recvcontrol, 0x2),
      Field::Bit(kCtlSendRecvDenyRecvSystem, &R::recvcontrol, 0x4),
      Field::Bit(kCtlSendRecvDenyRecvRemote, &R::recvcontrol, 0x8),
      Field::Text(kCtlSendRecvRecvExceptions, &R::recvdomainlist, 0, kFieldLower),
  };
  return fields;
}

int GetSendControlBits(const PageValues& v);
void SetSendControlBits(PageValues& v, int bits);
int GetRecvControlBits(const PageValues& v);
void SetRecvControlBits(PageValues& v, int bits);

// The bit sets over a page's values, before its window exists or after it is gone.
template <class Base>
class CSendRecvPageT : public Base {
 public:
  using Base::Base;
  int GetSendControl() const { return GetSendControlBits(this->Values()); }
  void SetSendControl(int bits) { SetSendControlBits(this->m_values, bits); }
  int GetRecvControl() const { return GetRecvControlBits(this->Values()); }
  void SetRecvControl(int bits) { SetRecvControlBits(this->m_values, bits); }
};

// ---- flow control -------------------------------------------------------------------------

// "maxmsgsize" in bytes (MB, KB, B); "localsize" and "remotesize" in kilobytes (GB, MB, KB).
// A stored 0 shows as MB. Products that do not fit the 32-bit elements are refused when the
// page is left.
extern const SizeUnits kMsgSizeUnits;
extern const SizeUnits kDaySizeUnits;

template <class R>
const std::vector<PageField<R>>& FlowControlFields() {
  static const std::vector<PageField<R>> fields = {
      Field::Number(kCtlFlowMaxRecipients, &R::maxrcpt, 4),
      Field::Size(kCtlFlowMaxMessageSize, &R::maxmsgsize, kCtlFlowMaxMessageSizeUnit, kMsgSizeUnits,
                  L"0", 0),
      Field::Number(kCtlFlowSendRate, &R::sendfreq, 4),
      Field::Number(kCtlFlowLocalCount, &R::localtimes, 4),
      Field::Size(kCtlFlowLocalSize, &R::localsize, kCtlFlowLocalSizeUnit, kDaySizeUnits, L"0", 1),
      Field::Number(kCtlFlowRemoteCount, &R::remotetimes, 4),
      Field::Size(kCtlFlowRemoteSize, &R::remotesize, kCtlFlowRemoteSizeUnit, kDaySizeUnits, L"0",
                  1),
  };
  return fields;
}

// Every input of the flow page, for a domain administrator.
void DisableFlowInputs(CWnd& page);

// ---- password change ----------------------------------------------------------------------

// "chgpassword" bits 4 (at next logon), 2 (every n days), 1 (cannot change), the days and the
// three login switches. The days are clamped to 1..999, a 0 read as 30.
template <class R>
std::vector<PageField<R>> PasswordChangeFields() {
  PageField<R> days = Field::Number(kCtlPasswordExpiryDays, &R::pwdexpiredays, 3, L"30");
  days.flags |= kFieldClamp;
  days.clamp = {1, 30, 999};
  return {
      Field::Bit(kCtlPasswordChangeAtLogon, &R::chgpassword, 0x4),
      Field::Bit(kCtlPasswordChangeEvery, &R::chgpassword, 0x2),
      days,
      Field::Bit(kCtlPasswordCannotChange, &R::chgpassword, 0x1),
      Field::Check(kCtlPasswordAuthCode, &R::authcode),
      Field::Check(kCtlPasswordForceChange, &R::forcechgpwd),
      Field::Check(kCtlPasswordTwoFactor, &R::twiceauth),
  };
}

int GetChgPasswordBits(const PageValues& v);
void SetChgPasswordBits(PageValues& v, int bits);
// "Must change" and "cannot change" exclude each other: the enabling when the page opens and
// after a click of either kind of box.
void ShowChangeSwitches(CWnd& page);
void MustChangeClicked(CWnd& page);
void CannotChangeClicked(CWnd& page);

template <class Base>
class CPasswordChangePageT : public Base {
 public:
  template <class... A>
  explicit CPasswordChangePageT(A&&... args) : Base(std::forward<A>(args)...) {
    this->OnCommand(kCtlPasswordChangeAtLogon, [this] { OnMustChangeClicked(); });
    this->OnCommand(kCtlPasswordChangeEvery, [this] { OnMustChangeClicked(); });
    this->OnCommand(kCtlPasswordCannotChange, [this] { OnCannotChangeClicked(); });
  }
  int GetChgPassword() const { return GetChgPasswordBits(this->Values()); }
  void SetChgPassword(int bits) { SetChgPasswordBits(this->m_values, bits); }
  void OnMustChangeClicked() { MustChangeClicked(*this); }
  void OnCannotChangeClicked() { CannotChangeClicked(*this); }
};

// ---- messages -----------------------------------------------------------------------------

// The retention rules: "autoarchive" (switch, days) and "autocleanup" (four switches with
// their days, the other folders' number stored in days).
struct MessageRetention {
  int archive = 0;
  std::wstring archiveDays = L"180";
  int trash = 0;
  std::wstring trashDays = L"30";
  int spam = 0;
  std::wstring spamDays = L"30";
  int sent = 0;
  std::wstring sentDays = L"90";
  int other = 0;
  std::wstring otherNumber = L"1095";
  int otherUnit = 1;  // 0 Years, 1 days

  std::wstring GetArchiveValue() const;
  std::wstring GetCleanupValue() const;  // the other-folders number in days
  // A value of another number of parts changes nothing.
  void SetArchiveValue(const std::wstring& value);
  void SetCleanupValue(const std::wstring& value);
  // How a number of days is shown: whole years when it is a non-zero multiple of 365.
  void ShowOtherInYears();
};

const std::vector<PageField<MessageRetention>>& MessagesFields();
// The messages page's steps over its window: filling the unit list and showing the rules,
// the enabling of each days edit by its box, and the other folders' unit change.
void InitMessagesPage(CWnd& page, MessageRetention& rules, MemberFields<MessageRetention>& fields);
void MessagesOtherFoldersCheck(CWnd& page);
void MessagesOtherFoldersUnit(CWnd& page, MessageRetention& rules);

// The messages page over a record R on the page base Base (constructed from a form and a field
// table). A page never opened hands back the elements it was given, byte for byte.
template <class R, class Base = CTablePage<R>>
class CMessagesPageT : public Base {
 public:
  explicit CMessagesPageT(int form) : Base(form, NoFields()), m_members(MessagesFields()) {
    const std::pair<int, int> boxes[] = {{kCtlMessagesArchive, kCtlMessagesArchiveDays},
                                         {kCtlMessagesTrash, kCtlMessagesTrashDays},
                                         {kCtlMessagesSpam, kCtlMessagesSpamDays},
                                         {kCtlMessagesSent, kCtlMessagesSentDays}};
    for (auto [box, edit] : boxes) {
      int b = box, e = edit;
      this->OnCommand(b, [this, b, e] { this->EnableItem(e, this->IsDlgButtonChecked(b)); });
    }
    this->OnCommand(kCtlMessagesOther, [this] { OnOtherFoldersCheck(); });
    this->OnSelChange(kCtlMessagesOtherUnit, [this] { OnSelchangeOtherFoldersUnit(); });
  }
  void Fill(const R& rec) override {
    m_storedArchive = rec.autoarchive;
    m_storedCleanup = rec.autocleanup;
    m_rules.SetArchiveValue(rec.autoarchive);
    m_rules.SetCleanupValue(rec.autocleanup);
  }
  void Read(R& rec) const override {
    bool untouched = !this->IsCreated();
    rec.autoarchive = untouched && m_storedArchive ? *m_storedArchive : m_rules.GetArchiveValue();
    rec.autocleanup = untouched && m_storedCleanup ? *m_storedCleanup : m_rules.GetCleanupValue();
  }
  std::vector<std::string> FieldProblems() const override {
    return CheckPageFields(this->TemplateId(), m_members.Fields());
  }
  std::wstring GetArchiveValue() const { return m_rules.GetArchiveValue(); }
  std::wstring GetCleanupValue() const { return m_rules.GetCleanupValue(); }
  void SetArchiveValue(const std::wstring& value) { m_rules.SetArchiveValue(value); }
  void SetCleanupValue(const std::wstring& value) { m_rules.SetCleanupValue(value); }
  void OnOtherFoldersCheck() { MessagesOtherFoldersCheck(*this); }
  void OnSelchangeOtherFoldersUnit() { MessagesOtherFoldersUnit(*this, m_rules); }
  MessageRetention m_rules;

 protected:
  bool OnInitDialog() override {
    InitMessagesPage(*this, m_rules, m_members);
    return true;
  }
  bool OnKillActive() override { return m_members.FromControls(*this, m_rules); }

 private:
  static const std::vector<PageField<R>>& NoFields() {
    static const std::vector<PageField<R>> none;
    return none;
  }
  MemberFields<MessageRetention> m_members;
  std::optional<std::wstring> m_storedArchive, m_storedCleanup;
};
