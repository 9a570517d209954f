// Value records that the request functions carry between admin and the server.
//
// Fixed-length character fields are standard wide strings that never hold more
// than their capacity (the k...Len constants); the readers cut longer texts.
// Every record is a plain value: copying copies every field independently.
#pragma once

#include "admin/connection/Command.h"
#include "admin/connection/SettingFields.h"
#include "shared/util/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Domains
// ---------------------------------------------------------------------------

struct DomainRecord : SharedSettingCaps {
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kDescriptionLen = 128;
  static constexpr std::size_t kAuthHostLen = 128;
  static constexpr std::size_t kAdminMailboxLen = 128;
  static constexpr std::size_t kDirectlyVisitUrlLen = 128;
  static constexpr std::size_t kDirectlyVisitIpLen = 64;
  static constexpr std::size_t kDefaultMailboxLen = 64;

  std::uint32_t domainid = 0;
  std::wstring domain;
  std::uint32_t type = 0;  // 1 primary, 0 common
  std::wstring description;
  std::uint32_t pwdencrypt = 0;
  std::uint64_t mailboxstorage = 0;  // kilobytes, 0 unlimited
  std::uint32_t mailboxtotal = 0;
  std::uint64_t netdiskstorage = 0;      // kilobytes
  std::uint32_t usedmailboxtotal = 0;    // reply only
  std::uint64_t usedmailboxstorage = 0;  // reply only
  std::uint64_t usednetdiskstorage = 0;  // reply only
  std::uint64_t usedmailcount = 0;       // reply only
  std::uint64_t usedmailquota = 0;       // reply only
  std::uint64_t usedftpcount = 0;        // reply only
  std::uint64_t usedftpquota = 0;        // reply only
  std::uint32_t publicuserinfo = 0;
  std::uint32_t pubuserinfobyself = 0;
  std::uint32_t pubuserinfoaccess = 0;
  std::uint32_t everyonegroup = 0;
  std::wstring authhost;
  std::wstring adminmailbox;
  std::wstring directlyvisiturl;
  std::wstring directlyvisitip;
  std::uint32_t allowforward = 0;
  std::wstring defaultmailbox;
  std::uint32_t allowregister = 0;
  std::uint32_t adminconfirm = 0;
  std::uint32_t sendnotifymail = 0;
  std::uint32_t pwdlevel = 0;
  std::uint32_t pwdlength = 0;
  std::uint32_t pwdhistory = 0;
  std::uint32_t addressnum = 0;
  std::uint32_t signaturenum = 0;
  std::uint32_t mailfilternum = 0;
  std::uint32_t pop3mailnum = 0;
  std::uint32_t pop3maxmailsize = 0;
  std::uint32_t pop3maxmailcount = 0;
  std::wstring signature;  // a "{BASE64}" value
  std::uint32_t signformat = 0;
  std::wstring company;
  std::wstring website;
  std::wstring icpno;
  std::wstring logoimage;
  std::wstring thirdauth;
  std::wstring migration;
  std::wstring distrib;
  std::wstring dkimkey;
  std::wstring syncapi;
  std::uint64_t lastsynctime = 0;  // reply only
  VELMORA_SHARED_SETTINGS(VELMORA_DECLARE_SETTING)

  void Clear() { *this = DomainRecord(); }
};

struct DomainAliasRecord {
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kRealDomainLen = 128;

  std::uint32_t domainid = 0;
  std::wstring domain;
  std::wstring realdomain;

  void Clear() { *this = DomainAliasRecord(); }
};

// ---------------------------------------------------------------------------
// Mailboxes
// ---------------------------------------------------------------------------

