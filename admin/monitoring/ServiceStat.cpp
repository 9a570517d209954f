#include "admin/monitoring/ServiceStat.h"

#include "admin/connection/Command.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

#include <variant>

namespace {

template <class R>
struct Field {
  const char* name;
  std::variant<uint32_t R::*, uint64_t R::*> member;
};

template <class R>
using Fields = std::vector<Field<R>>;

const Fields<SmtpStatRecord>& SmtpFields() {
  using R = SmtpStatRecord;
  static const Fields<R> f{{"connect", &R::connect},     {"connfailed", &R::connfailed},
                           {"authfailed", &R::authfailed}, {"sendmsgs", &R::sendmsgs},
                           {"sendbytes", &R::sendbytes},   {"filtermsgs", &R::filtermsgs}};
  return f;
}
const Fields<Pop3StatRecord>& Pop3Fields() {
  using R = Pop3StatRecord;
  static const Fields<R> f{{"connect", &R::connect},
                           {"connfailed", &R::connfailed},
                           {"authfailed", &R::authfailed},
                           {"retrmsgs", &R::retrmsgs},
                           {"retrbytes", &R::retrbytes}};
  return f;
}
const Fields<ImapStatRecord>& ImapFields() {
  using R = ImapStatRecord;
  static const Fields<R> f{{"connect", &R::connect},       {"connfailed", &R::connfailed},
                           {"authfailed", &R::authfailed},   {"fetchmsgs", &R::fetchmsgs},
                           {"fetchbytes", &R::fetchbytes},   {"appendmsgs", &R::appendmsgs},
                           {"appendbytes", &R::appendbytes}};
  return f;
}
const Fields<FtpStatRecord>& FtpFields() {
  using R = FtpStatRecord;
  static const Fields<R> f{{"connect", &R::connect},     {"connfailed", &R::connfailed},
                           {"authfailed", &R::authfailed}, {"storfiles", &R::storfiles},
                           {"storbytes", &R::storbytes},   {"retrfiles", &R::retrfiles},
                           {"retrbytes", &R::retrbytes}};
  return f;
}
const Fields<AdminStatRecord>& AdminFields() {
  using R = AdminStatRecord;
  static const Fields<R> f{
      {"connect", &R::connect}, {"connfailed", &R::connfailed}, {"authfailed", &R::authfailed}};
  return f;
}
const Fields<QueueStatRecord>& QueueFields() {
  using R = QueueStatRecord;
  static const Fields<R> f{{"msgs", &R::msgs},
                           {"bytes", &R::bytes},
                           {"failed", &R::failed},
                           {"localmsgs", &R::localmsgs},
                           {"localbytes", &R::localbytes},
                           {"localfailed", &R::localfailed},
                           {"remotemsgs", &R::remotemsgs},
                           {"remotebytes", &R::remotebytes},
                           {"remotefailed", &R::remotefailed},
                           {"delay", &R::delay},
                           {"loop", &R::loop},
                           {"bounce", &R::bounce},
                           {"filter", &R::filter},
                           {"virus", &R::virus}};
  return f;
}

// Counts are read as signed 32-bit decimals and kept as their unsigned bits.
template <class R>
void Store(R& record, const Fields<R>& fields, std::string_view name, std::string_view text) {
  for (const auto& f : fields) {
    if (name != f.name) continue;
    if (auto m = std::get_if<uint32_t R::*>(&f.member))
      record.**m = static_cast<uint32_t>(ParseInt32(text));
    else
      record.*std::get<uint64_t R::*>(f.member) = static_cast<uint64_t>(ParseInt64(text));
    return;
  }
}

template <class R>
bool Get(const R& record, const Fields<R>& fields, std::string_view name, uint64_t& value) {
  for (const auto& f : fields) {
    if (name != f.name) continue;
    if (auto m = std::get_if<uint32_t R::*>(&f.member))
      value = record.**m;
    else
      value = record.*std::get<uint64_t R::*>(f.member);
    return true;
  }
  return false;
}

// Calls fn(record, fields) for the service's slot; false for an unknown service.
template <class S, class Fn>
bool WithSlot(S& stats, std::string_view service, Fn&& fn) {
  if (service == "smtp") return fn(stats.smtp, SmtpFields());
  if (service == "smtpssl") return fn(stats.smtpssl, SmtpFields());
  if (service == "smtpmsa") return fn(stats.smtpmsa, SmtpFields());
  if (service == "pop3") return fn(stats.pop3, Pop3Fields());
  if (service == "pop3ssl") return fn(stats.pop3ssl, Pop3Fields());
  if (service == "imap4") return fn(stats.imap4, ImapFields());
  if (service == "imap4ssl") return fn(stats.imap4ssl, ImapFields());
  if (service == "ftp") return fn(stats.ftp, FtpFields());
  if (service == "ftpssl") return fn(stats.ftpssl, FtpFields());
  if (service == "admin") return fn(stats.admin, AdminFields());
  if (service == "queue") return fn(stats.queue, QueueFields());
  return false;
}

std::wstring CountText(uint64_t v) { return std::to_wstring(v); }

}  // namespace

