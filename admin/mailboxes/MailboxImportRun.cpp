#include "admin/mailboxes/MailboxImportRun.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Validators.h"

namespace {

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

bool StartsNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// Leading decimal digits, held at max when the number is larger.
std::uint64_t Leading(const std::wstring& v, std::uint64_t max) {
  std::uint64_t n = 0;
  for (wchar_t c : v) {
    if (c < L'0' || c > L'9') break;
    const std::uint64_t d = std::uint64_t(c - L'0');
    n = n > (max - d) / 10 ? max : n * 10 + d;
  }
  return n;
}

std::wstring Cut(const std::wstring& v, size_t limit) { return v.substr(0, limit); }

// The line's value of one column key into the record; false for a date that reads as none.
bool ApplyValue(const std::wstring& key, const std::wstring& v, UserInfoRecord& rec) {
  using R = UserInfoRecord;
  struct Text {
    const wchar_t* key;
    std::wstring R::*member;
    size_t limit;
  };
  static const Text kTexts[] = {
      {L"password", &R::password, R::kPasswordLen},
      {L"fullname", &R::fullname, R::kFullNameLen},
      {L"mobile", &R::mobile, R::kMobileLen},
      {L"company", &R::company, R::kCompanyLen},
      {L"department", &R::department, R::kDepartmentLen},
      {L"jobtitle", &R::jobtitle, R::kJobTitleLen},
      {L"office", &R::office, R::kOfficeLen},
      {L"officephone", &R::officephone, R::kOfficePhoneLen},
      {L"address", &R::homeaddress, R::kHomeAddressLen},
      {L"homephone", &R::homephone, R::kHomePhoneLen},
  };
  for (const Text& t : kTexts)
    if (key == t.key) {
      rec.*t.member = Cut(v, t.limit);
      return true;
    }
  constexpr std::uint64_t k32 = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t k64 = std::numeric_limits<std::uint64_t>::max();
  if (key == L"authtype") rec.authtype = std::uint32_t(Leading(v, k32));
  else if (key == L"status")
    rec.status = SameNoCase(v, L"disabled") ? 1 : SameNoCase(v, L"pending") ? 2 : 0;
  else if (key == L"mailquota") rec.mailquota = Leading(v, k64);
  else if (key == L"mailcount") rec.mailcount = std::uint32_t(Leading(v, k32));
  else if (key == L"ftpquota") rec.ftpquota = Leading(v, k64);
  else if (key == L"ftpcount") rec.ftpcount = std::uint32_t(Leading(v, k32));
  else if (key == L"createtime" || key == L"expiretime") {
    std::uint64_t t = 0;
    const bool none = v.empty() || (key == L"expiretime" && v == L"0");  // the domain's then
    if (!none && !ParseImportDate(v, t)) return false;
    (key == L"createtime" ? rec.createtime : rec.expiretime) = t;
  }
  return true;
}

// The server's refusal code as a result text.
int ServerResult(int code) {
  switch (code) {
    case 0: return kStrMbxImportSuccess;
    case 2: case 3: case 4: case 102: case 103: case 104: return kStrMbxImportExists;
    case -1: return kStrMbxImportQuotaReached;
    default: return kStrMbxImportFailed;
  }
}

const wchar_t* const kSchemes[] = {L"{plain}", L"{md5}", L"{sha1}", L"{sha256}", L"{sm3}",
                                   L"{crypt}"};

// A plain password an old server knew, kept enciphered for the migration.
bool NeedsMigration(const std::wstring& password) {
  if (password.empty()) return false;
  for (const wchar_t* s : kSchemes)
    if (StartsNoCase(password, s)) return false;
  if (password.size() > 16 && password.size() % 4 == 0) return false;
  return !IsBase64Shaped(BstrToString(password));
}

}  // namespace

bool CMailboxImportRun::FindDomain(const std::wstring& name, DomainRecord& rec) const {
  for (const DomainRecord& d : m_domains)
    if (SameNoCase(d.domain, name)) {
      rec = d;
      return true;
    }
  return false;
}

bool CMailboxImportRun::UpdateDomainRecord(const DomainRecord& rec) {
  if (rec.domain.empty()) return false;
  for (DomainRecord& d : m_domains)
    if (SameNoCase(d.domain, rec.domain)) {
      d = rec;
      return true;
    }
  return false;
}

std::wstring CMailboxImportRun::NewPassword() const {
  return m_makePassword ? m_makePassword() : GeneratePassword();
}