// One entry of a domain's mailbox list.
struct UserRecord {
  static constexpr std::size_t kNameLen = 64;
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kPasswordLen = 256;
  static constexpr std::size_t kFullNameLen = 128;
  static constexpr std::size_t kDescriptionLen = 256;
  static constexpr std::size_t kMobileLen = 32;
  static constexpr std::size_t kCompanyLen = 256;
  static constexpr std::size_t kDepartmentLen = 128;
  static constexpr std::size_t kJobTitleLen = 128;
  static constexpr std::size_t kOfficeLen = 128;
  static constexpr std::size_t kOfficePhoneLen = 32;
  static constexpr std::size_t kHomeAddressLen = 256;
  static constexpr std::size_t kHomePhoneLen = 32;
  static constexpr std::size_t kMailHostLen = 128;

  std::uint32_t userid = 0;
  std::wstring name;
  std::wstring domain;
  std::wstring password;  // the reply's password followed by its passwd
  std::uint32_t authtype = 0;
  std::uint32_t status = 0;  // 0 normal, 1 disabled, 2 pending, 3 paused, 4 suspended
  std::wstring fullname;
  std::wstring description;
  std::uint32_t publicinfo = 0;
  std::wstring mobile;
  std::wstring company;
  std::wstring department;
  std::wstring jobtitle;
  std::wstring office;
  std::wstring officephone;
  std::wstring homeaddress;
  std::wstring homephone;
  std::uint64_t mailquota = 0;  // bytes
  std::uint32_t mailcount = 0;
  std::uint64_t usedmailquota = 0;
  std::uint32_t usedmailcount = 0;
  std::uint64_t ftpquota = 0;
  std::uint32_t ftpcount = 0;
  std::uint64_t usedftpquota = 0;
  std::uint32_t usedftpcount = 0;
  std::uint32_t netdiskcontrol = 0;  // 1: the mailbox has a network disk
  std::uint32_t warninglimit = 0;
  std::uint64_t createtime = 0;  // seconds since 1970
  std::uint64_t expiretime = 0;
  std::uint64_t lastvisittime = 0;
  std::uint64_t pausetime = 0;
  std::wstring mailhost;
};

inline void InitUserRecord(UserRecord& rec) { rec = UserRecord(); }

// One mailbox's whole property set.
struct UserInfoRecord : SharedSettingCaps {
  static constexpr std::size_t kNameLen = 64;
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kPasswordLen = 256;
  static constexpr std::size_t kFullNameLen = 128;
  static constexpr std::size_t kDescriptionLen = 256;
  static constexpr std::size_t kPwdQuestionLen = 256;
  static constexpr std::size_t kPwdAnswerLen = 256;
  static constexpr std::size_t kMobileLen = 32;
  static constexpr std::size_t kCompanyLen = 256;
  static constexpr std::size_t kDepartmentLen = 128;
  static constexpr std::size_t kJobTitleLen = 128;
  static constexpr std::size_t kOfficeLen = 128;
  static constexpr std::size_t kOfficePhoneLen = 32;
  static constexpr std::size_t kHomeAddressLen = 256;
  static constexpr std::size_t kHomePhoneLen = 32;
  static constexpr std::size_t kMessengerIdLen = 256;  // weixin, ding, feishu
  static constexpr std::size_t kSecretLen = 64;
  static constexpr std::size_t kOldPasswordLen = 128;
  static constexpr std::size_t kMailHostLen = 128;

  std::uint32_t userid = 0;
  std::wstring name;
  std::wstring domain;
  std::wstring password;
  std::uint32_t pwdencrypt = 0;
  std::uint32_t authtype = 0;
  std::uint32_t status = 0;
  std::wstring fullname;
  std::wstring description;
  std::wstring pwdquestion;
  std::wstring pwdanswer;
  std::uint32_t publicinfo = 0;
  std::wstring mobile;
  std::wstring company;
  std::wstring department;
  std::wstring jobtitle;
  std::wstring office;
  std::wstring officephone;
  std::wstring homeaddress;
  std::wstring homephone;
  std::uint64_t usedmailquota = 0;
  std::uint32_t usedmailcount = 0;
  std::uint64_t usedftpquota = 0;
  std::uint32_t usedftpcount = 0;
  std::wstring smtpacl;
  std::wstring pop3acl;
  std::wstring imapacl;
  std::wstring webmailacl;
  std::wstring ftpacl;
  std::uint32_t autoreplystatus = 0;
  std::wstring forwardaddr;
  std::uint32_t fwdsavecopy = 0;
  std::uint32_t mailnotify = 0;
  std::uint32_t spamdealing = 0;
  std::uint32_t secretlevel = 0;
  std::wstring weixin;  // reply only
  std::wstring ding;    // reply only
  std::wstring feishu;  // reply only
  std::wstring secret;  // reply only
  std::wstring oldpassword;
  std::uint64_t createtime = 0;
  std::uint64_t lastchgpwdtime = 0;
  std::uint64_t lastvisittime = 0;  // reply only
  std::uint64_t pausetime = 0;      // sent, never read
  std::wstring mailhost;
  std::wstring oldmailhost;    // set by the caller of a mail-host move
  std::uint64_t synctime = 0;  // reply only
  VELMORA_SHARED_SETTINGS(VELMORA_DECLARE_SETTING)
};

