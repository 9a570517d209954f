#pragma once
// The anti-spam settings exchange (module 139): the reply rule every request of the area
// follows, where each view finds its block in the settings document, the decimal reading of
// switches and numbers, the kept text of the two "option" views, and the host list requests
// of the filtered/trusted and greylist sheets.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/connection/Command.h"
#include "shared/markup/XmlDB.h"

inline constexpr int kAntispamModule = 139;
inline constexpr int kAntispamRead = 13, kAntispamWrite = 14, kHostDelete = 11, kHostEmpty = 16,
                     kGreyHostList = 19, kHostList = 20;

// True for a usable reply: "protocol" with a "result" of exactly "success", or none. Otherwise
// the message is shown ("no response", kStrNoResponse, with the error icon, or the result's
// message) and false.
bool AntispamReplyUsable(const std::string& reply);

// The request text "<command>139op</command>\r\n" and body, sent on the active connection
// (120 seconds); the whole reply.
std::string SendAntispamRequest(int operation, const std::wstring& body = {});

// Makes the view's block the current element of doc (its children reachable with
// FindChildElem): protocol / antispam / block, or with smtpOption protocol / smtpoption / block
// when the reply has no "antispam". False when a container or the block is missing.
bool FindAntispamBlock(CXmlDB& doc, const char* block, bool smtpOption);

// Whether a read left out anything of a view's block (NUL bytes), under "antispam" or, with
// smtpOption, "smtpoption".
bool AntispamBlockLeftOut(const UnshowableBytes& left, const char* block, bool smtpOption);

// The settings document (kAntispamRead) for a view that writes its block back: prepared as the
// settings views prepare it, and false after the message when the read failed or left out
// anything of the block, which would otherwise be written back without it.
// Kept in AntispamBlockRead.cpp: the fuzzers build this exchange without the views' messages.
bool ReadAntispamBlockWhole(const char* block, bool smtpOption, std::string& reply);

// A switch or number as the settings views read it: leading blanks and a sign, digits up to
// the first other character, 0 without digits; 32-bit, wrapping as the C conversion does.
std::int32_t AntispamDecimal(std::string_view utf8);

// A child of "option" that a view does not edit, kept for its next write: "<name>" its text
// escaped "</name>" CR LF.
std::wstring KeptOptionLine(const std::string& name, const std::string& utf8Text);

// ---- host lists -----------------------------------------------------------------------------

// The entries of the dynamic host lists (kHostList) and the greylist lists (kGreyHostList).
// Times are seconds since 1970 UTC, read as signed 64-bit.
struct TrustedHostEntry {
  std::int64_t time = 0;
  std::wstring ip, domain;
};
struct FilteredHostEntry {
  std::int64_t time = 0;
  std::wstring ip, domain, info;
};
struct VerifiedHostEntry {
  std::int64_t time = 0;
  std::wstring ip, domain;
};
struct WaitingHostEntry {
  std::int64_t time = 0;
  std::wstring ip, helo, from, to;
};

// A text field of an entry, by its element name.
template <class E>
struct HostField {
  const char* element;
  std::wstring E::*member;
};

// Reads a host list: "<type>" type "</type>" to the operation, the list element's items into
// entries by the field table ("time" always). False after the failure's message, entries
// untouched; a list element missing from a usable reply gives no entries.
template <class E>
bool ReadHostList(int operation, const char* type, const char* listElement,
                  const std::vector<HostField<E>>& fields, std::vector<E>& entries);

// The delete body of the selected entries and the empty request (type "spam" or "ham"); true
// when the server accepted it (the message is shown otherwise).
bool DeleteHostEntries(const char* type,
                       const std::vector<std::pair<std::wstring, std::wstring>>& ipDomain);
bool EmptyHostList(const char* type);
std::wstring HostDeleteBody(const char* type,
                            const std::vector<std::pair<std::wstring, std::wstring>>& ipDomain);

// The shared reader behind ReadHostList over a reply: each item's children by name, in
// document order; reserve takes the list's "count", capped, before the first item.
ListOutcome ReadHostItems(std::string reply, const char* listElement, std::string& result,
                          std::size_t& reserve,
                          const std::function<void(const ItemChildren&)>& item);
// The list request's reply, or false after its message.
bool HostListReplyUsable(ListOutcome rc, const std::string& result);
std::string SendHostListRequest(int operation, const char* type);
// A time as the lists read it: signed 64-bit decimal, leading blanks and a sign, saturating.
std::int64_t HostTime(std::string_view text);
std::wstring HostText(std::string_view utf8);

// A host list reply into entries by the field table ("time" always); entries are replaced
// only when the reply is read.
template <class E>
ListOutcome ReadHostListReply(std::string reply, const char* listElement,
                              const std::vector<HostField<E>>& fields, std::vector<E>& entries,
                              std::string& result) {
  std::vector<E> rows;
  std::size_t reserve = 0;
  ListOutcome rc = ReadHostItems(std::move(reply), listElement, result, reserve,
                                 [&](const ItemChildren& children) {
                                   if (rows.empty() && reserve) rows.reserve(reserve);
                                   E e;
                                   for (const auto& [tag, data] : children) {
                                     if (tag == "time") e.time = HostTime(data);
                                     for (const auto& f : fields)
                                       if (tag == f.element) e.*(f.member) = HostText(data);
                                   }
                                   rows.push_back(std::move(e));
                                 });
  if (rc == kListRead) entries = std::move(rows);
  return rc;
}

template <class E>
bool ReadHostList(int operation, const char* type, const char* listElement,
                  const std::vector<HostField<E>>& fields, std::vector<E>& entries) {
  std::string result;
  ListOutcome rc =
      ReadHostListReply(SendHostListRequest(operation, type), listElement, fields, entries, result);
  return HostListReplyUsable(rc, result);
}