int CMailboxImportRun::ImportLine(const FileImportSettings& s,
                                  const std::vector<std::wstring>& values, std::wstring& address) {
  address.clear();
  UserInfoRecord rec;
  InitUserInfoRecord(rec);
  bool badDate = false, badName = false;
  for (size_t i = 0; i < s.keys.size() && i < values.size(); ++i) {
    const std::wstring& key = s.keys[i];
    if (key.empty()) continue;
    if (key == L"mailbox") {
      address = values[i];
      for (wchar_t& c : address) c = LowerAZ(c);
      if (address.find(L'@') == std::wstring::npos) address += L"@" + s.defaultDomain;
      const size_t at = address.find(L'@');
      rec.name = address.substr(0, at);
      rec.domain = address.substr(at + 1);
      badName = rec.name.size() > UserInfoRecord::kNameLen;
      continue;
    }
    if (!ApplyValue(key, values[i], rec)) badDate = true;
  }
  if (rec.name.empty() || rec.domain.empty() || badName || !IsValidMailLocalPart(rec.name) ||
      !IsValidDomainName(rec.domain, true))
    return kStrMbxImportInvalidAddress;
  if (badDate) return kStrMbxImportFailed;
  const bool gave = !rec.password.empty();
  bool record = false;
  if (!gave) {
    if (s.passwordMode == 0) {
      rec.password = Cut(s.fixedPassword, UserInfoRecord::kPasswordLen);
    } else {
      rec.password = NewPassword();
      if (s.passwordMode == 1) rec.authtype = 1;
      if (s.passwordMode == 2) rec.authtype = 2;
      record = s.passwordMode == 3;
    }
  }
  return Add(rec, true, false, s.migrate, s.congratulate, record);
}

int CMailboxImportRun::ImportAccount(const AccountImportSettings& s, const UserInfoRecord& user,
                                     std::wstring& address) {
  address = user.name + L"@" + s.domain;
  UserInfoRecord rec;
  InitUserInfoRecord(rec);
  for (auto m : {&UserInfoRecord::fullname, &UserInfoRecord::description, &UserInfoRecord::mobile,
                 &UserInfoRecord::company, &UserInfoRecord::department, &UserInfoRecord::jobtitle,
                 &UserInfoRecord::office, &UserInfoRecord::officephone,
                 &UserInfoRecord::homeaddress, &UserInfoRecord::homephone})
    rec.*m = user.*m;
  rec.name = user.name;
  rec.domain = s.domain;
  if (rec.name.empty() || rec.domain.empty() || rec.name.size() > UserInfoRecord::kNameLen ||
      !IsValidMailLocalPart(rec.name) || !IsValidDomainName(rec.domain, true))
    return kStrMbxImportInvalidAddress;
  bool record = false;
  if (s.passwordMode == 2) {
    rec.password = Cut(s.fixedPassword, UserInfoRecord::kPasswordLen);
  } else {
    rec.password = NewPassword();
    if (s.passwordMode == 0) rec.authtype = 1;
    if (s.passwordMode == 1) rec.authtype = 2;
    record = s.passwordMode == 3;
  }
  return Add(rec, false, true, false, s.congratulate, record);
}