inline void InitUserInfoRecord(UserInfoRecord& rec) { rec = UserInfoRecord(); }

// ---------------------------------------------------------------------------
// Groups, mailbox aliases, departments
// ---------------------------------------------------------------------------

struct GroupRecord {
  static constexpr std::size_t kNameLen = 64;
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kFullNameLen = 128;
  static constexpr std::size_t kDescriptionLen = 256;
  static constexpr std::size_t kOpenIdLen = 64;
  static constexpr std::size_t kMailHostLen = 128;
  static constexpr std::size_t kSyncActionLen = 32;

  std::uint32_t groupid = 0;
  std::wstring name;
  std::wstring domain;
  std::wstring fullname;
  std::wstring description;
  std::wstring memberlist;  // ";"-separated
  std::wstring sendmailmember;
  std::wstring managerlist;
  std::wstring sendingagent;
  std::uint32_t sendmailright = 0;
  std::uint32_t visibleright = 0;
  std::uint32_t sendervisible = 0;
  std::uint32_t fromgroup = 0;
  std::uint32_t rcptmember = 0;
  std::wstring subgroup;
  std::wstring extmembername;
  std::uint32_t sortby = 0;
  std::uint32_t orderno = 0;
  std::wstring openid;
  std::uint32_t membercount = 0;  // kept by the views, never on the wire
  std::wstring mailhost;          // reply only
  std::wstring syncaction;        // never on the wire
  std::int64_t synctime = 0;      // reply only

  void Clear() { *this = GroupRecord(); }
  // As Clear, keeping the room of the texts for a record read again.
  void ClearKeepingRoom();
};

inline void GroupRecord::ClearKeepingRoom() {
  // 13 texts, 9 numbers and the time, as laid out on x86-64
  static_assert(sizeof(GroupRecord) == 472, "a field added to GroupRecord is cleared here too");
  for (std::wstring* t : {&name, &domain, &fullname, &description, &memberlist, &sendmailmember,
                          &managerlist, &sendingagent, &subgroup, &extmembername, &openid,
                          &mailhost, &syncaction})
    t->clear();
  groupid = sendmailright = visibleright = sendervisible = fromgroup = 0;
  rcptmember = sortby = orderno = membercount = 0;
  synctime = 0;
}

struct UserAliasRecord {
  static constexpr std::size_t kNameLen = 64;
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kRealUserLen = 128;
  static constexpr std::size_t kDescriptionLen = 128;
  static constexpr std::size_t kMailHostLen = 128;
  static constexpr std::size_t kSyncActionLen = 32;

  std::uint32_t userid = 0;
  std::wstring name;
  std::wstring domain;
  std::wstring realuser;
  std::wstring description;
  std::wstring mailhost;      // reply only
  std::wstring syncaction;    // never on the wire
  std::int64_t synctime = 0;  // reply only

  void Clear() { *this = UserAliasRecord(); }
};

struct DepartmentRecord {
  static constexpr std::size_t kNameLen = 256;
  static constexpr std::size_t kDomainLen = 64;

