#include "admin/monitoring/BackupSettings.h"

#include <climits>
#include <cwctype>
#include <ctime>

#include "admin/monitoring/BackupIds.h"
#include "admin/shell/Globals.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
using MA = MailArchiveSettings;
using DB = DataBackupSettings;

int ToInt(long long n) { return int(n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : n); }

template <class M>
BackupTarget<M> Flag(int M::*m) {
  return {BackupConv::Flag, m, nullptr};
}
template <class M>
BackupTarget<M> Num(int M::*m) {
  return {BackupConv::Number, m, nullptr};
}
template <class M>
BackupTarget<M> Txt(std::wstring M::*m) {
  return {BackupConv::Text, nullptr, m};
}

template <class M>
bool ReadBlock(CXmlDB& doc, const char* block, const std::vector<BackupReadRow<M>>& table, M& m,
               std::vector<std::string>* tags) {
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem() || !doc.FindElem("backup") ||
      !doc.IntoElem() || !doc.FindElem(block))
    return false;
  doc.ResetChildPos();
  // in document order, so of two forms of one setting the later element wins
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    for (const auto& row : table) {
      if (tag != row.tag) continue;
      const std::wstring text = AnsiToWide(doc.GetChildData());
      for (const auto& t : row.into) {
        switch (t.conv) {
          case BackupConv::Flag: m.*(t.number) = BackupNumber(text) != 0 ? 1 : 0; break;
          case BackupConv::Number: m.*(t.number) = ToInt(BackupNumber(text)); break;
          case BackupConv::Text: m.*(t.text) = text; break;
        }
      }
      if (tags) tags->push_back(tag);
    }
  }
  return true;
}

template <class M>
std::wstring BuildBlock(const wchar_t* block, const std::vector<BackupLine<M>>& lines,
                        const M& m) {
  std::wstring s = std::wstring(L"<") + block + L">\r\n";
  for (const auto& l : lines) {
    std::wstring v;
    switch (l.out) {
      case BackupOut::Flag: v = m.*(l.number) != 0 ? L"1" : L"0"; break;
      case BackupOut::Text: v = m.*(l.text); break;
      case BackupOut::Hour: v = std::to_wstring(m.*(l.number)) + L":00"; break;
    }
    const std::wstring e(l.element, l.element + std::char_traits<char>::length(l.element));
    // every value escaped: a text the server sent back must not change the markup
    s += L"<" + e + L">" + XmlEscape(v) + L"</" + e + L">\r\n";
  }
  s += std::wstring(L"</") + block + L">\r\n";
  return s;
}
}  // namespace

const std::vector<BackupReadRow<MA>>& MailArchiveReadTable() {
  static const std::vector<BackupReadRow<MA>> t = {
      {"enable", {Flag(&MA::enable)}},
      {"enablemailbackup", {Flag(&MA::enable)}},
      {"local", {Flag(&MA::local)}},
      {"incoming", {Flag(&MA::incoming)}},
      {"outgoing", {Flag(&MA::outgoing)}},
      {"relayed", {Flag(&MA::relayed)}},
      {"archiveto", {Num(&MA::archiveTo)}},
      {"backupto", {Num(&MA::archiveTo)}},
      {"chgsubject", {Flag(&MA::prefix)}},
      {"localto", {Txt(&MA::localTo)}},
      {"incomingto", {Txt(&MA::incomingTo)}},
      {"outgoingto", {Txt(&MA::outgoingTo)}},
      {"relayedto", {Txt(&MA::relayedTo)}},
      {"savebyuser", {Flag(&MA::byUser)}},
      {"autoclean", {Flag(&MA::autoClean)}},
      {"cleandays", {Txt(&MA::cleanMonths)}},
      {"actionusers", {Txt(&MA::actionUsers)}},
      {"exclude", {Flag(&MA::exclude)}},
      {"notfilter", {Flag(&MA::notFilter)}},
      {"archivepath", {Txt(&MA::archivePath)}},
      // the older two-category form
      {"localbackup", {Flag(&MA::local), Flag(&MA::incoming)}},
      {"remotebackup", {Flag(&MA::outgoing), Flag(&MA::relayed)}},
      {"localbackupto", {Txt(&MA::incomingTo), Txt(&MA::localTo)}},
      {"remotebackupto", {Txt(&MA::relayedTo), Txt(&MA::outgoingTo)}},
  };
  return t;
}

