// Field tables of the records and the two generic field operations.
#include "admin/connection/Records.h"

#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

#include <cstdio>
#include <cstdlib>

void NoteUnknownElement(std::string_view name) {
  std::fprintf(stderr, "element \"%.*s\" is not a field of its record\n", int(name.size()),
               name.data());
#ifndef NDEBUG
  std::abort();
#endif
}

template <class R>
void StoreField(R& rec, const RecordField<R>& f, std::string_view utf8) {
  switch (f.kind) {
    case FieldKind::U32:
      // Kept as the 32-bit pattern of the signed value, as the server writes it.
      rec.*f.u32 = static_cast<std::uint32_t>(ReadDecimal32(utf8));
      break;
    case FieldKind::U64: rec.*f.u64 = static_cast<std::uint64_t>(ReadDecimal64(utf8)); break;
    case FieldKind::I32: rec.*f.i32 = ReadDecimal32(utf8); break;
    case FieldKind::I64: rec.*f.i64 = ReadDecimal64(utf8); break;
    case FieldKind::Text: {
      std::wstring& dst = rec.*f.text;
      dst = Utf8ToWide(utf8.data(), static_cast<int>(utf8.size()));
      CutText(dst, f.cap);
      break;
    }
  }
}

template <class R>
void AppendFields(std::wstring& body, const R& rec, const FieldTable<R>& table,
                  std::initializer_list<std::string_view> names) {
  std::wstring tag;
  for (std::string_view n : names) {
    const RecordField<R>* f = table.Find(n);
    if (!f) {
      NoteUnknownElement(n);
      continue;
    }
    tag.assign(n.begin(), n.end());
    switch (f->kind) {
      case FieldKind::U32: body += ElementLine(tag.c_str(), rec.*f->u32); break;
      case FieldKind::U64: body += ElementLine(tag.c_str(), rec.*f->u64); break;
      case FieldKind::I32: body += ElementLine(tag.c_str(), rec.*f->i32); break;
      case FieldKind::I64: body += ElementLine(tag.c_str(), rec.*f->i64); break;
      case FieldKind::Text: {
        // A fixed-length field never carries more than its capacity.
        const std::wstring& text = rec.*f->text;
        body += ElementLine(tag.c_str(),
                            f->cap && text.size() > f->cap ? text.substr(0, f->cap) : text);
        break;
      }
    }
  }
}

