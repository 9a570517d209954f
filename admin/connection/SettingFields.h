// The settings a domain sets for its mailboxes and a mailbox holds for itself: quotas and
// expiry, store paths, send and receive rules, the service switches with the "rights" text
// that packs them, flow limits, the password policy and the archive and clean-up rules.
// DomainRecord and UserInfoRecord both declare them from this one list, and both field
// tables take their entries (element name, kind, capacity) from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Capacities of the shared texts.
struct SharedSettingCaps {
  static constexpr std::size_t kStorePathLen = 256;
  static constexpr std::size_t kRightsLen = 64;
  static constexpr std::size_t kAutoArchiveLen = 128;
  static constexpr std::size_t kAutoCleanupLen = 128;
};

// X(type, name, capacity): the element name is the member name; capacity 0 keeps the
// whole text (and means nothing for numbers).
#define VELMORA_SHARED_SETTINGS(X)                         \
  X(std::uint64_t, mailquota, 0) /* bytes */               \
  X(std::uint32_t, mailcount, 0)                           \
  X(std::uint64_t, ftpquota, 0) /* bytes */                \
  X(std::uint32_t, ftpcount, 0)                            \
  X(std::uint32_t, warninglimit, 0)                        \
  X(std::uint64_t, expiretime, 0) /* seconds since 1970 */ \
  X(std::wstring, mailstorepath, kStorePathLen)            \
  X(std::wstring, ftpstorepath, kStorePathLen)             \
  X(std::uint32_t, sendcontrol, 0)                         \
  X(std::uint32_t, recvcontrol, 0)                         \
  X(std::wstring, senddomainlist, 0)                       \
  X(std::wstring, recvdomainlist, 0)                       \
  X(std::wstring, rights, kRightsLen) /* reply only */     \
  X(std::uint32_t, smtpcontrol, 0)                         \
  X(std::uint32_t, pop3control, 0)                         \
  X(std::uint32_t, imapcontrol, 0)                         \
  X(std::uint32_t, webmailcontrol, 0)                      \
  X(std::uint32_t, netdiskcontrol, 0)                      \
  X(std::uint32_t, calendarcontrol, 0)                     \
  X(std::uint32_t, notebookcontrol, 0)                     \
  X(std::uint32_t, modifyuserinfo, 0)                      \
  X(std::uint32_t, externalpop3, 0)                        \
  X(std::uint32_t, autoforward, 0)                         \
  X(std::uint32_t, autoreply, 0)                           \
  X(std::uint32_t, publiccontact, 0)                       \
  X(std::uint32_t, smsnotify, 0)                           \
  X(std::uint32_t, deletemsg, 0)                           \
  X(std::uint32_t, archivemsg, 0)                          \
  X(std::uint32_t, pushmail, 0)                            \
  X(std::uint32_t, userstat, 0)                            \
  X(std::uint32_t, maxrcpt, 0)                             \
  X(std::uint32_t, maxmsgsize, 0)                          \
  X(std::uint32_t, sendfreq, 0)                            \
  X(std::uint32_t, localtimes, 0)                          \
  X(std::uint32_t, localsize, 0)                           \
  X(std::uint32_t, remotetimes, 0)                         \
  X(std::uint32_t, remotesize, 0)                          \
  X(std::uint32_t, chgpassword, 0)                         \
  X(std::uint32_t, pwdexpiredays, 0)                       \
  X(std::uint32_t, authcode, 0)                            \
  X(std::uint32_t, forcechgpwd, 0)                         \
  X(std::uint32_t, twiceauth, 0)                           \
  X(std::wstring, autoarchive, kAutoArchiveLen)            \
  X(std::wstring, autocleanup, kAutoCleanupLen)

// Members of their own in each record (not of a base), so that &DomainRecord::mailquota
// names a member of DomainRecord and templates deduce the record from it.
#define VELMORA_DECLARE_SETTING(type, name, cap) type name{};
