// Requests of the certificate manager (module 128): the list of certificates and requests,
// the bodies of every command on them, and the SSL option block.
//
// The first argument of every sending function is the caller's result text: the refusal's
// text (UTF-8) when the outcome is a refusal. Nothing here shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// Kinds of entries as the server numbers them: requests are even, certificates odd.
enum CertType : std::int32_t {
  kCertServerRequest = 0,
  kCertServer = 1,
  kCertEmailRequest = 2,
  kCertEmail = 3,
};
inline bool IsCertificateType(std::int32_t type) {
  return type == kCertServer || type == kCertEmail;
}

// One entry of the list (12815). The name is kept whole: every command names the entry by it,
// and a cut name would name another entry or none. The other texts are only shown.
struct CertRecord {
  static constexpr std::size_t kExpireLen = 63, kDnLen = 1023;
  std::int32_t flag = 0;  // non-zero: the default server certificate
  std::int32_t type = 0;
  std::wstring name;
  std::wstring expire;
  std::wstring subject;  // "/key=value" parts
  std::wstring issuer;
};
const FieldTable<CertRecord>& CertFields();

// What the new-certificate dialog hands back.
struct NewCertRecord {
  std::int32_t catype = 0;   // 0 server, 1 e-mail
  std::int32_t encrypt = 1;  // 0 1024 bits, 1 2048 bits
  std::int64_t expire = 0;   // seconds since 1970-01-01 UTC
  std::wstring country, state, city, org, unit, cn, email;
};

// The SSL option block (12812, 12814) with the defaults of a server that sends none.
struct SslOptions {
  static const wchar_t* const kDefaultCipher;
  std::int32_t ssl3 = 0, tls1 = 1, tls11 = 1, tls12 = 1, tls13 = 1, renegotiation = 0;
  std::wstring cipher = kDefaultCipher;
};

// The common name of a "/key=value" text: after its first "CN=" up to the next "/"; empty
// without "CN=".
std::wstring CertCommonName(const std::wstring& dn);

// The request text of one certificate command (the view's command builder without taking its
// controls' values): the command line, then by operation: 10, 11, 19 and 20 the body as given;
// 13 and 18 the body as an escaped "<name>" element; any other nothing.
std::wstring CertCommandText(int operation, const std::wstring& body = {});

// The bodies, without line breaks between the elements.
std::wstring NewCertBody(const NewCertRecord& rec, bool certificate);
std::wstring RemoveCertBody(const std::vector<std::wstring>& names);
// exporttype 0 request, 1 certificate, 2 private key.
std::wstring ExportCertBody(int exportType, const std::wstring& name);
// The file texts as read (bytes taken in the system code page).
std::wstring ImportNewCertBody(std::int32_t kind, const std::string& certText,
                               const std::string& keyText, const std::wstring& name);
std::wstring ImportSignedCertBody(const std::wstring& name, const std::string& certText);
std::wstring SslOptionsBody(const SslOptions& options);
// The "ssloption" block of a 12812 reply over the defaults.
SslOptions ReadSslOptions(const std::string& reply);

// The reply rule of the view: no usable reply is kTextNoReply, a "result" other than
// "success" kTextRefused, "success" kTextSuccess, no "result" kTextUnusable (which most
// commands take as success).
TextOutcome CertReplyForm(const std::string& reply, std::string& result);

// 12815: the items of "protocol". A reply without "protocol" is kListNoReply.
ListOutcome GetCertificates(std::string& result, std::vector<CertRecord>& rows);
// Sends a request text made by CertCommandText (or the SSL option commands) and hands the
// reply back.
TextOutcome SendCertRequest(std::string& result, const std::wstring& request, std::string& reply);
// The "content" text of a reply as bytes; false when there is none.
bool CertReplyContent(const std::string& reply, std::string& content);