  std::uint32_t departmentid = 0;
  std::wstring name;
  std::wstring domain;
  std::uint32_t parentid = 0;   // 0 at the top level
  std::uintptr_t treeitem = 0;  // the mailbox view's tree item; never on the wire

  void Clear() { *this = DepartmentRecord(); }
};

// ---------------------------------------------------------------------------
// Monitoring
// ---------------------------------------------------------------------------

struct MailQueueRecord {
  std::wstring mailid;
  std::int64_t createtime = 0;  // seconds since 1970, 0 not given
  std::int64_t retrytime = 0;
  std::int32_t mailsize = 0;
  std::wstring mailfrom;
  std::wstring rcptto;
  std::int32_t flag = 0;  // 0/4 waiting, 2 delivering, 3 waiting for a signature, else retry
  std::wstring authuser;
  std::wstring clientip;
};

struct MailRecipientRecord {
  std::wstring rcptto;
  std::int32_t result = 0;
  std::wstring info;
};

struct SessionRecord {
  static constexpr std::size_t kUidLen = 64;
  static constexpr std::size_t kServiceLen = 32;
  static constexpr std::size_t kIpLen = 64;
  static constexpr std::size_t kIpGeoLen = 128;

  std::wstring uid;
  std::int64_t time = 0;      // seconds since 1970
  std::int64_t lasttime = 0;  // 0 not given
  std::wstring service;
  std::int32_t secure = 0;
  std::int32_t threadid = 0;
  std::wstring ip;
  std::wstring ipgeo;
  std::int32_t port = 0;
  std::int32_t keep = 0;  // seconds, never negative
  std::wstring user;
  std::wstring info;
};

struct DomainStatRecord {
  static constexpr std::size_t kNameLen = 64;
  static constexpr std::size_t kDomainLen = 128;
  static constexpr std::size_t kDateLen = 16;

  std::wstring name;
  std::wstring domain;
  std::wstring date;
  std::int32_t smtpsuccess = 0;
  std::int32_t smtpfailed = 0;
  std::int32_t pop3success = 0;
  std::int32_t pop3failed = 0;
  std::int32_t imap4success = 0;
  std::int32_t imap4failed = 0;
  std::int32_t ftpsuccess = 0;
  std::int32_t ftpfailed = 0;
  std::int32_t websuccess = 0;
  std::int32_t webfailed = 0;
  std::int32_t sendlocalmsgs = 0;
  std::int64_t sendlocalbytes = 0;
  std::int32_t sendremotemsgs = 0;
  std::int64_t sendremotebytes = 0;
  std::int32_t recvlocalmsgs = 0;
  std::int64_t recvlocalbytes = 0;
  std::int32_t recvremotemsgs = 0;
  std::int64_t recvremotebytes = 0;
};

// ---------------------------------------------------------------------------
// Field access: every record field that travels, by its element name. The
// request functions write requests and read replies through these tables.
// ---------------------------------------------------------------------------

enum class FieldKind : std::uint8_t { U32, U64, I32, I64, Text };

template <class R>
struct RecordField {
  std::string_view name;
  FieldKind kind = FieldKind::Text;
  std::size_t cap = 0;  // texts: characters kept at most; 0 = the whole text
  std::uint32_t R::*u32 = nullptr;
  std::uint64_t R::*u64 = nullptr;
  std::int32_t R::*i32 = nullptr;
  std::int64_t R::*i64 = nullptr;
  std::wstring R::*text = nullptr;
};

template <class R>
RecordField<R> RF(std::string_view n, std::uint32_t R::*m) {
  RecordField<R> f;
  f.name = n, f.kind = FieldKind::U32, f.u32 = m;
  return f;
}
template <class R>
RecordField<R> RF(std::string_view n, std::uint64_t R::*m) {
  RecordField<R> f;
  f.name = n, f.kind = FieldKind::U64, f.u64 = m;
  return f;
}
template <class R>
RecordField<R> RF(std::string_view n, std::int32_t R::*m) {
  RecordField<R> f;
  f.name = n, f.kind = FieldKind::I32, f.i32 = m;
  return f;
}
template <class R>
RecordField<R> RF(std::string_view n, std::int64_t R::*m) {
  RecordField<R> f;
  f.name = n, f.kind = FieldKind::I64, f.i64 = m;
  return f;
}
template <class R>
RecordField<R> RF(std::string_view n, std::wstring R::*m, std::size_t cap = 0) {
  RecordField<R> f;
  f.name = n, f.kind = FieldKind::Text, f.text = m, f.cap = cap;
  return f;
}

