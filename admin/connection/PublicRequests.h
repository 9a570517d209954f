// Public mail folders (module 130) and the public address book (module 129): their records,
// item writers and readers, and the request functions.
//
// The request functions hand back a PublicOutcome; a refusal's text (UTF-8) goes to the
// caller's result text. Nothing here shows a message.
#pragma once

#include "admin/connection/Command.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What one exchange of modules 129 and 130 came to.
enum PublicOutcome : int {
  kPublicDone = 0,        // "success", or a "protocol" without "result"
  kPublicNoResponse = 1,  // no reply, or one without a whole "protocol" element
  kPublicRefused = 2,     // any other "result": its text is handed back
  kPublicNotSent = 3,     // the record cannot travel (a contact without cn)
};

// Judges a reply of either module; resultText receives a refusal's text.
PublicOutcome JudgePublicReply(const std::string& reply, std::string& resultText);

// ---------------------------------------------------------------------------
// Public mail folders
// ---------------------------------------------------------------------------

struct PubMailboxRecord {
  std::wstring name;  // wire form: IMAP modified UTF-7
  std::uint64_t maxsize = 0;   // bytes; 0 unlimited
  std::uint32_t maxcount = 0;  // messages; 0 unlimited
  std::wstring readlist;       // ";"-joined accounts
  std::wstring writelist;
  std::wstring allowlist;

  bool operator==(const PubMailboxRecord&) const = default;
};

// "<command>130op</command>\r\n", then the body for add (10), delete (11) and modify (12).
std::wstring MakePubMailboxCommand(int operation, const std::wstring& body = {});
// Appends the record's "<item>" element, without line breaks; empty fields as empty elements.
void WritePubMailboxItem(std::wstring& out, const PubMailboxRecord& rec);
// Fills a cleared record from one list item's children (exact tag names; others skipped).
void ReadPubMailboxFields(const ItemChildren& children, PubMailboxRecord& rec);

// A wire name as the list shows it, and back: through the system code page and IMAP
// modified UTF-7, so characters the code page lacks are lost either way.
std::wstring ShownFolderName(const std::wstring& wireName);
std::wstring WireFolderName(const std::wstring& shownName);

// 13015: every item of "pubmailbox" goes to onItem (a missing "pubmailbox" gives none).
PublicOutcome ReadPubMailboxReply(std::string reply, std::string& result,
                                  const std::function<void(const ItemChildren&)>& onItem);
PublicOutcome GetPubMailboxList(std::string& result,
                                const std::function<void(const ItemChildren&)>& onItem);
// 13010 and 13012.
PublicOutcome AddPubMailbox(std::string& result, const PubMailboxRecord& rec);
PublicOutcome ModifyPubMailbox(std::string& result, const PubMailboxRecord& rec);
// 13011: one "<name>" per wire name, in the order given.
std::wstring PubMailboxDeleteBody(const std::vector<std::wstring>& wireNames);
PublicOutcome DeletePubMailboxes(std::string& result, const std::vector<std::wstring>& wireNames);

// ---------------------------------------------------------------------------
// Public contacts
// ---------------------------------------------------------------------------

// Contact types: how the list reply files an entry.
constexpr std::int32_t kMailboxContact = 0;  // under "sysaccount": a mailbox's entry
constexpr std::int32_t kOutsideContact = 1;  // under "account"

// Twenty-two texts and the type. Every text keeps at most its k...Len characters.
#define VELMORA_CONTACT_TEXTS(X)           \
  X(dn, 512)                               \
  X(uid, 128)                              \
  X(cn, 128)                               \
  X(sn, 128)                               \
  X(mail, 128)                             \
  X(c, 256)                                \
  X(title, 128)                            \
  X(st, 256)                               \
  X(l, 256)                                \
  X(postalcode, 64)                        \
  X(postaladdress, 256)                    \
  X(o, 128)                                \
  X(ou, 128)                               \
  X(physicaldeliveryofficename, 125)       \
  X(telephonenumber, 64)                   \
  X(facsimiletelephonenumber, 64)          \
  X(pager, 64)                             \
  X(ipphone, 64)                           \
  X(homepostaladdress, 256)                \
  X(homephone, 64)                         \
  X(otherfacsimiletelephonenumber, 128)    \
  X(mobile, 64)

