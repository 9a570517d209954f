#pragma once
// Settings that every deliverable shares with the mail server. They are values under
// HKEY_LOCAL_MACHINE "SOFTWARE\Sorrel Velmora\Server" (REG_SZ); a missing or unusable
// value falls back to the built-in default below. These are the only place the defaults
// live. None of them is ever written to a log.
//
//   value name          default                       use
//   "CodecPassPhrase"   "Velmora/Field-Codec/2026"    default pass phrase of "{aes}" and
//                                                     key fields (empty pass phrase)
//   "CodecAlphabetMd5"  "kT3pW9xQm2Lr7Vz5"            16 distinct printable ASCII
//                                                     characters: MD5 key texts
//   "CodecAlphabetSha1" "Hd8Nf4Yc1Gs6Jb0P"            the same for SHA-1 key texts
//   "AdminProtocolKey"  "Velmora-Admin-Protocol-Key"  key text of the administration
//                                                     protocol that admin shares with the
//                                                     server
//
// An alphabet value that is not 16 distinct printable ASCII characters is ignored (the
// default holds), as is an empty pass phrase or protocol key. The protocol key's default is
// put together when asked for, so the program's file holds no copy of it as one text.

#include <string>

inline constexpr const char kServerSettingsKey[] = "SOFTWARE\\Sorrel Velmora\\Server";
inline constexpr const char kDefaultCodecPassPhrase[] = "Velmora/Field-Codec/2026";
inline constexpr const char kDefaultCodecAlphabetMd5[] = "kT3pW9xQm2Lr7Vz5";
inline constexpr const char kDefaultCodecAlphabetSha1[] = "Hd8Nf4Yc1Gs6Jb0P";
// The built-in protocol key text, assembled at run time.
std::string DefaultAdminProtocolKey();

struct SharedServerSettings {
  std::string codecPassPhrase;
  std::string codecAlphabetMd5;
  std::string codecAlphabetSha1;
  std::string adminProtocolKey;
};

// The current settings. Re-read when the machine hive changes, so a value set while a
// program runs takes effect at the next call.
SharedServerSettings GetSharedServerSettings();
