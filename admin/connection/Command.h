// Command codes, request value lines, reply checks, the generic list reader, the outcome forms
// of request functions and the receive time-outs.
#pragma once

#include "admin/connection/Outcomes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "%d%d" of module and operation: (120, 17) gives "12017". Three-digit connection codes
// (100, 101, 190) are written alone with FormatConnectionCode.
std::wstring FormatCommandCode(int module, int operation);
std::wstring FormatConnectionCode(int code);

// "<command>" code "</command>\r\n" followed by the body.
std::wstring MakeCommandText(const std::wstring& code, const std::wstring& body = {});
std::wstring MakeCommand(int module, int operation, const std::wstring& body = {});
// The view form: first moves the view's controls into its members (UpdateData(TRUE); the
// outcome is not looked at). Works with any view type that has UpdateData(bool).
template <class View>
std::wstring MakeCommand(View* view, int module, int operation,
                         const std::wstring* body = nullptr) {
  if (view) (void)view->UpdateData(true);
  return MakeCommand(module, operation, body ? *body : std::wstring());
}

// Value lines "<name>value</name>\r\n". Every text value is escaped (<, &, >).
std::wstring ElementLine(const wchar_t* name, const std::wstring& text);
std::wstring ElementLine(const wchar_t* name, const wchar_t* text);
std::wstring ElementLine(const wchar_t* name, uint32_t value);  // "%u"
std::wstring ElementLine(const wchar_t* name, int32_t value);   // "%d"
std::wstring ElementLine(const wchar_t* name, uint64_t value);  // "%I64u"
std::wstring ElementLine(const wchar_t* name, int64_t value);   // "%I64d"
std::wstring SwitchLine(const wchar_t* name, bool on);          // "1" or "0"
// The same elements without the line end, for bodies that write them back to back.
std::wstring ElementText(const wchar_t* name, const std::wstring& text);
std::wstring ElementText(const wchar_t* name, int32_t value);
std::wstring ElementText(const wchar_t* name, uint64_t value);
// Appending forms, for building a body line by line.
template <class T>
void AppendElement(std::wstring& body, const wchar_t* name, const T& value) {
  body += ElementLine(name, value);
}
inline void AppendSwitch(std::wstring& body, const wchar_t* name, bool on) {
  body += SwitchLine(name, on);
}
// Items joined with a separator: ";" for lists, "||" for compound values.
std::wstring JoinTexts(const std::vector<std::wstring>& items, const std::wstring& separator);

// Numbers as the records read them: optional sign, leading digits, 0 when there are none.
int32_t ParseInt32(std::string_view text);
uint32_t ParseUInt32(std::string_view text);
int64_t ParseInt64(std::string_view text);
uint64_t ParseUInt64(std::string_view text);
int32_t ParseInt32(const std::wstring& text);
uint32_t ParseUInt32(const std::wstring& text);
int64_t ParseInt64(const std::wstring& text);
uint64_t ParseUInt64(const std::wstring& text);
// Copies at most width - 1 characters into a fixed field and terminates it.
void CopyField(wchar_t* field, size_t width, const std::wstring& text);
template <size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text) {
  CopyField(field, N, text);
}
// UTF-8 reply data to wide text.
std::wstring ReplyText(std::string_view utf8);

// Reply checks and the list reader shared by the request functions.

// A reply is usable only when it arrived whole: a reply cut short by the peer
// lacks the end marker and is treated like one without a "protocol" root.
bool HasReplyEnd(std::string_view reply);

enum class ReplyState {
  NoReply,   // empty
  Unusable,  // not markup, no "protocol" root, or cut short
  NoResult,  // "protocol" without "result"
  Success,   // "result" is exactly "success"
  Refused,   // any other "result"; its text is handed back
};
// resultText receives the "result" text only when the reply is refused.
ReplyState CheckRequestReply(const std::string& reply, std::string& resultText);

// The refusal's "errorcode" as a signed decimal; fallback when there is none.
int RefusalErrorCode(const std::string& reply, int fallback);

// Outcome forms of request functions (Outcomes.h).
// Error-code form: 0 success; a refusal gives its errorcode or 1; a well-formed
// reply without "result" gives noResult; no reply or an unusable one gives 1.
ErrorCodeOutcome ErrorCodeForm(const std::string& reply, int noResult = ErrorCodeOutcome::kFailure);
// Pass-fail form: kPassed only for success.
PassFailOutcome PassFailForm(const std::string& reply);
// Text form; the refusal's text goes to result.
TextOutcome TextForm(const std::string& reply, std::string& result);
// The first steps of a record read: the reply prepared as a list's is (what held a NUL is
// taken out and noted, TakeUnshowableBytes) and checked; kRecordRead when the record can be
// read from it, kRecordRefused with the refusal's text in result.
ReadOutcome RecordReplyForm(std::string& reply, std::string& result);