const std::vector<BackupLine<MA>>& MailArchiveLines() {
  static const std::vector<BackupLine<MA>> t = {
      {"enable", BackupOut::Flag, &MA::enable},
      {"local", BackupOut::Flag, &MA::local},
      {"incoming", BackupOut::Flag, &MA::incoming},
      {"outgoing", BackupOut::Flag, &MA::outgoing},
      {"relayed", BackupOut::Flag, &MA::relayed},
      {"archiveto", BackupOut::Flag, &MA::archiveTo},
      {"chgsubject", BackupOut::Flag, &MA::prefix},
      {"localto", BackupOut::Text, nullptr, &MA::localTo},
      {"incomingto", BackupOut::Text, nullptr, &MA::incomingTo},
      {"outgoingto", BackupOut::Text, nullptr, &MA::outgoingTo},
      {"relayedto", BackupOut::Text, nullptr, &MA::relayedTo},
      {"savebyuser", BackupOut::Flag, &MA::byUser},
      {"autoclean", BackupOut::Flag, &MA::autoClean},
      {"cleandays", BackupOut::Text, nullptr, &MA::cleanMonths},
      {"notfilter", BackupOut::Flag, &MA::notFilter},
      {"actionusers", BackupOut::Text, nullptr, &MA::actionUsers},
      {"exclude", BackupOut::Flag, &MA::exclude},
  };
  return t;
}

const std::vector<BackupReadRow<DB>>& DataBackupReadTable() {
  static const std::vector<BackupReadRow<DB>> t = {
      {"enable", {Flag(&DB::autoBackup)}},
      {"enabledatabackup", {Flag(&DB::autoBackup)}},
      {"type", {Num(&DB::type)}},
      {"backuptype", {Num(&DB::type)}},
      {"interval", {Txt(&DB::interval)}},
      {"intervaltime", {Txt(&DB::interval)}},
      {"lasttime", {Txt(&DB::lastTime)}},
      {"lastbackuptime", {Txt(&DB::lastTime)}},
      {"attime", {Num(&DB::hour)}},
      {"backupattime", {Num(&DB::hour)}},
      {"filelist", {Txt(&DB::fileList)}},
      {"backupfilelist", {Txt(&DB::fileList)}},
      {"backuppath", {Txt(&DB::folder)}},
      {"autoclean", {Flag(&DB::autoClean)}},
      {"cleandays", {Txt(&DB::cleanDays)}},
  };
  return t;
}

const std::vector<BackupLine<DB>>& DataBackupLines() {
  static const std::vector<BackupLine<DB>> t = {
      {"enable", BackupOut::Flag, &DB::autoBackup},
      {"type", BackupOut::Flag, &DB::type},
      {"interval", BackupOut::Text, nullptr, &DB::interval},
      {"attime", BackupOut::Hour, &DB::hour},
      {"lasttime", BackupOut::Text, nullptr, &DB::lastTime},
      {"autoclean", BackupOut::Flag, &DB::autoClean},
      {"cleandays", BackupOut::Text, nullptr, &DB::cleanDays},
  };
  return t;
}

long long BackupNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long n = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    if (n > (LLONG_MAX - 9) / 10) {
      n = LLONG_MAX;
      continue;
    }
    n = n * 10 + (text[i] - L'0');
  }
  return negative ? -n : n;
}

bool ReadMailArchive(CXmlDB& doc, MA& m, std::vector<std::string>* tags) {
  MA read = m;
  if (!ReadBlock(doc, "mailbackup", MailArchiveReadTable(), read, tags)) return false;
  m = read;
  return true;
}