// An element order that names a tag its record's table lacks is a fault of the order: the
// element would silently be left out. Each one is reported on stderr, and a debug build
// stops on it.
void NoteUnknownElement(std::string_view name);

// The shared settings' table entry of a record that declares them.
template <class R, class T>
RecordField<R> SettingRF(std::string_view n, T R::*m, std::size_t cap) {
  if constexpr (std::is_same_v<T, std::wstring>)
    return RF(n, m, cap);
  else
    return RF(n, m);
}

// The entries of the shared settings (SettingFields.h) for a record that declares them.
struct SharedSettingTable : SharedSettingCaps {
  template <class R>
  static void Append(std::vector<RecordField<R>>& out) {
#define VELMORA_SETTING_FIELD(type, name, cap) out.push_back(SettingRF<R>(#name, &R::name, cap));
    VELMORA_SHARED_SETTINGS(VELMORA_SETTING_FIELD)
#undef VELMORA_SETTING_FIELD
  }
};

template <class R>
class FieldTable {
 public:
  FieldTable(std::initializer_list<RecordField<R>> fields)
      : FieldTable(std::vector<RecordField<R>>(fields)) {}
  explicit FieldTable(std::vector<RecordField<R>> fields) : fields_(std::move(fields)) {
    index_.reserve(fields_.size() * 2);
    for (const auto& f : fields_) index_.emplace(f.name, &f);
  }
  // The fields of base that a reply of one command fills, by name.
  FieldTable(const FieldTable& base, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (const RecordField<R>* f = base.Find(n))
        fields_.push_back(*f);
      else
        NoteUnknownElement(n);
    index_.reserve(fields_.size() * 2);
    for (const auto& f : fields_) index_.emplace(f.name, &f);
  }
  FieldTable(const FieldTable&) = delete;
  FieldTable& operator=(const FieldTable&) = delete;
  // The field whose element name equals name exactly; null for any other tag.
  const RecordField<R>* Find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  // As Find, for the children of a list's items, which name their fields in one order: hint
  // holds, per place, the field found there in the item before, which is tried first.
  const RecordField<R>* FindAt(std::size_t place, std::string_view name,
                               std::vector<const RecordField<R>*>& hint) const {
    if (place < hint.size() && hint[place] && hint[place]->name == name) return hint[place];
    const RecordField<R>* f = Find(name);
    if (place >= hint.size()) hint.resize(place + 1, nullptr);
    hint[place] = f;
    return f;
  }
  const std::vector<RecordField<R>>& Fields() const { return fields_; }

 private:
  std::vector<RecordField<R>> fields_;
  std::unordered_map<std::string_view, const RecordField<R>*> index_;
};

// Keeps at most cap characters (cap 0: all).
inline void CutText(std::wstring& text, std::size_t cap) {
  if (cap && text.size() > cap) text.resize(cap);
}

// Stores one reply element's UTF-8 data into its field.
template <class R>
void StoreField(R& rec, const RecordField<R>& f, std::string_view utf8);

// The element lines of the named fields, in the order given; fixed-length
// texts are cut to their capacity.
template <class R>
void AppendFields(std::wstring& body, const R& rec, const FieldTable<R>& table,
                  std::initializer_list<std::string_view> names);

// The same, as a new text.
template <class R>
std::wstring FieldLines(const R& rec, const FieldTable<R>& table,
                        std::initializer_list<std::string_view> names) {
  std::wstring body;
  AppendFields(body, rec, table, names);
  return body;
}