struct ContactRecord {
#define VELMORA_CONTACT_LEN(name, len) static constexpr std::size_t name##Len = len;
  VELMORA_CONTACT_TEXTS(VELMORA_CONTACT_LEN)
#undef VELMORA_CONTACT_LEN

  std::int32_t type = kMailboxContact;
#define VELMORA_CONTACT_MEMBER(name, len) std::wstring name;
  VELMORA_CONTACT_TEXTS(VELMORA_CONTACT_MEMBER)
#undef VELMORA_CONTACT_MEMBER

  void Clear() { *this = ContactRecord(); }
  bool operator==(const ContactRecord&) const = default;
};

// The optional texts of a contact's "<item>", by tag, in the order they are written.
struct ContactAttribute {
  const wchar_t* tag;
  std::wstring ContactRecord::*member;
};
inline constexpr ContactAttribute kContactAttributes[] = {
    {L"sn", &ContactRecord::sn},
    {L"mail", &ContactRecord::mail},
    {L"homephone", &ContactRecord::homephone},
    {L"homepostaladdress", &ContactRecord::homepostaladdress},
    {L"mobile", &ContactRecord::mobile},
    {L"otherfacsimiletelephonenumber", &ContactRecord::otherfacsimiletelephonenumber},
    {L"o", &ContactRecord::o},
    {L"c", &ContactRecord::c},
    {L"st", &ContactRecord::st},
    {L"l", &ContactRecord::l},
    {L"postaladdress", &ContactRecord::postaladdress},
    {L"postalcode", &ContactRecord::postalcode},
    {L"title", &ContactRecord::title},
    {L"ou", &ContactRecord::ou},
    {L"physicaldeliveryofficename", &ContactRecord::physicaldeliveryofficename},
    {L"telephonenumber", &ContactRecord::telephonenumber},
    {L"facsimiletelephonenumber", &ContactRecord::facsimiletelephonenumber},
    {L"pager", &ContactRecord::pager},
    {L"ipphone", &ContactRecord::ipphone},
};

// "<command>129op</command>\r\n", then "<account>" body "</account>\r\n" for add (10) and
// modify (12), the body alone for delete (11), nothing for any other operation.
std::wstring MakeContactCommand(int operation, const std::wstring& body = {});
// Appends the record's "<item>"; false, appending nothing, when cn is empty.
bool WriteContactItem(std::wstring& out, const ContactRecord& rec);
// Fills a cleared record from one "<item>" element's markup (UTF-8); tag names compare
// ignoring case. True when cn is not empty afterwards.
bool ReadContactItem(const std::string& itemMarkup, ContactRecord& rec);
// The same from a list item's children.
bool ReadContactFields(const ItemChildren& children, ContactRecord& rec);

// 12915: records under "account" come as type 1, under "sysaccount" as type 0, each list
// optional; items without cn are dropped.
PublicOutcome ReadContactListReply(std::string reply, std::string& result,
                                   const std::function<void(ContactRecord&&)>& onContact);
PublicOutcome GetContactList(std::string& result,
                             const std::function<void(ContactRecord&&)>& onContact);
// 12910: on success rec.dn becomes the reply's "dn" (cut), or stays empty without one.
PublicOutcome AddContact(std::string& result, ContactRecord& rec);
// 12912.
PublicOutcome ModifyContact(std::string& result, const ContactRecord& rec);
// 12911: one "<dn>" per entry, sent even when there is none.
std::wstring ContactDeleteBody(const std::vector<std::wstring>& dns);
PublicOutcome DeleteContacts(std::string& result, const std::vector<std::wstring>& dns);
