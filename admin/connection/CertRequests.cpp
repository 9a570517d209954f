/*
 * Builds the request texts of the certificate manager and interprets the replies. A body function
 * makes the elements, CertCommandText wraps them in a command, SendCertRequest sends it, and
 * CertReplyForm reduces the reply to an outcome. CertReplyContent then takes the "content" text
 * out of the same reply. The functions share no changing state, so the order of calls is set only
 * by what one hands to the next.
 */
#include "admin/connection/CertRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

// An OpenSSL cipher list: the strong and medium suites, less those marked with "!", which later
// entries cannot bring back. aNULL stands for suites without authentication and eNULL for those
// without encryption.
const wchar_t* const SslOptions::kDefaultCipher =
    L"HIGH:MEDIUM:!aNULL:!eNULL:!EXPORT:!DES:!3DES:!MD5:!PSK:!RC4:!IDEA";

namespace {
// Numbers such as 12815 in the comments are this module followed by the operation, here 15.
constexpr int kCertModule = 128;
}  // namespace

const FieldTable<CertRecord>& CertFields() {
  using R = CertRecord;
  // The third argument of RF is a length limit, given for the display texts; the name has none
  // because commands refer to an entry by it.
  static const FieldTable<R> table{RF("flag", &R::flag),
                                   RF("type", &R::type),
                                   RF("name", &R::name),
                                   RF("expire", &R::expire, R::kExpireLen),
                                   RF("subject", &R::subject, R::kDnLen),
                                   RF("issuer", &R::issuer, R::kDnLen)};
  return table;
}

std::wstring CertCommonName(const std::wstring& dn) {
  const size_t at = dn.find(L"CN=");
  if (at == std::wstring::npos) return {};
  // In "/C=XX/CN=mail/O=Org" the match is at 6, so the value starts at 9, the next slash is at 13
  // and the result is "mail". A name in the last part runs to the end of the text.
  const size_t start = at + 3;
  const size_t end = dn.find(L'/', start);
  return dn.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring CertCommandText(int operation, const std::wstring& body) {
  switch (operation) {
    case 10:
    case 11:
    case 19:
    case 20: return MakeCommand(kCertModule, operation, body);
    case 13:
    // The body is the plain name here and is escaped on the way; a ready-made element would be
    // escaped a second time.
    case 18: return MakeCommand(kCertModule, operation, ElementText(L"name", body));
    // A body passed with another operation is dropped without notice.
    default: return MakeCommand(kCertModule, operation);
  }
}

std::wstring NewCertBody(const NewCertRecord& r, bool certificate) {
  std::wstring b = certificate ? L"<type>1</type>" : L"<type>0</type>";
  b += ElementText(L"catype", r.catype);
  b += ElementText(L"encrypt", r.encrypt);
  // The cast is unsigned, so expire must not be negative: -1 would be sent as
  // 18446744073709551615.
  b += ElementText(L"expire", static_cast<std::uint64_t>(r.expire));
  b += ElementText(L"country", r.country);
  b += ElementText(L"state", r.state);
  b += ElementText(L"city", r.city);
  b += ElementText(L"org", r.org);
  b += ElementText(L"unit", r.unit);
  b += ElementText(L"cn", r.cn);
  b += ElementText(L"email", r.email);
  return b;
}

std::wstring RemoveCertBody(const std::vector<std::wstring>& names) {
  // An empty selection gives an empty body, and a name listed twice gives two items.
  std::wstring b;
  for (const std::wstring& n : names) b += ElementText(L"item", n);
  return b;
}

std::wstring ExportCertBody(int exportType, const std::wstring& name) {
  return ElementText(L"exporttype", exportType) + ElementText(L"name", name);
}

std::wstring ImportNewCertBody(std::int32_t kind, const std::string& certText,
                               const std::string& keyText, const std::wstring& name) {
  // Any non-zero kind is sent as 1. The certificate and key are widened from the system code page
  // before they go into their elements.
  return L"<importtype>1</importtype>" + ElementText(L"catype", kind ? 1 : 0) +
         ElementText(L"cert", AnsiToWide(certText)) + ElementText(L"key", AnsiToWide(keyText)) +
         ElementText(L"name", name);
}

std::wstring ImportSignedCertBody(const std::wstring& name, const std::string& certText) {
  return L"<importtype>0</importtype>" + ElementText(L"name", name) +
         ElementText(L"cert", AnsiToWide(certText));
}

std::wstring SslOptionsBody(const SslOptions& o) {
  // The switches are reduced to on or off, so a stored 5 goes out the same as 1.
  auto line = [](const wchar_t* tag, std::int32_t v) { return SwitchLine(tag, v != 0); };
  return L"<ssloption>\r\n" + line(L"ssl3", o.ssl3) + line(L"tls1", o.tls1) +
         line(L"tls11", o.tls11) + line(L"tls12", o.tls12) + line(L"tls13", o.tls13) +
         line(L"renegotiation", o.renegotiation) + ElementLine(L"cipher", o.cipher) +
         L"</ssloption>\r\n";
}

SslOptions ReadSslOptions(const std::string& reply) {
  // Starting from the defaults means a child the server leaves out keeps its default: a block with
  // only "tls1" set to 0 turns that off and leaves tls11, tls12 and tls13 at 1. Without the block
  // the defaults come back unchanged.
  SslOptions o;
  ReplyItem children;
  if (!ReadReplyElement(reply, "ssloption", children)) return o;
  for (const auto& [tag, data] : children) {
    if (tag == "cipher") {
      o.cipher = Utf8ToWide(data);
      continue;
    }
    // Picks the member that the tag fills; an unknown tag gives nullptr and is skipped. If a tag
    // comes twice, the later value wins.
    std::int32_t* at = tag == "ssl3"            ? &o.ssl3
                       : tag == "tls1"          ? &o.tls1
                       : tag == "tls11"         ? &o.tls11
                       : tag == "tls12"         ? &o.tls12
                       : tag == "tls13"         ? &o.tls13
                       : tag == "renegotiation" ? &o.renegotiation
                                                : nullptr;
    if (at) *at = ReadDecimal32(data);
  }
  return o;
}

TextOutcome CertReplyForm(const std::string& reply, std::string& result) {
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    // The names cross over here: an Unusable reply becomes kTextNoReply, while kTextUnusable means
    // a readable reply without a result.
    case ReplyState::Unusable: return kTextNoReply;
    case ReplyState::NoResult: return kTextUnusable;
    case ReplyState::Success: return kTextSuccess;
    case ReplyState::Refused: break;
  }
  return kTextRefused;
}

ListOutcome GetCertificates(std::string& result, std::vector<CertRecord>& rows) {
  std::string reply = SendRequest(CertCommandText(15), nullptr, kDefaultReceiveTimeout);
  // This first check only sorts out missing or unusable replies, so its text is thrown away;
  // ReadRecordList is the one given the caller's result.
  std::string ignored;
  const ReplyState state = CheckRequestReply(reply, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    // Rows from an earlier call must not pass for the current list.
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(std::move(reply), nullptr, result, rows, CertFields(), false);
}

TextOutcome SendCertRequest(std::string& result, const std::wstring& request, std::string& reply) {
  // The reply is handed back whatever the outcome, so the caller must look at the outcome before
  // using its content.
  reply = SendRequest(request, nullptr, kDefaultReceiveTimeout);
  return CertReplyForm(reply, result);
}

bool CertReplyContent(const std::string& reply, std::string& content) {
  // Cleared first, so text from an earlier call is not taken for this reply's.
  content.clear();
  return FindReplyElement(reply, "content", content);
}