bool ReadDataBackup(CXmlDB& doc, DB& m, std::vector<std::string>* tags) {
  DB read = m;
  if (!ReadBlock(doc, "databackup", DataBackupReadTable(), read, tags)) return false;
  m = read;
  return true;
}

std::wstring BuildMailArchive(const MA& m) { return BuildBlock(L"mailbackup", MailArchiveLines(), m); }
std::wstring BuildDataBackup(const DB& m) { return BuildBlock(L"databackup", DataBackupLines(), m); }

std::vector<BackupEnable> MailArchiveEnabling(const MA& m) {
  const bool on = m.enable != 0, mailbox = m.archiveTo == 0;
  std::vector<BackupEnable> out;
  for (int id : {kCtlArcLocal, kCtlArcIncoming, kCtlArcOutgoing, kCtlArcRelayed, kCtlArcToMailbox,
                 kCtlArcToFolder, kCtlArcNotFilter, kCtlArcActionFor})
    out.push_back({id, on});
  for (int id : {kCtlArcPrefix, kCtlArcLocalTo, kCtlArcIncomingTo, kCtlArcOutgoingTo,
                 kCtlArcRelayedTo})
    out.push_back({id, on && mailbox});
  for (int id : {kCtlArcFolder, kCtlArcChange, kCtlArcByUser, kCtlArcAutoClean})
    out.push_back({id, on && !mailbox});
  out.push_back({kCtlArcCleanMonths, on && !mailbox && m.autoClean != 0});
  out.push_back({kCtlArcUpdate, true});
  return out;
}

std::vector<BackupEnable> DataBackupEnabling(const DB& d) {
  return {{kCtlBakInterval, d.autoBackup != 0},
          {kCtlBakHour, d.autoBackup != 0},
          {kCtlBakCleanDays, d.autoClean != 0}};
}

BackupCheck CheckMailArchive(const MA& m) {
  if (!m.enable) return {};
  if (!m.local && !m.incoming && !m.outgoing && !m.relayed) return {0, kStrNoCategory, 0};
  if (m.archiveTo != 0) return {};
  const struct {
    int MA::*flag;
    std::wstring MA::*target;
    int edit;
  } targets[] = {{&MA::local, &MA::localTo, kCtlArcLocalTo},
                 {&MA::incoming, &MA::incomingTo, kCtlArcIncomingTo},
                 {&MA::outgoing, &MA::outgoingTo, kCtlArcOutgoingTo},
                 {&MA::relayed, &MA::relayedTo, kCtlArcRelayedTo}};
  for (const auto& t : targets)
    if (m.*(t.flag) && ((m.*(t.target)).empty() || !IsValidMailAddress(m.*(t.target))))
      return {0, kStrBadArchiveMailbox, t.edit};
  return {};
}

BackupCheck CheckDataBackup(const DB& d) {
  if (d.autoBackup && (d.interval.empty() || BackupNumber(d.interval) <= 0))
    return {1, kStrNoFrequency, 0};
  return {};
}

std::wstring BackupFileTimeText(std::int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (std::int64_t(t) != seconds || !localtime_r(&t, &tm)) return L"--";
  wchar_t buf[128];
  size_t n = std::wcsftime(buf, 128, DateFormat.c_str(), &tm);
  return std::wstring(buf, n);
}

std::vector<BackupFileRow> ParseBackupFileList(const std::wstring& list) {
  std::vector<BackupFileRow> rows;
  if (list.empty()) return rows;
  std::vector<std::wstring> parts;
  SplitText(list, L';', parts, true);
  for (const auto& p : parts) {
    size_t colon = p.find(L':');
    if (colon == std::wstring::npos)
      rows.push_back({p, L"--"});
    else
      rows.push_back({p.substr(0, colon), BackupFileTimeText(BackupNumber(p.substr(colon + 1)))});
  }
  return rows;
}

std::wstring BackupNowBody(int type) {
  return type != 0 ? L"<type>1</type>\r\n" : L"<type>0</type>\r\n";
}

std::wstring BackupFileBody(const std::wstring& name) {
  return L"<filename>" + XmlEscape(name) + L"</filename>\r\n";
}
