/*
 * Turns the result text of a refused request into a message and an icon, and shows it through a
 * replaceable hook. ResultMessageFor reads a leading number from the text and looks it up in a
 * fixed table, falling back to the text itself or to a general failure message. ShowResultMessage
 * passes the outcome to ShowMessage, which adds the caption and calls the hook. The hook and the
 * caption are shared between threads under one lock.
 */
#include "admin/connection/ResultMessage.h"

#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

#include <mutex>

namespace {

// Searched from the top by code, so the order is free, but a second entry with the same code would
// never be found. The numbering has gaps, for example at 1017 and 1102, so a code cannot serve as
// an index.
const ResultCodeEntry kTable[] = {
    {1001, 62998, L"Your IP address has been denied!"},
    {1002, 62999, L"The server has too many concurrents, please try again later!"},
    {1003, 63001, L"The command is invalid!"},
    {1004, 201, L"Connect the server failed! Please check whether the server is started."},
    {1005, 63002, L"Login failed! The username or password is error."},
    {1006, 63003, L"The server's version and the administration tool's version aren't match!"},
    {1007, 63004, L"Network interrupt or session timeout! Please login again!"},
    {1008, 63005, L"Operation failed!"},
    {1009, 63006, L"The database can't open!"},
    {1010, 63007, L"Not found the bind tag!"},
    {1011, 63008, L"The database format is invalid!"},
    {1012, 63009, L"The bind tag is invalid!"},
    {1013, 63010, L"The record with the same name already exists!"},
    {1014, 63011, L"The record didn't find!"},
    {1015, 63012, L"The key didn't find!"},
    {1016, 63013, L"The list of field name is invalid!"},
    {1018, 63015, L"The database handle is empty!"},
    {1019, 63016, L"Modify the database file failed!"},
    {1020, 287, L"Login failed too many times."},
    {1021, 439, L"Dynamic code is error."},
    {1100, 63018, L"The name of certificate or request is invalid!"},
    {1101, 63019, L"The attributes of certificate or request is invalid!"},
    {1103, 63020, L"The certificate and private key aren't match or the request name is invalid!"},
    {1104, 63021, L"The name of certificate or request already exists!"},
    {1201, 62758, L"Please ensure the LDAP service is running."},
    {1202, 62759, L"Add account failed! Please try again."},
    {1203, 62761, L"Modify the account failed! Please try again."},
    {1204, 62760, L"Delete the account failed! Please try again."},
    {1205, 62764, L"Get account list failed."},
    {1206, 62762, L"An account of the same name already exists."},
    {1207, 62763, L"The account does not exist."},
    {1208, 63047, L"Operate failed! Please check it."},
    {1300, 62769, L"The mail folder already exists."},
    {1301, 62770, L"The mail folder does not exist."},
    {1302, 62771, L"Add mail folder failed! Please try again."},
    {1303, 62772, L"Modify mail folder failed! Please try again"},
    {kResultReplyTooLarge, kStrReplyTooLarge,
     L"The server's reply was larger than the reply limit (the setting ReplyLimitMB, in "
     L"megabytes) and was stopped."},
    {kResultReplyNoRoom, kStrReplyNoRoom,
     L"The server's reply did not fit in the free space of the temporary folder and was "
     L"stopped."},
    {kResultCancelled, kStrRequestCancelled, L"The request was cancelled. The next request connects again."},
    {kResultReplyNoMemory, kStrReplyNoMemory,
     L"No temporary folder could take the server's reply, and it was larger than the limit "
     L"for a reply held in memory (the setting MemoryReplyLimitMB, in megabytes). It was "
     L"stopped."},
};

const wchar_t kOperationFailed[] = L"Operation failed!";

// Guards g_hook and g_caption; it is not recursive, so it must not be held while a hook runs.
std::mutex g_lock;
MessageBoxHook g_hook;
std::wstring g_caption;

// The length is compared first, so "Failure" matches while "failures" or a text with a trailing
// blank does not.
bool IsFailureWord(const std::string& text) {
  static const char word[] = "failure";
  if (text.size() != 7) return false;
  for (size_t i = 0; i < 7; ++i) {
    if (LowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

// Reads digits up to the first other character: "1005 x" gives 1005, while an empty text or one
// starting with a letter gives 0, which has no table entry.
unsigned LeadingNumber(const std::string& text) {
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<unsigned>(c - '0');
    // Tested after every digit, so v stays far below the 64-bit limit however long the text is.
    if (v > 0xFFFFFFFFull) return 0;  // no code is that long
  }
  return static_cast<unsigned>(v);
}

}  // namespace

const wchar_t* const kNoReplyText = L"The server has not response.";

// An empty hook goes back to the default answers. The previous one is returned so that the caller
// can put it back.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> g(g_lock);
  MessageBoxHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}

void SetMessageCaption(const std::wstring& systemName) {
  std::lock_guard<std::mutex> g(g_lock);
  g_caption = systemName;
}

int ShowMessage(const std::wstring& text, MessageIcon icon, int buttons) {
  // Both are copied under the lock and used after it is released. A hook may then stay open as
  // long as it likes, and may itself show a message or change the caption, without a deadlock.
  MessageBoxHook hook;
  std::wstring caption;
  {
    std::lock_guard<std::mutex> g(g_lock);
    hook = g_hook;
    caption = g_caption;
  }
  if (hook) return hook(caption, text, icon, buttons);
  return (buttons == kMsgYesNo || buttons == kMsgYesNoCancel) ? kIdYes : kIdOk;
}

// The pointer leads into the static table, so it stays valid and the caller must not free it.
const ResultCodeEntry* FindResultCode(unsigned code) {
  for (const auto& e : kTable)
    if (e.code == code) return &e;
  return nullptr;
}

const ResultCodeEntry* ResultCodeTable(size_t& count) {
  count = sizeof kTable / sizeof kTable[0];
  return kTable;
}

// A known code wins, and the rest of the text is dropped. A code without an entry, such as "1017",
// is shown as it came, with the warning icon. An empty text or the bare failure word gets the
// general message.
void ResultMessageFor(const std::string& resultText, std::wstring& message, MessageIcon& icon) {
  if (const ResultCodeEntry* e = FindResultCode(LeadingNumber(resultText))) {
    message = e->message;
    icon = MessageIcon::Error;
  } else if (!resultText.empty() && !IsFailureWord(resultText)) {
    message = AnsiToWide(resultText);
    icon = MessageIcon::Warning;
  } else {
    // The same words as code 1008, but with the warning icon instead of the error one.
    message = kOperationFailed;
    icon = MessageIcon::Warning;
  }
}

void ShowResultMessage(const std::string& resultText) {
  std::wstring message;
  // Needs no starting value, since each branch of ResultMessageFor sets it.
  MessageIcon icon;
  ResultMessageFor(resultText, message, icon);
  ShowMessage(message, icon, kMsgOk);
}

void ShowNoReplyMessage() { ShowMessage(kNoReplyText, MessageIcon::Error, kMsgOk); }

// The code is written in plain decimal, the form LeadingNumber reads back.
std::string MakeResultAnswer(unsigned code) {
  return "<protocol>\r\n<result>" + std::to_string(code) + "</result>\r\n</protocol>";
}