const FieldTable<DomainRecord>& DomainFields() {
  using R = DomainRecord;
  static const FieldTable<R> table = [] {
    std::vector<RecordField<R>> fields{
        RF("domainid", &R::domainid),
        RF("domain", &R::domain, R::kDomainLen),
        RF("type", &R::type),
        RF("description", &R::description, R::kDescriptionLen),
        RF("pwdencrypt", &R::pwdencrypt),
        RF("mailboxstorage", &R::mailboxstorage),
        RF("mailboxtotal", &R::mailboxtotal),
        RF("netdiskstorage", &R::netdiskstorage),
        RF("usedmailboxtotal", &R::usedmailboxtotal),
        RF("usedmailboxstorage", &R::usedmailboxstorage),
        RF("usednetdiskstorage", &R::usednetdiskstorage),
        RF("usedmailcount", &R::usedmailcount),
        RF("usedmailquota", &R::usedmailquota),
        RF("usedftpcount", &R::usedftpcount),
        RF("usedftpquota", &R::usedftpquota),
        RF("publicuserinfo", &R::publicuserinfo),
        RF("pubuserinfobyself", &R::pubuserinfobyself),
        RF("pubuserinfoaccess", &R::pubuserinfoaccess),
        RF("everyonegroup", &R::everyonegroup),
        RF("authhost", &R::authhost, R::kAuthHostLen),
        RF("adminmailbox", &R::adminmailbox, R::kAdminMailboxLen),
        RF("directlyvisiturl", &R::directlyvisiturl, R::kDirectlyVisitUrlLen),
        RF("directlyvisitip", &R::directlyvisitip, R::kDirectlyVisitIpLen),
        RF("allowforward", &R::allowforward),
        RF("defaultmailbox", &R::defaultmailbox, R::kDefaultMailboxLen),
        RF("allowregister", &R::allowregister),
        RF("adminconfirm", &R::adminconfirm),
        RF("sendnotifymail", &R::sendnotifymail),
        RF("pwdlevel", &R::pwdlevel),
        RF("pwdlength", &R::pwdlength),
        RF("pwdhistory", &R::pwdhistory),
        RF("addressnum", &R::addressnum),
        RF("signaturenum", &R::signaturenum),
        RF("mailfilternum", &R::mailfilternum),
        RF("pop3mailnum", &R::pop3mailnum),
        RF("pop3maxmailsize", &R::pop3maxmailsize),
        RF("pop3maxmailcount", &R::pop3maxmailcount),
        RF("signature", &R::signature),
        RF("signformat", &R::signformat),
        RF("company", &R::company),
        RF("website", &R::website),
        RF("icpno", &R::icpno),
        RF("logoimage", &R::logoimage),
        RF("thirdauth", &R::thirdauth),
        RF("migration", &R::migration),
        RF("distrib", &R::distrib),
        RF("dkimkey", &R::dkimkey),
        RF("syncapi", &R::syncapi),
        RF("lastsynctime", &R::lastsynctime)};
    SharedSettingTable::Append(fields);
    return FieldTable<R>(std::move(fields));
  }();
  return table;
}
template void StoreField(DomainRecord&, const RecordField<DomainRecord>&, std::string_view);
template void AppendFields(std::wstring&, const DomainRecord&, const FieldTable<DomainRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<DomainAliasRecord>& DomainAliasFields() {
  using R = DomainAliasRecord;
  static const FieldTable<R> table{RF("domainid", &R::domainid),
                                   RF("domain", &R::domain, R::kDomainLen),
                                   RF("realdomain", &R::realdomain, R::kRealDomainLen)};
  return table;
}
template void StoreField(DomainAliasRecord&, const RecordField<DomainAliasRecord>&,
                         std::string_view);
template void AppendFields(std::wstring&, const DomainAliasRecord&,
                           const FieldTable<DomainAliasRecord>&,
                           std::initializer_list<std::string_view>);

namespace {
// The rows a mailbox's list row and its full record share; each table adds its own after them
// (requests name their elements, so a table's order is not the order they are sent in).
template <class R>
void AppendMailboxRows(std::vector<RecordField<R>>& out) {
  out.insert(out.end(), {RF("userid", &R::userid),
                         RF("name", &R::name, R::kNameLen),
                         RF("domain", &R::domain, R::kDomainLen),
                         RF("password", &R::password, R::kPasswordLen),
                         RF("authtype", &R::authtype),
                         RF("status", &R::status),
                         RF("fullname", &R::fullname, R::kFullNameLen),
                         RF("description", &R::description, R::kDescriptionLen),
                         RF("publicinfo", &R::publicinfo),
                         RF("mobile", &R::mobile, R::kMobileLen),
                         RF("company", &R::company, R::kCompanyLen),
                         RF("department", &R::department, R::kDepartmentLen),
                         RF("jobtitle", &R::jobtitle, R::kJobTitleLen),
                         RF("office", &R::office, R::kOfficeLen),
                         RF("officephone", &R::officephone, R::kOfficePhoneLen),
                         RF("homeaddress", &R::homeaddress, R::kHomeAddressLen),
                         RF("homephone", &R::homephone, R::kHomePhoneLen),
                         RF("usedmailquota", &R::usedmailquota),
                         RF("usedmailcount", &R::usedmailcount),
                         RF("usedftpquota", &R::usedftpquota),
                         RF("usedftpcount", &R::usedftpcount),
                         RF("createtime", &R::createtime),
                         RF("lastvisittime", &R::lastvisittime),
                         RF("pausetime", &R::pausetime),
                         RF("mailhost", &R::mailhost, R::kMailHostLen)});
}
}  // namespace

const FieldTable<UserRecord>& UserFields() {
  using R = UserRecord;
  static const FieldTable<R> table = [] {
    std::vector<RecordField<R>> fields;
    AppendMailboxRows(fields);
    fields.insert(fields.end(),
                  {RF("mailquota", &R::mailquota), RF("mailcount", &R::mailcount),
                   RF("ftpquota", &R::ftpquota), RF("ftpcount", &R::ftpcount),
                   RF("netdiskcontrol", &R::netdiskcontrol), RF("warninglimit", &R::warninglimit),
                   RF("expiretime", &R::expiretime)});
    return FieldTable<R>(std::move(fields));
  }();
  return table;
}
template void StoreField(UserRecord&, const RecordField<UserRecord>&, std::string_view);
template void AppendFields(std::wstring&, const UserRecord&, const FieldTable<UserRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<UserInfoRecord>& UserInfoFields() {
  using R = UserInfoRecord;
  static const FieldTable<R> table = [] {
    std::vector<RecordField<R>> fields;
    AppendMailboxRows(fields);
    fields.insert(fields.end(), {RF("pwdencrypt", &R::pwdencrypt),
                                 RF("pwdquestion", &R::pwdquestion, R::kPwdQuestionLen),
                                 RF("pwdanswer", &R::pwdanswer, R::kPwdAnswerLen),
                                 RF("smtpacl", &R::smtpacl),
                                 RF("pop3acl", &R::pop3acl),
                                 RF("imapacl", &R::imapacl),
                                 RF("webmailacl", &R::webmailacl),
                                 RF("ftpacl", &R::ftpacl),
                                 RF("autoreplystatus", &R::autoreplystatus),
                                 RF("forwardaddr", &R::forwardaddr),
                                 RF("fwdsavecopy", &R::fwdsavecopy),
                                 RF("mailnotify", &R::mailnotify),
                                 RF("spamdealing", &R::spamdealing),
                                 RF("secretlevel", &R::secretlevel),
                                 RF("weixin", &R::weixin, R::kMessengerIdLen),
                                 RF("ding", &R::ding, R::kMessengerIdLen),
                                 RF("feishu", &R::feishu, R::kMessengerIdLen),
                                 RF("secret", &R::secret, R::kSecretLen),
                                 RF("oldpassword", &R::oldpassword, R::kOldPasswordLen),
                                 RF("lastchgpwdtime", &R::lastchgpwdtime),
                                 RF("oldmailhost", &R::oldmailhost, R::kMailHostLen),
                                 RF("synctime", &R::synctime)});
    SharedSettingTable::Append(fields);
    return FieldTable<R>(std::move(fields));
  }();
  return table;
}
template void StoreField(UserInfoRecord&, const RecordField<UserInfoRecord>&, std::string_view);
template void AppendFields(std::wstring&, const UserInfoRecord&, const FieldTable<UserInfoRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<GroupRecord>& GroupFields() {
  using R = GroupRecord;
  static const FieldTable<R> table{RF("groupid", &R::groupid),
                                   RF("name", &R::name, R::kNameLen),
                                   RF("domain", &R::domain, R::kDomainLen),
                                   RF("fullname", &R::fullname, R::kFullNameLen),
                                   RF("description", &R::description, R::kDescriptionLen),
                                   RF("memberlist", &R::memberlist),
                                   RF("sendmailmember", &R::sendmailmember),
                                   RF("managerlist", &R::managerlist),
                                   RF("sendingagent", &R::sendingagent),
                                   RF("sendmailright", &R::sendmailright),
                                   RF("visibleright", &R::visibleright),
                                   RF("sendervisible", &R::sendervisible),
                                   RF("fromgroup", &R::fromgroup),
                                   RF("rcptmember", &R::rcptmember),
                                   RF("subgroup", &R::subgroup),
                                   RF("extmembername", &R::extmembername),
                                   RF("sortby", &R::sortby),
                                   RF("orderno", &R::orderno),
                                   RF("openid", &R::openid, R::kOpenIdLen),
                                   RF("mailhost", &R::mailhost, R::kMailHostLen),
                                   RF("synctime", &R::synctime)};
  return table;
}
template void StoreField(GroupRecord&, const RecordField<GroupRecord>&, std::string_view);
template void AppendFields(std::wstring&, const GroupRecord&, const FieldTable<GroupRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<UserAliasRecord>& UserAliasFields() {
  using R = UserAliasRecord;
  static const FieldTable<R> table{RF("userid", &R::userid),
                                   RF("name", &R::name, R::kNameLen),
                                   RF("domain", &R::domain, R::kDomainLen),
                                   RF("realuser", &R::realuser, R::kRealUserLen),
                                   RF("description", &R::description, R::kDescriptionLen),
                                   RF("mailhost", &R::mailhost, R::kMailHostLen),
                                   RF("synctime", &R::synctime)};
  return table;
}
template void StoreField(UserAliasRecord&, const RecordField<UserAliasRecord>&, std::string_view);
template void AppendFields(std::wstring&, const UserAliasRecord&,
                           const FieldTable<UserAliasRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<DepartmentRecord>& DepartmentFields() {
  using R = DepartmentRecord;
  static const FieldTable<R> table{
      RF("departmentid", &R::departmentid), RF("name", &R::name, R::kNameLen),
      RF("domain", &R::domain, R::kDomainLen), RF("parentid", &R::parentid)};
  return table;
}
template void StoreField(DepartmentRecord&, const RecordField<DepartmentRecord>&, std::string_view);
template void AppendFields(std::wstring&, const DepartmentRecord&,
                           const FieldTable<DepartmentRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<MailQueueRecord>& MailQueueFields() {
  using R = MailQueueRecord;
  static const FieldTable<R> table{RF("mailid", &R::mailid),       RF("createtime", &R::createtime),
                                   RF("retrytime", &R::retrytime), RF("mailsize", &R::mailsize),
                                   RF("mailfrom", &R::mailfrom),   RF("rcptto", &R::rcptto),
                                   RF("flag", &R::flag),           RF("authuser", &R::authuser),
                                   RF("clientip", &R::clientip)};
  return table;
}
template void StoreField(MailQueueRecord&, const RecordField<MailQueueRecord>&, std::string_view);
template void AppendFields(std::wstring&, const MailQueueRecord&,
                           const FieldTable<MailQueueRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<MailRecipientRecord>& MailRecipientFields() {
  using R = MailRecipientRecord;
  static const FieldTable<R> table{RF("rcptto", &R::rcptto), RF("result", &R::result),
                                   RF("info", &R::info)};
  return table;
}
template void StoreField(MailRecipientRecord&, const RecordField<MailRecipientRecord>&,
                         std::string_view);
template void AppendFields(std::wstring&, const MailRecipientRecord&,
                           const FieldTable<MailRecipientRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<SessionRecord>& SessionFields() {
  using R = SessionRecord;
  static const FieldTable<R> table{
      RF("uid", &R::uid, R::kUidLen), RF("time", &R::time),
      RF("lasttime", &R::lasttime),   RF("service", &R::service, R::kServiceLen),
      RF("secure", &R::secure),       RF("threadid", &R::threadid),
      RF("ip", &R::ip, R::kIpLen),    RF("ipgeo", &R::ipgeo, R::kIpGeoLen),
      RF("port", &R::port),           RF("keep", &R::keep),
      RF("user", &R::user),           RF("info", &R::info)};
  return table;
}
template void StoreField(SessionRecord&, const RecordField<SessionRecord>&, std::string_view);
template void AppendFields(std::wstring&, const SessionRecord&, const FieldTable<SessionRecord>&,
                           std::initializer_list<std::string_view>);

const FieldTable<DomainStatRecord>& DomainStatFields() {
  using R = DomainStatRecord;
  static const FieldTable<R> table{RF("name", &R::name, R::kNameLen),
                                   RF("domain", &R::domain, R::kDomainLen),
                                   RF("date", &R::date, R::kDateLen),
                                   RF("smtpsuccess", &R::smtpsuccess),
                                   RF("smtpfailed", &R::smtpfailed),
                                   RF("pop3success", &R::pop3success),
                                   RF("pop3failed", &R::pop3failed),
                                   RF("imap4success", &R::imap4success),
                                   RF("imap4failed", &R::imap4failed),
                                   RF("ftpsuccess", &R::ftpsuccess),
                                   RF("ftpfailed", &R::ftpfailed),
                                   RF("websuccess", &R::websuccess),
                                   RF("webfailed", &R::webfailed),
                                   RF("sendlocalmsgs", &R::sendlocalmsgs),
                                   RF("sendlocalbytes", &R::sendlocalbytes),
                                   RF("sendremotemsgs", &R::sendremotemsgs),
                                   RF("sendremotebytes", &R::sendremotebytes),
                                   RF("recvlocalmsgs", &R::recvlocalmsgs),
                                   RF("recvlocalbytes", &R::recvlocalbytes),
                                   RF("recvremotemsgs", &R::recvremotemsgs),
                                   RF("recvremotebytes", &R::recvremotebytes)};
  return table;
}
template void StoreField(DomainStatRecord&, const RecordField<DomainStatRecord>&, std::string_view);
template void AppendFields(std::wstring&, const DomainStatRecord&,
                           const FieldTable<DomainStatRecord>&,
                           std::initializer_list<std::string_view>);

bool DiffersIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return true;
  return false;
}

// The security area's records keep their tables in SecurityRequests.cpp.
#include "admin/connection/SecurityRequests.h"
template void StoreField(AdministratorRecord&, const RecordField<AdministratorRecord>&,
                         std::string_view);
template void StoreField(AdministratorAccount&, const RecordField<AdministratorAccount>&,
                         std::string_view);
template void AppendFields(std::wstring&, const AdministratorAccount&,
                           const FieldTable<AdministratorAccount>&,
                           std::initializer_list<std::string_view>);
template void StoreField(ScheduleTaskRecord&, const RecordField<ScheduleTaskRecord>&,
                         std::string_view);

// The certificate and POP3 records keep their tables in CertRequests.cpp and Pop3Requests.cpp.
#include "admin/connection/CertRequests.h"
#include "admin/connection/Pop3Requests.h"
template void StoreField(CertRecord&, const RecordField<CertRecord>&, std::string_view);
template void StoreField(Pop3AccountRecord&, const RecordField<Pop3AccountRecord>&,
                         std::string_view);

// The mail filter rows keep their table in MailFilterRequests.cpp.
#include "admin/connection/MailFilterRequests.h"
template void StoreField(FilterRuleEntry&, const RecordField<FilterRuleEntry>&, std::string_view);

// The ETRN hosts' record keeps its table in EtrnRequests.cpp.
#include "admin/connection/EtrnRequests.h"
template void StoreField(EtrnHostRecord&, const RecordField<EtrnHostRecord>&, std::string_view);

// The mail rule rows keep their tables in RuleRequests.cpp.
#include "admin/connection/RuleRequests.h"
template void StoreField(MailRuleRecord&, const RecordField<MailRuleRecord>&, std::string_view);
