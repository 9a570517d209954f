#include "admin/antispam/AntispamExchange.h"

#include <algorithm>

#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

bool AntispamReplyUsable(const std::string& reply) {
  std::string result;
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ShowNoReplyMessage(); return false;
    case ReplyState::Refused: ShowResultMessage(result); return false;
    case ReplyState::NoResult:
    case ReplyState::Success: return true;
  }
  return false;
}

std::string SendAntispamRequest(int operation, const std::wstring& body) {
  return SendRequest(MakeCommand(kAntispamModule, operation, body), nullptr,
                     kDefaultReceiveTimeout);
}

bool FindAntispamBlock(CXmlDB& doc, const char* block, bool smtpOption) {
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem()) return false;
  doc.ResetMainPos();
  if (!doc.FindElem("antispam")) {
    doc.ResetMainPos();
    if (!smtpOption || !doc.FindElem("smtpoption")) return false;
  }
  if (!doc.IntoElem()) return false;
  doc.ResetMainPos();
  if (!doc.FindElem(block)) return false;
  doc.ResetChildPos();
  return true;
}

bool AntispamBlockLeftOut(const UnshowableBytes& left, const char* block, bool smtpOption) {
  return left.LeftOutWithin(std::string("antispam/") + block) ||
         (smtpOption && left.LeftOutWithin(std::string("smtpoption/") + block));
}

std::int32_t AntispamDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::uint32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + std::uint32_t(s[i] - '0');
  return std::int32_t(neg ? 0u - v : v);
}

std::wstring KeptOptionLine(const std::string& name, const std::string& utf8Text) {
  const std::wstring n = Utf8ToWide(name);
  return L"<" + n + L">" + XmlEscape(Utf8ToWide(utf8Text)) + L"</" + n + L">\r\n";
}

std::int64_t HostTime(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::uint64_t v = 0;
  const std::uint64_t top = std::uint64_t(INT64_MAX);
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const std::uint64_t d = std::uint64_t(s[i] - '0');
    v = v > (top - d) / 10 ? top : v * 10 + d;
  }
  return neg ? -std::int64_t(v) : std::int64_t(v);
}

std::wstring HostText(std::string_view utf8) { return Utf8ToWide(std::string(utf8)); }

namespace {
std::wstring TypeLine(const char* type) {
  return L"<type>" + Utf8ToWide(type, -1) + L"</type>\r\n";
}
}  // namespace

std::string SendHostListRequest(int operation, const char* type) {
  return SendAntispamRequest(operation, TypeLine(type));
}

ListOutcome ReadHostItems(std::string reply, const char* listElement, std::string& result,
                          std::size_t& reserve,
                          const std::function<void(const ItemChildren&)>& item) {
  std::size_t count = 0;
  return ReadListForm(std::move(reply), listElement, result, [&](const ItemChildren& c) {
    reserve = count;
    item(c);
  }, false, &count);
}

bool HostListReplyUsable(ListOutcome rc, const std::string& result) {
  switch (rc) {
    case kListRead: return true;
    case kListRefused: ShowResultMessage(result); return false;
    default: ShowNoReplyMessage(); return false;
  }
}

std::wstring HostDeleteBody(const char* type,
                            const std::vector<std::pair<std::wstring, std::wstring>>& ipDomain) {
  std::wstring body = TypeLine(type);
  for (const auto& [ip, domain] : ipDomain)
    body += L"<item><ip>" + XmlEscape(ip) + L"</ip><domain>" + XmlEscape(domain) +
            L"</domain></item>";
  return body;
}

bool DeleteHostEntries(const char* type,
                       const std::vector<std::pair<std::wstring, std::wstring>>& ipDomain) {
  return AntispamReplyUsable(SendAntispamRequest(kHostDelete, HostDeleteBody(type, ipDomain)));
}

bool EmptyHostList(const char* type) {
  return AntispamReplyUsable(SendAntispamRequest(kHostEmpty, TypeLine(type)));
}
