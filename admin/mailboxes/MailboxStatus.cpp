#include "admin/mailboxes/MailboxStatus.h"

#include <ctime>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/mailboxes/MailboxSheetIds.h"
#include "admin/shell/Globals.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrEmptyMailboxAsk, L"The user will lose all mail messages! Do you really want to empty?"},
    {kStrEmptyMailboxDone, L"Empty the user's mailbox successfully."},
    {kStrEmptyMailboxFailed, L"Empty the user's mailbox failed."},
    {kStrEmptyNetdiskAsk, L"The user will lose all files of netdisk! Do you really want to empty?"},
    {kStrEmptyNetdiskDone, L"Empty the user's netdisk successfully."},
    {kStrEmptyNetdiskFailed, L"Empty the user's netdisk failed."},
    {kStrRecalcDone, L"Recalculation the user's quota successfully."},
    {kStrRecalcFailed, L"Recalculation the user's quota failed."},
    {kStrEmptyItemAsk, L"Do you really want to empty the item?"},
    {kStrEmptyItemDone, L"Empty successfully!"},
    {kStrEmptyItemFailed, L"Empty failed!"},
};

const std::vector<DialogDef> kDialogs = {
    {kFormUserStatus,
     L"Status",
     {{IDC_STATIC, Ctl::Group, L"Account"},
      {IDC_STATIC, Ctl::Text, L"Create date"},
      {kCtlStatusCreated, Ctl::Edit, L"", kReadOnly, 22},
      {IDC_STATIC, Ctl::Text, L"Last visit date", kSameRow},
      {kCtlStatusLastVisit, Ctl::Edit, L"", kReadOnly | kSameRow, 22},
      {IDC_STATIC, Ctl::Text, L"Password changed"},
      {kCtlStatusPasswordChanged, Ctl::Edit, L"", kReadOnly, 22},
      {IDC_STATIC, Ctl::Text, L"Signatures"},
      {kCtlStatusSignatures, Ctl::Edit, L"", kReadOnly, 8},
      {IDC_STATIC, Ctl::Text, L"External POP3s", kSameRow},
      {kCtlStatusExternalPop3, Ctl::Edit, L"", kReadOnly | kSameRow, 8},
      {IDC_STATIC, Ctl::Text, L"Mail filters"},
      {kCtlStatusMailFilters, Ctl::Edit, L"", kReadOnly, 8},
      {IDC_STATIC, Ctl::Text, L"Personal contacts", kSameRow},
      {kCtlStatusContacts, Ctl::Edit, L"", kReadOnly | kSameRow, 8},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Bindings"},
      {IDC_STATIC, Ctl::Text, L"WeChat ID"},
      {kCtlStatusWeixin, Ctl::Edit, L"", kReadOnly, 30},
      {kCtlStatusEmptyWeixin, Ctl::Button, L"Empty", kSameRow},
      {IDC_STATIC, Ctl::Text, L"DingTalk ID"},
      {kCtlStatusDing, Ctl::Edit, L"", kReadOnly, 30},
      {kCtlStatusEmptyDing, Ctl::Button, L"Empty", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Feishu ID"},
      {kCtlStatusFeishu, Ctl::Edit, L"", kReadOnly, 30},
      {kCtlStatusEmptyFeishu, Ctl::Button, L"Empty", kSameRow},
      {kCtlStatusEmptySecret, Ctl::Button, L"Empty TOTP Secret"},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Usage"},
      {IDC_STATIC, Ctl::Text, L"Mailbox used"},
      {kCtlStatusMailUsed, Ctl::Edit, L"", kReadOnly, 14},
      {IDC_STATIC, Ctl::Text, L"Messages", kSameRow},
      {kCtlStatusMessages, Ctl::Edit, L"", kReadOnly | kSameRow, 10},
      {kCtlStatusNetdiskUsedLabel, Ctl::Text, L"Netdisk used"},
      {kCtlStatusNetdiskUsed, Ctl::Edit, L"", kReadOnly, 14},
      {kCtlStatusFilesLabel, Ctl::Text, L"Files", kSameRow},
      {kCtlStatusFiles, Ctl::Edit, L"", kReadOnly | kSameRow, 10},
      {kCtlStatusEmptyMailbox, Ctl::Button, L"Empty Mailbox"},
      {kCtlStatusEmptyNetdisk, Ctl::Button, L"Empty Netdisk", kSameRow},
      {kCtlStatusRecalculate, Ctl::Button, L"Recalculation", kSameRow},
      {IDC_STATIC, Ctl::EndGroup}}},
};

std::uint64_t Number64(const std::string& text) {
  return std::strtoull(text.c_str(), nullptr, 10);
}
std::uint32_t Number32(const std::string& text) {
  return std::uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

std::wstring StatusTimeText(std::uint64_t seconds) {
  if (seconds == 0) return L"";
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return L"";
  wchar_t buf[96];
  const std::wstring& format = DateTimeFormat.empty() ? L"%Y/%m/%d %H:%M:%S" : DateTimeFormat;
  std::size_t n = std::wcsftime(buf, 96, format.c_str(), &tm);
  return std::wstring(buf, n);
}

CAddUserPage5::CAddUserPage5() : CPropertyPage(kFormUserStatus) {
  OnCommand(kCtlStatusEmptyMailbox, [this] { OnEmptyMailbox(); });
  OnCommand(kCtlStatusEmptyNetdisk, [this] { OnEmptyNetdisk(); });
  OnCommand(kCtlStatusRecalculate, [this] { OnRecalculate(); });
  OnCommand(kCtlStatusEmptyWeixin, [this] { OnEmptyWeixin(); });
  OnCommand(kCtlStatusEmptyDing, [this] { OnEmptyDing(); });
  OnCommand(kCtlStatusEmptySecret, [this] { OnEmptySecret(); });
  OnCommand(kCtlStatusEmptyFeishu, [this] { OnEmptyFeishu(); });
}

void CAddUserPage5::ReadStatusDocument() {
  CXmlDB xml;
  xml.SetDoc(std::string_view(statusDocument));
  if (!xml.FindElem("status")) return;
  while (xml.FindChildElem()) {
    const std::string tag = xml.GetChildTagName(), data = xml.GetChildData();
    if (tag == "usedmailquota") usedMailQuota = Number64(data);
    else if (tag == "usedmailcount") usedMailCount = Number32(data);
    else if (tag == "usedftpquota") usedFtpQuota = Number64(data);
    else if (tag == "usedftpcount") usedFtpCount = Number32(data);
    else if (tag == "signature") signatures = Utf8ToWide(data);
    else if (tag == "mailfilter") mailFilters = Utf8ToWide(data);
    else if (tag == "contact") contacts = Utf8ToWide(data);
    else if (tag == "externalpop3") externalPop3s = Utf8ToWide(data);
    else if (tag == "lastvisittime") {
      if (std::uint64_t v = Number64(data)) lastVisitTime = v;
    } else if (tag == "lastchgpwdtime") {
      if (std::uint64_t v = Number64(data)) passwordChangedTime = v;
    }
  }
}

void CAddUserPage5::ShowUsage() {
  SetDlgItemText(kCtlStatusMailUsed, FormatByteSize(usedMailQuota));
  SetDlgItemText(kCtlStatusMessages, std::to_wstring(usedMailCount));
  SetDlgItemText(kCtlStatusNetdiskUsed, FormatByteSize(usedFtpQuota));
  SetDlgItemText(kCtlStatusFiles, std::to_wstring(usedFtpCount));
}

bool CAddUserPage5::OnInitDialog() {
  ReadStatusDocument();
  ShowUsage();
  SetDlgItemText(kCtlStatusCreated, StatusTimeText(createTime));
  SetDlgItemText(kCtlStatusLastVisit, StatusTimeText(lastVisitTime));
  SetDlgItemText(kCtlStatusPasswordChanged, StatusTimeText(passwordChangedTime));
  SetDlgItemText(kCtlStatusSignatures, signatures);
  SetDlgItemText(kCtlStatusExternalPop3, externalPop3s);
  SetDlgItemText(kCtlStatusMailFilters, mailFilters);
  SetDlgItemText(kCtlStatusContacts, contacts);
  SetDlgItemText(kCtlStatusWeixin, weixinId);
  SetDlgItemText(kCtlStatusDing, dingId);
  SetDlgItemText(kCtlStatusFeishu, feishuId);
  return true;
}

bool CAddUserPage5::SendUserAction(int operation, const char* action, std::string& reply) {
  const std::wstring body = ElementLine(L"userid", userId) + ElementLine(L"name", userName) +
                            ElementLine(L"domain", userDomain) +
                            ElementLine(L"action", AnsiToWide(action));
  std::string answer = SendCommand(104, operation, body, 120);
  std::string text;
  if (CheckRequestReply(answer, text) != ReplyState::Success) return false;
  reply = std::move(answer);
  return true;
}

bool CAddUserPage5::Act(int ask, const char* action, int done, int failed, std::string& reply) {
  if (ask && AfxMessageBox(ask, MB_YESNO | MB_ICONINFORMATION) != IDYES) return false;
  if (!SendUserAction(16, action, reply)) {
    AfxMessageBox(failed, MB_OK | MB_ICONERROR);
    return false;
  }
  AfxMessageBox(done, MB_OK | MB_ICONINFORMATION);
  return true;
}

void CAddUserPage5::OnEmptyMailbox() {
  std::string reply;
  if (!Act(kStrEmptyMailboxAsk, "mail", kStrEmptyMailboxDone, kStrEmptyMailboxFailed, reply))
    return;
  usedMailQuota = 0;
  usedMailCount = 0;
  ShowUsage();
}

void CAddUserPage5::OnEmptyNetdisk() {
  std::string reply;
  if (!Act(kStrEmptyNetdiskAsk, "ftp", kStrEmptyNetdiskDone, kStrEmptyNetdiskFailed, reply))
    return;
  usedFtpQuota = 0;
  usedFtpCount = 0;
  ShowUsage();
}

void CAddUserPage5::OnRecalculate() {
  std::string reply;
  if (!Act(0, "recalc", kStrRecalcDone, kStrRecalcFailed, reply)) return;
  CXmlDB xml;
  xml.SetDoc(std::string_view(reply));
  if (xml.FindElem("protocol"))
    while (xml.FindChildElem()) {
      const std::string tag = xml.GetChildTagName(), data = xml.GetChildData();
      if (tag == "usedmailquota") usedMailQuota = Number64(data);
      else if (tag == "usedmailcount") usedMailCount = Number32(data);
      else if (tag == "usedftpquota") usedFtpQuota = Number64(data);
      else if (tag == "usedftpcount") usedFtpCount = Number32(data);
    }
  ShowUsage();
}

void CAddUserPage5::EmptyIdentity(const char* action, std::wstring* id, int control) {
  std::string reply;
  if (!Act(kStrEmptyItemAsk, action, kStrEmptyItemDone, kStrEmptyItemFailed, reply)) return;
  if (id) {
    id->clear();
    SetDlgItemText(control, L"");
  }
}

void CAddUserPage5::OnEmptyWeixin() { EmptyIdentity("weixin", &weixinId, kCtlStatusWeixin); }
void CAddUserPage5::OnEmptyDing() { EmptyIdentity("ding", &dingId, kCtlStatusDing); }
void CAddUserPage5::OnEmptyFeishu() { EmptyIdentity("feishu", &feishuId, kCtlStatusFeishu); }
void CAddUserPage5::OnEmptySecret() { EmptyIdentity("secret", nullptr, 0); }

void RegisterMailboxStatusForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
