// Command codes, request value lines, reply checks, the generic list reader, the outcome forms
// of request functions and the receive time-outs.
#pragma once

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
std::wstring MakeCommand(View* view, int module, int operation, const std::wstring* body = nullptr) {
    if (view) (void)view->UpdateData(true);
    return MakeCommand(module, operation, body ? *body : std::wstring());
}

// Value lines "<name>value</name>\r\n". Every text value is escaped (<, &, >).
std::wstring ElementLine(const wchar_t* name, const std::wstring& text);
std::wstring ElementLine(const wchar_t* name, const wchar_t* text);
std::wstring ElementLine(const wchar_t* name, uint32_t value);   // "%u"
std::wstring ElementLine(const wchar_t* name, int32_t value);    // "%d"
std::wstring ElementLine(const wchar_t* name, uint64_t value);   // "%I64u"
std::wstring ElementLine(const wchar_t* name, int64_t value);    // "%I64d"
std::wstring SwitchLine(const wchar_t* name, bool on);           // "1" or "0"
// Appending forms, for building a body line by line.
template <class T>
void AppendElement(std::wstring& body, const wchar_t* name, const T& value) {
    body += ElementLine(name, value);
}
inline void AppendSwitch(std::wstring& body, const wchar_t* name, bool on) { body += SwitchLine(name, on); }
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
void CopyField(wchar_t (&field)[N], const std::wstring& text) { CopyField(field, N, text); }
// UTF-8 reply data to wide text.
std::wstring ReplyText(std::string_view utf8);

// The check of a reply before its content is read.
enum class ReplyStatus {
    NoReply,    // empty reply
    Malformed,  // no "protocol" root
    NoResult,   // "protocol" without "result"
    Success,    // "result" is exactly "success"
    Refused,    // any other "result"; its text is handed back
};
// resultText receives the "result" data when there is one.
ReplyStatus CheckReply(const std::string& reply, std::string& resultText);

// Outcome forms of request functions.
enum : int {
    kListRead = 0,
    kListMalformed = 1,
    kListRefused = 2,
    kListNoReply = 3,
};
// Text form: 0 success, 1 no "protocol" or "result", 2 refused (text kept), 3 no reply.
int TextOutcome(const std::string& reply, std::string& resultText);
// Pass-fail form: 0 success, 1 anything else.
int PassFailOutcome(const std::string& reply);
// Error-code form: 0 success, the refusal's "errorcode", or 1 (no reply, no result, no code).
// The result text goes to resultText when given.
int ErrorCodeOutcome(const std::string& reply, std::string* resultText = nullptr);

// One list item's children in order: tag name and UTF-8 data.
using ReplyItem = std::vector<std::pair<std::string, std::string>>;

// No "count" ever reserves more than this many entries.
constexpr size_t kMaxReservedItems = 65536;

// The generic list reader: checks the reply, finds "protocol" / listElement, and calls onItem
// for every "item" in order. countHint receives the list's "count" (capped). Returns the list
// form: 0 read, 1 no "protocol" or (when listRequired) no list element, 2 refused with the
// result text kept, 3 no reply.
int ReadListReply(const std::string& reply, const char* listElement, std::string& resultText,
                  const std::function<void(const ReplyItem&)>& onItem, bool listRequired = true,
                  size_t* countHint = nullptr);

// Typed form: Assign(Record&, const std::string& tag, const std::string& utf8) fills one field;
// each record starts as Record{} and is appended after its item.
template <class Record, class Assign>
int ReadList(const std::string& reply, const char* listElement, std::vector<Record>& out,
             std::string& resultText, Assign assign, bool listRequired = true) {
    size_t count = 0;
    bool reserved = false;
    return ReadListReply(
        reply, listElement, resultText,
        [&](const ReplyItem& item) {
            if (!reserved) {
                out.reserve(out.size() + count);
                reserved = true;
            }
            Record record{};
            for (const auto& [tag, data] : item) assign(record, tag, data);
            out.push_back(std::move(record));
        },
        listRequired, &count);
}

// Data of the first child named tag under "protocol" (the whole element's markup when
// withTags), and whether it was found.
bool FindReplyElement(const std::string& reply, const char* tag, std::string& data, bool withTags = false);
// The children of "protocol"/element as an item (for "info" replies); false when missing.
bool ReadReplyElement(const std::string& reply, const char* element, ReplyItem& children);

// Raw search for content replies: bytes between the first start tag and the last end tag.
bool FindRawElement(const std::string& reply, const char* tag, std::string& content);

// Receive time-outs.
constexpr int kDefaultReceiveTimeout = 120;
constexpr int kLongReceiveTimeout = 300;
constexpr int kDatabaseReceiveTimeout = 600;
// The time-out SendRequest is called with for a command code.
int ReceiveTimeoutFor(int commandCode);