const FieldTable<DomainRecord>& DomainFields();
const FieldTable<DomainAliasRecord>& DomainAliasFields();
const FieldTable<UserRecord>& UserFields();
const FieldTable<UserInfoRecord>& UserInfoFields();
const FieldTable<GroupRecord>& GroupFields();
const FieldTable<UserAliasRecord>& UserAliasFields();
const FieldTable<DepartmentRecord>& DepartmentFields();
const FieldTable<MailQueueRecord>& MailQueueFields();
const FieldTable<MailRecipientRecord>& MailRecipientFields();
const FieldTable<SessionRecord>& SessionFields();
const FieldTable<DomainStatRecord>& DomainStatFields();

// The seventeen right switches packed into "rights": position -> switch.
template <class R>
void ApplyRights(R& rec) {
  std::uint32_t R::*const at[19] = {&R::pop3control,
                                    &R::imapcontrol,
                                    &R::webmailcontrol,
                                    &R::netdiskcontrol,
                                    &R::calendarcontrol,
                                    &R::notebookcontrol,
                                    &R::modifyuserinfo,
                                    &R::externalpop3,
                                    &R::autoforward,
                                    &R::autoreply,
                                    nullptr,
                                    &R::publiccontact,
                                    &R::smsnotify,
                                    nullptr,
                                    &R::deletemsg,
                                    &R::smtpcontrol,
                                    &R::archivemsg,
                                    &R::pushmail,
                                    &R::userstat};
  for (std::size_t i = 0; i < 19; ++i)
    if (at[i]) rec.*at[i] = (i < rec.rights.size() && rec.rights[i] == L'1') ? 1 : 0;
}

// Reads one container's children (tag, UTF-8 data) into rec, in document
// order; unknown tags are skipped, a later element overwrites an earlier one,
// and "rights" sets the seventeen switches as it is met. hint, when given, is
// FieldTable::FindAt's, kept across the items of one list.
template <class R, class Children>
void ReadRecord(R& rec, const FieldTable<R>& table, const Children& children,
                std::vector<const RecordField<R>*>* hint = nullptr) {
  std::size_t place = 0;
  for (const auto& [tag, data] : children) {
    const RecordField<R>* f = hint ? table.FindAt(place++, tag, *hint) : table.Find(tag);
    if (!f) continue;
    StoreField(rec, *f, data);
    if constexpr (requires {
                    rec.rights;
                    rec.pop3control;
                  }) {
      if (f->name == "rights") ApplyRights(rec);
    }
  }
}

// True when a and b differ with the letters A to Z compared without case.
bool DiffersIgnoringCase(const std::wstring& a, const std::wstring& b);

// ---------------------------------------------------------------------------
// The list reader every list request uses.
// ---------------------------------------------------------------------------

// Reads a list reply into out (emptied first): one record per "item" of the
// list element, each started clear and read through fields. finish, when
// given, completes each record before it is kept; it takes the record, or the
// record and its item. Without the list element the outcome is kListMalformed
// when listRequired, else kListRead with no records.
// The reply is a text, or a CReplyBytes read where it lies.
template <class R, class Finish = std::nullptr_t, class Reply = std::string>
ListOutcome ReadRecordList(Reply reply, const char* listElement, std::string& result,
                           std::vector<R>& out, const FieldTable<R>& fields,
                           bool listRequired = true, Finish finish = nullptr,
                           ListSideElement* side = nullptr) {
  out.clear();
  std::size_t count = 0;
  std::vector<const RecordField<R>*> hint;
  return ReadListForm(
      std::move(reply), listElement, result,
      [&](const ItemChildren& item) {
        if (out.empty() && count) out.reserve(count);
        R rec;
        ReadRecord(rec, fields, item, &hint);
        if constexpr (std::is_invocable_v<Finish&, R&, const ItemChildren&>)
          finish(rec, item);
        else if constexpr (std::is_invocable_v<Finish&, R&>)
          finish(rec);
        out.push_back(std::move(rec));
      },
      listRequired, &count, side);
}
