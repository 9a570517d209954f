// Result codes of the administration protocol, the local answers, and the message boxes that
// show a refused request. Message boxes go through a hook the user-interface layer installs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class MessageIcon { None, Information, Warning, Error, Question };

// Button sets and the button a box was closed with (the values of the class library).
enum : int {
  kMsgOk = 0x0,
  kMsgOkCancel = 0x1,
  kMsgYesNoCancel = 0x3,
  kMsgYesNo = 0x4,
};
enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
};

// Shows one modal message box and returns the button (kIdOk...). Installed by the UI layer;
// tests install their own to see caption, text and icon and to choose the button.
using MessageBoxHook = std::function<int(const std::wstring& caption, const std::wstring& text,
                                         MessageIcon icon, int buttons)>;
// Installs the hook; returns the previous one. Without a hook a box answers the first button
// of its set (kIdOk or kIdYes).
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The configured system name that captions every box.
void SetMessageCaption(const std::wstring& systemName);
// One box captioned with the system name.
int ShowMessage(const std::wstring& text, MessageIcon icon, int buttons = kMsgOk);

// The local answers.
enum : unsigned {
  kResultNoConnection = 1007,
  kResultNoConnectionWindow = 1008,
  // A reply stopped at the reply limit, at the free space of the temporary folder, or by the
  // administrator; the connection is closed and the next request opens it again.
  kResultReplyTooLarge = 1901,
  kResultReplyNoRoom = 1902,
  kResultCancelled = 1903,
  // without a usable temporary folder: a reply held in memory stopped at its own bound
  kResultReplyNoMemory = 1904,
};
// Their messages in the string table.
enum : unsigned {
  kStrReplyTooLarge = 62003,
  kStrReplyNoRoom = 62004,
  kStrRequestCancelled = 62005,
  kStrReplyNoMemory = 62007,
};

struct ResultCodeEntry {
  unsigned code;
  unsigned stringId;
  const wchar_t* message;
};

// The table of result codes; null when the code has no entry.
const ResultCodeEntry* FindResultCode(unsigned code);
const ResultCodeEntry* ResultCodeTable(size_t& count);

// The message and icon ShowResultMessage would show for a result text.
void ResultMessageFor(const std::string& resultText, std::wstring& message, MessageIcon& icon);
// Shows the box for a refused request's result text.
void ShowResultMessage(const std::string& resultText);

// 61451 "The server has not response." with the error icon, for the no-reply outcome.
extern const wchar_t* const kNoReplyText;
void ShowNoReplyMessage();

// "<protocol>\r\n<result>CODE</result>\r\n</protocol>"
std::string MakeResultAnswer(unsigned code);
