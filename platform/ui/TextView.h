#pragma once
// A read-only text control for large texts (a log of a gigabyte): the text is held once as
// UTF-8 with its line index (CTextBuffer), and only the lines in view are laid out and
// painted. Long lines wrap at the control's width; the vertical scroll bar counts logical
// lines. Caret and selection are 64-bit character positions. Bound to a Ctl::TextView control
// of its owner, like the list controls.
//
// Also here: the modeless find window, which reports to its owner.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/TextBuffer.h"
#include "platform/ui/Wnd.h"

class CTextViewCtrl {
 public:
  CTextViewCtrl(CWnd& owner, int id) : owner_(&owner), id_(id) {}
  int GetDlgCtrlID() const { return id_; }
  bool IsValid() const;

  // Takes the text over (moved, never copied); no selection, the caret at the start.
  void SetText(CTextBuffer&& text);
  // An empty text; the old one's memory is released.
  void Clear();
  // The text shown (an empty one while the control does not exist).
  const CTextBuffer& Text() const;
  std::uint64_t GetTextLength() const;  // characters

  // The font of the whole text: face and height in twips (1/20 pt).
  void SetFont(const std::wstring& face, int twips);
  std::wstring GetFontFace() const;
  int GetFontTwips() const;

  // Selection from start to end in characters (end -1: to the end of the text; start -1:
  // no selection, the caret at the end). The caret stands at end.
  void SetSel(std::int64_t start, std::int64_t end);
  void GetSel(std::int64_t& start, std::int64_t& end) const;
  void SelectAll() { SetSel(0, -1); }
  // The selected text as UTF-8 (a copy of the selection only).
  std::string GetSelectedText() const;
  // The selection to the clipboard as UTF-8; false with nothing selected.
  bool Copy() const;
  // The first match of what at or after character from, towards the end, or -1. Without
  // matchCase the ASCII and full-width Latin letters match either case; with wholeWord a
  // match has no letter, digit or underscore on either side.
  std::int64_t Find(const std::wstring& what, std::int64_t from, bool matchCase,
                    bool wholeWord) const;

  // Scrolling: the end of the text into view (the last line at the bottom), a character's
  // line into view; the logical lines from the first to the last one at least partly shown.
  void ScrollToEnd();
  void EnsureVisible(std::int64_t ch);
  std::uint64_t GetLineCount() const;
  std::uint64_t GetFirstVisibleLine() const;
  std::uint64_t GetLastVisibleLine() const;

  bool HasFocus() const;
  // Gives the control the keyboard focus (and its window the activation).
  void SetFocus();

 private:
  CWnd* owner_;
  int id_;
};

// The modeless find window: find only, with "Match case" and "Match whole word only"; each
// "Find Next" and its closing are reported to the owner's handler. Several may be open at once.
class CFindReplaceDialog : public CDialog {
 public:
  CFindReplaceDialog() : CDialog(0) {}
  // Opens the window over its owner, active; false when it cannot be made.
  bool Create(bool findOnly, const std::wstring& findWhat, CWnd* owner);
  // Called with each notification; the dialog stays valid during the call.
  void OnNotify(std::function<void(CFindReplaceDialog&)> handler) { notify_ = std::move(handler); }

  // What the notification is about and what the window holds.
  bool IsTerminating() const { return terminating_; }
  bool FindNext() const { return findNext_; }
  std::wstring GetFindString() const;
  bool MatchCase() const;
  bool MatchWholeWord() const;
  bool SearchDown() const { return true; }

  // Control ids, for tests driving the window.
  enum : int { kFindWhat = 1152, kMatchWord = 1040, kMatchCase = 1041, kFindNextButton = IDOK };

 protected:
  bool BuildWindow(CWnd* parent) override;
  void OnOK() override;      // Find Next
  void OnCancel() override;  // closes

 private:
  void Notify(bool findNext, bool terminating);
  std::function<void(CFindReplaceDialog&)> notify_;
  bool terminating_ = false, findNext_ = false;
};