// One element's children in order: tag name and UTF-8 data (for "info" replies).
using ReplyItem = std::vector<std::pair<std::string, std::string>>;
// One list item's children in document order: tag name and decoded UTF-8 data.
// The views stay valid while the item is being visited.
using ItemChildren = std::vector<std::pair<std::string_view, std::string_view>>;

// No "count" ever reserves more than this many entries.
constexpr size_t kMaxReservedItems = 65536;

// Reads a list reply: unusable or (when listRequired) without the list element
// is kListMalformed; the refusal's text goes to result. A reply without
// "result" is read like a successful one. onItem is called for every "item" of
// the list element (of "protocol" itself when listElement is null); count receives the number
// of items the list holds (not its "count" element) before the first item. The reply is taken
// over by the parser.
// A child of "protocol" besides the list, found in the same parse (its data, when found).
struct ListSideElement {
  const char* name = nullptr;
  std::string data;
  bool found = false;
};
// side, when given, is looked up as FindReplyElement looks it up, in the same parse.
ListOutcome ReadListForm(std::string reply, const char* listElement, std::string& result,
                         const std::function<void(const ItemChildren&)>& onItem,
                         bool listRequired = true, std::size_t* count = nullptr,
                         ListSideElement* side = nullptr);
// The same over a reply left where it was received (SendRequestMapped), parsed where it lies;
// one holding a NUL byte is copied and prepared as below.
class CReplyBytes;
ListOutcome ReadListForm(CReplyBytes&& reply, const char* listElement, std::string& result,
                         const std::function<void(const ItemChildren&)>& onItem,
                         bool listRequired = true, std::size_t* count = nullptr,
                         ListSideElement* side = nullptr);

// A NUL byte ends what the markup parser reads, so a reply holding one (a sender or a subject
// from outside mail, a setting) would lose everything after it. Every reader of a list or a
// settings document first takes out the element that holds the NUL: the outermost "item"
// around it (a list entry, with any items nested in it), or else the element whose text holds
// it (one setting); NUL bytes between elements are dropped. A NUL anywhere else (a tag outside
// an item, the result, text beside child elements) makes the reply unreadable
// (kListMalformed). What was taken out is noted, so that the view says so and a settings view
// never writes back a block it could not read whole.
struct UnshowableBytes {
  bool held = false;             // the last reply prepared held NUL bytes
  std::size_t itemsLeftOut = 0;  // items taken out for them
  // What was taken out, each once, as the path of element names below the root:
  // "mailqueue/item", "antispam/quarantine/spamwebmailurl".
  std::vector<std::string> leftOut;
  // Whether anything at or below path (or around it) was taken out: "antispam/option".
  bool LeftOutWithin(std::string_view path) const;
  bool LeftOutAny() const { return !leftOut.empty(); }
};
// What the last list read or preparation on this thread found; taking it clears it.
UnshowableBytes TakeUnshowableBytes();
// The one preparation, for a reader of its own (a settings document, the mailbox's logs in its
// status): the notice is set afresh; false when the reply cannot be read for its NULs (it is
// then left as it was).
bool PrepareListReply(std::string& reply);
// The preparation on its own: items taken out, or -1 when the reply cannot be read for them;
// leftOut, when given, receives the paths of what was taken out.
long SetAsideUnshowableItems(std::string& reply, std::vector<std::string>* leftOut = nullptr);

// The same over several list elements of one reply, each optional, read in the order named
// (each searched from the start of "protocol"); onItem gets the element's index. counts adds
// up the lists' "count" values, capped, as each list starts.
ListOutcome ReadListGroups(std::string reply, const std::vector<const char*>& lists,
                           std::string& result,
                           const std::function<void(size_t list, const ItemChildren&)>& onItem,
                           std::size_t* counts = nullptr);

// Data of the first child named tag under "protocol" (the whole element's markup when
// withTags), and whether it was found.
bool FindReplyElement(const std::string& reply, const char* tag, std::string& data,
                      bool withTags = false);
// The children of "protocol"/element as an item (for "info" replies); false when missing.
bool ReadReplyElement(const std::string& reply, const char* element, ReplyItem& children);
// Read-one form over the children of "protocol" itself, in order: no reply or an unusable one
// gives kRecordNotRead, a refusal kRecordRefused with its text in result. Prepared as
// RecordReplyForm prepares a record: a child that held a NUL is left out and noted.
ReadOutcome ProtocolChildrenForm(std::string reply, std::string& result, ReplyItem& children);

// Raw search for content replies: bytes between the first start tag and the last end tag.
bool FindRawElement(const std::string& reply, const char* tag, std::string& content);

// Receive time-outs.
constexpr int kDefaultReceiveTimeout = 120;
constexpr int kLongReceiveTimeout = 300;
constexpr int kDatabaseReceiveTimeout = 600;
// The time-out SendRequest is called with for a command code.
int ReceiveTimeoutFor(int commandCode);