int CMailboxImportRun::Add(UserInfoRecord& rec, bool fillDefaults, bool accountDefaults,
                           bool migrate, bool congratulate, bool record) {
  DomainRecord d;
  if (!FindDomain(rec.domain, d)) return kStrMbxImportFailed;
  if (accountDefaults) {
    rec.mailquota = d.mailquota;
    rec.mailcount = d.mailcount;
    rec.ftpquota = d.ftpquota;
    rec.ftpcount = d.ftpcount;
    rec.warninglimit = d.warninglimit;
    rec.expiretime = d.expiretime;
  } else if (fillDefaults) {
    if (rec.mailquota == 0) rec.mailquota = d.mailquota;
    if (rec.mailcount == 0) rec.mailcount = d.mailcount;
    if (rec.ftpquota == 0) rec.ftpquota = d.ftpquota;
    if (rec.ftpcount == 0) rec.ftpcount = d.ftpcount;
  }
  if (d.mailboxstorage != 0 && rec.mailquota / 1024 + d.usedmailboxstorage > d.mailboxstorage)
    return kStrMbxImportQuotaReached;
  if (d.mailboxtotal != 0 && d.usedmailboxtotal >= d.mailboxtotal) return kStrMbxImportCountReached;
  const std::wstring lineDomain = rec.domain;
  if (SameNoCase(rec.domain, m_primary)) rec.domain.clear();

  rec.pwdencrypt = d.pwdencrypt;
  rec.publicinfo = d.publicuserinfo;
  rec.sendcontrol = d.sendcontrol;
  rec.recvcontrol = d.recvcontrol;
  rec.senddomainlist = d.senddomainlist;
  rec.recvdomainlist = d.recvdomainlist;
#define VELMORA_COPY_FROM_DOMAIN(f) rec.f = d.f;
  VELMORA_COPY_FROM_DOMAIN(smtpcontrol) VELMORA_COPY_FROM_DOMAIN(pop3control)
  VELMORA_COPY_FROM_DOMAIN(imapcontrol) VELMORA_COPY_FROM_DOMAIN(webmailcontrol)
  VELMORA_COPY_FROM_DOMAIN(netdiskcontrol) VELMORA_COPY_FROM_DOMAIN(calendarcontrol)
  VELMORA_COPY_FROM_DOMAIN(notebookcontrol) VELMORA_COPY_FROM_DOMAIN(modifyuserinfo)
  VELMORA_COPY_FROM_DOMAIN(externalpop3) VELMORA_COPY_FROM_DOMAIN(autoforward)
  VELMORA_COPY_FROM_DOMAIN(autoreply) VELMORA_COPY_FROM_DOMAIN(publiccontact)
  VELMORA_COPY_FROM_DOMAIN(smsnotify) VELMORA_COPY_FROM_DOMAIN(deletemsg)
  VELMORA_COPY_FROM_DOMAIN(archivemsg) VELMORA_COPY_FROM_DOMAIN(pushmail)
  VELMORA_COPY_FROM_DOMAIN(userstat) VELMORA_COPY_FROM_DOMAIN(warninglimit)
  VELMORA_COPY_FROM_DOMAIN(maxrcpt) VELMORA_COPY_FROM_DOMAIN(maxmsgsize)
  VELMORA_COPY_FROM_DOMAIN(sendfreq) VELMORA_COPY_FROM_DOMAIN(localtimes)
  VELMORA_COPY_FROM_DOMAIN(localsize) VELMORA_COPY_FROM_DOMAIN(remotetimes)
  VELMORA_COPY_FROM_DOMAIN(remotesize) VELMORA_COPY_FROM_DOMAIN(chgpassword)
  VELMORA_COPY_FROM_DOMAIN(pwdexpiredays) VELMORA_COPY_FROM_DOMAIN(authcode)
  VELMORA_COPY_FROM_DOMAIN(forcechgpwd) VELMORA_COPY_FROM_DOMAIN(twiceauth)
#undef VELMORA_COPY_FROM_DOMAIN
  rec.spamdealing = 0;
  if (rec.expiretime == 0) rec.expiretime = d.expiretime;
  if (d.netdiskcontrol == 1 && d.netdiskstorage != 0)
    rec.netdiskcontrol = rec.ftpquota / 1024 + d.usednetdiskstorage > d.netdiskstorage ? 0 : 1;
  if (migrate && NeedsMigration(rec.password)) {
    const std::string plain = BstrToString(rec.password);
    rec.oldpassword = Cut(
        Utf8ToWide(EncodeAesField(BstrToString(rec.name), Base64EncodeRaw(plain))),
        UserInfoRecord::kOldPasswordLen);
  }

  std::string result;
  const int code = AddUser(result, rec, congratulate).code;
  if (code != 0) return ServerResult(code);
  ++d.usedmailboxtotal;
  d.usedmailboxstorage += rec.mailquota / 1024;
  if (rec.netdiskcontrol == 1) d.usednetdiskstorage += rec.ftpquota / 1024;
  UpdateDomainRecord(d);
  if (d.everyonegroup == 1) {
    std::wstring& members = m_everyone[d.domain];
    if (!members.empty()) members += L';';
    members += rec.domain.empty() ? rec.name : rec.name + L"@" + rec.domain;
  }
  if (record)
    m_generated += rec.name + L"@" + lineDomain + L"," + rec.password + L"," + rec.fullname + L"\r\n";
  return kStrMbxImportSuccess;
}

std::vector<ImportResultRow> CMailboxImportRun::UpdateEveryoneGroups() {
  std::vector<ImportResultRow> failed;
  for (const auto& [domain, members] : m_everyone) {
    if (members.empty()) continue;
    std::string result;
    const std::wstring sent = SameNoCase(domain, m_primary) ? std::wstring() : domain;
    if (SetGroupMembers(result, L"everyone", sent, members) != kPassed)
      failed.push_back({L"everyone@" + domain, kStrMbxImportFailed});
  }
  return failed;
}
