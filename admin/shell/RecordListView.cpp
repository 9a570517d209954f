/*
 * Turns the outcome of a server request into a message box and a yes or no for the calling view,
 * and holds the text, search and key helpers the list views share. A raw reply goes through
 * PrepareAcceptedReply, which collects what was cut out for NUL bytes, and then ReplyAccepted;
 * ReportLeftOut follows once the view shows the rest. Mind the sense of the results: the Report
 * functions return true when they have something to report, the Accepted ones when the view may go
 * on.
 */
#include "admin/shell/RecordListView.h"

#include <cwctype>

#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/ChildFrame.h"
#include "shared/util/StringHelpers.h"

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  return true;
}

bool InNameList(const std::vector<std::wstring>& names, const std::wstring& name) {
  for (const auto& n : names)
    if (CompareTextNoCase(n, name) == 0) return true;
  return false;
}

std::wstring StringWith(int stringId, const std::wstring& text) {
  std::wstring t = LoadStringRes(stringId);
  // Only the first mark is replaced, and a "%s" inside text is not looked at again.
  if (size_t p = t.find(L"%s"); p != std::wstring::npos) t.replace(p, 2, text);
  return t;
}

int FindRowByPrefix(int rows, int start, const std::wstring& text,
                    const std::function<const std::wstring&(int)>& key) {
  if (rows == 0) return -1;
  // A start outside the rows begins at the top, which also keeps the index below from going
  // negative.
  if (start < 0 || start >= rows) start = 0;
  for (int k = 0; k < rows; ++k) {
    // With 5 rows and start 3 the order is 3, 4, 0, 1, 2.
    int i = (start + k) % rows;
    if (StartsWithNoCase(key(i), text)) return i;
  }
  return -1;
}

bool ReportUnshowableBytes(int rc) {
  // Taken even when nothing is shown, so that the notice cannot be blamed on a later read.
  const UnshowableBytes u = TakeUnshowableBytes();
  // NULs that hid nothing (between elements, after the result) are not worth a word
  if (!u.held || rc == kListRefused || (rc == kListRead && !u.LeftOutAny())) return false;
  WarningBox(kStrReplyUnshowable);
  return true;
}

bool PrepareAcceptedReply(std::string& reply, UnshowableBytes& left, int message) {
  const bool readable = PrepareListReply(reply);
  left = TakeUnshowableBytes();
  if (!readable) {
    // nothing of it was read: all of it counts as left out
    left.leftOut = {std::string()};
    WarningBox(message);
    return false;
  }
  return true;
}

bool PrepareViewReply(std::string& reply, UnshowableBytes& left, int message) {
  // The order matters: an unreadable reply has had its warning and must not get a second message
  // from ReplyAccepted.
  return PrepareAcceptedReply(reply, left, message) && ReplyAccepted(reply);
}

bool ReportLeftOut(const UnshowableBytes& left, int message) {
  if (!left.LeftOutAny()) return false;
  WarningBox(message);
  return true;
}

bool ReportListFailure(int rc, const std::string& result) {
  // After the warning, a list that was read still counts as a success and its rows are shown;
  // otherwise the warning stands in for "no response".
  if (ReportUnshowableBytes(rc)) return rc != kListRead;
  if (rc == kListRefused) {
    ShowResultMessage(result);
    return true;
  }
  if (rc == kListNoReply) {
    ErrorBox(kStrNoResponse);
    return true;
  }
  return false;
}

bool ReplyAccepted(ReplyState state, const std::string& result) {
  switch (state) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); return false;
    case ReplyState::Refused: ShowResultMessage(result); return false;
    case ReplyState::NoResult:
    case ReplyState::Success: return true;
  }
  return false;
}

bool ReplyAccepted(const std::string& reply) {
  std::string result;
  const ReplyState state = CheckRequestReply(reply, result);
  return ReplyAccepted(state, result);
}

bool RecordReadForChange(ReadOutcome outcome, const std::string& result) {
  // a record that lost a field to a NUL would be written back without it
  const UnshowableBytes left = TakeUnshowableBytes();
  switch (outcome) {
    case kRecordRead: return !ReportLeftOut(left, kStrSettingsUnshowable);
    case kRecordRefused: ShowResultMessage(result); return false;
    case kRecordNotRead: break;
  }
  ErrorBox(kStrNoResponse);
  return false;
}

bool ChangeAccepted(TextOutcome outcome, const std::string& result) {
  switch (outcome) {
    case kTextSuccess: return true;
    case kTextRefused: ShowResultMessage(result); break;
    case kTextNoReply: ErrorBox(kStrNoResponse); break;
    case kTextUnusable: break;  // no "result": nothing further
  }
  return false;
}

CChildFrame* FrameForView(const CWnd* view) {
  CChildFrame* f = FrameOfWindow(view);
  return f ? f : ActiveChildFrame();
}

bool ReadAdminRange(const CWnd* view, int& adminType, std::vector<std::wstring>& range) {
  CChildFrame* f = FrameForView(view);
  // The arguments stay as they were, so a refresh without a frame goes on with the type and range
  // read before.
  if (!f) return false;
  adminType = f->m_data.adminType;
  range = f->m_data.adminRange;
  return true;
}

void FilterSearchEditKeys(CWnd& view, int searchEdit,
                          std::function<bool(const MSG& msg, int focus)> translate) {
  view.SetMessageFilter([&view, searchEdit, translate = std::move(translate)](const MSG& m) {
    if (m.message != WM_KEYDOWN || view.GetFocusItem() != searchEdit) return false;
    if (m.wParam == kVkTab || (m.wParam == 'A' && IsCtrlKeyDown())) {
      // The list's PreTranslateMessage acts on these two as characters, not as key presses, hence
      // the change of message.
      const unsigned ch = m.wParam == kVkTab ? unsigned(kVkTab) : unsigned(kCharSelectAll);
      return translate({WM_CHAR, ch}, searchEdit);
    }
    return translate(m, searchEdit);
  });
}