bool ServiceStats::Value(std::string_view service, std::string_view field,
                         uint64_t& value) const {
  return WithSlot(*this, service, [&](const auto& record, const auto& fields) {
    return Get(record, fields, field, value);
  });
}

bool ReadServiceStats(std::string_view markup, ServiceStats& stats) {
  if (markup.empty()) return false;
  CXmlDB doc;
  doc.SetDoc(markup);
  if (!doc.FindElem("stat")) return false;
  doc.IntoElem();
  while (doc.FindElem()) {
    const std::string service = doc.GetTagName();
    WithSlot(stats, service, [&](auto& record, const auto& fields) {
      std::remove_reference_t<decltype(record)> fresh{};
      doc.ResetChildPos();
      while (doc.FindChildElem()) Store(fresh, fields, doc.GetChildTagName(), doc.GetChildData());
      record = fresh;
      return true;
    });
  }
  return true;
}

const std::vector<ServiceStatGroup>& ServiceStatGroups() {
  static const std::vector<ServiceStatRow> smtp{{61302, "connect", false},
                                                {61303, "connfailed", false},
                                                {61304, "authfailed", false},
                                                {61368, "sendmsgs", false},
                                                {61305, "sendbytes", true},
                                                {61306, "filtermsgs", false}};
  static const std::vector<ServiceStatRow> pop3{{61307, "connect", false},
                                                {61308, "connfailed", false},
                                                {61309, "authfailed", false},
                                                {61372, "retrmsgs", false},
                                                {61310, "retrbytes", true}};
  static const std::vector<ServiceStatRow> imap{{62712, "connect", false},
                                                {62713, "connfailed", false},
                                                {62714, "authfailed", false},
                                                {62715, "fetchmsgs", false},
                                                {62717, "fetchbytes", true},
                                                {62716, "appendmsgs", false},
                                                {61369, "appendbytes", true}};
  static const std::vector<ServiceStatRow> ftp{{61377, "connect", false},
                                               {61378, "connfailed", false},
                                               {61379, "authfailed", false},
                                               {61380, "storfiles", false},
                                               {61382, "storbytes", true},
                                               {61381, "retrfiles", false},
                                               {61373, "retrbytes", true}};
  static const std::vector<ServiceStatGroup> groups{
      {61297, "smtp", smtp},
      {61354, "smtpssl", smtp},
      {63034, "smtpmsa", smtp},
      {61298, "pop3", pop3},
      {61355, "pop3ssl", pop3},
      {62711, "imap4", imap},
      {62718, "imap4ssl", imap},
      {61376, "ftp", ftp},
      {61383, "ftpssl", ftp},
      {61299,
       "admin",
       {{61311, "connect", false}, {61312, "connfailed", false}, {61313, "authfailed", false}}},
      {61300,
       "queue",
       {{61318, "msgs", false},
        {61319, "bytes", true},
        {61320, "failed", false},
        {61321, "localmsgs", false},
        {61322, "localbytes", true},
        {61323, "localfailed", false},
        {61324, "remotemsgs", false},
        {61325, "remotebytes", true},
        {61326, "remotefailed", false},
        {61327, "filter", false},
        {61314, "loop", false},
        {61315, "delay", false},
        {61316, "bounce", false},
        {61317, "virus", false}}},
  };
  return groups;
}

std::vector<ServiceStatSection> FormatServiceStats(const ServiceStats& stats) {
  std::vector<ServiceStatSection> out;
  for (const auto& g : ServiceStatGroups()) {
    ServiceStatSection section{g.headingId, {}};
    for (const auto& r : g.rows) {
      uint64_t v = 0;
      stats.Value(g.service, r.field, v);
      section.lines.push_back({r.captionId, r.size ? FormatByteSize(v) : CountText(v)});
    }
    out.push_back(std::move(section));
  }
  return out;
}
