#pragma once
// The user-interface layer: the class library's roles over Qt 6 Widgets. No Qt type appears
// in these headers; text crosses the layer as std::wstring.
//
// This header holds what every caller needs: answer and flag numbers, the resource tables
// (dialog and form templates, menus, tool bars, accelerators, the string table), message
// boxes captioned with the application's caption, and the shell services that tests answer
// (opening files and links, clipboard, file dialogs, the wait cursor).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Answers and message-box flags in the class library's numbering, so callers read as designed.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDC_STATIC = -1
};
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_TYPEMASK = 0xF,
  MB_ICONMASK = 0xF0
};

using COLORREF = std::uint32_t;  // 0x00BBGGRR, as the class library keeps colours
constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

// ---- Resources ---------------------------------------------------------------------------

// Kinds of controls in a template. Layout is computed from the kinds and their order:
// a Text directly followed by a field is a label beside that field; Group ... EndGroup is a
// frame; consecutive buttons form a row (OK and Cancel at the end are right-aligned).
enum class Ctl {
  Text,  // static text (a label when a field follows)
  Edit,
  Password,
  Number,
  MultiEdit,
  Check,
  Radio,
  Button,
  DefButton,
  Combo,     // drop-down combo box with an edit part
  DropList,  // drop-down list
  ListBox,
  ReportList,  // CListCtrl in report view
  Tree,        // CTreeCtrl
  Date,
  Time,  // CDateTimeCtrl
  Group,
  EndGroup,
  Picture,  // image or owner-painted picture
  Link,     // text with <a href="...">...</a>
  Progress,
  Tab,         // tab strip (pages are added by the owner)
  Custom,      // owner-painted area (CDC)
  Placeholder,  // an empty area that an owner fills with its own child window
  TextView      // read-only text for large texts (CTextViewCtrl, TextView.h)
};

// Hints where the automatic layout reads badly.
enum : unsigned {
  kSameRow = 0x1,  // continue the previous control's row
  kStretch = 0x2,  // take the spare height of the window
  kDisabled = 0x4,
  kHidden = 0x8,
  kWrap = 0x10,    // word-wrapped text
  kSorted = 0x20,  // sorted combo or list
  kReadOnly = 0x40,
  kBold = 0x80,
  kCenter = 0x100,         // centred text
  // on a later button of a button row: the row's right part starts here; on a text that
  // continues a row: it ends the row at its right edge (wrapped only when the row is cramped)
  kRight = 0x200,
  kNoLabelColumn = 0x400,  // a label that spans the row instead of sitting beside its field
  kMultiSelect = 0x800,
  kCheckBoxes = 0x1000,  // list or tree with a check box per item
  kLarge = 0x2000,       // larger text (headings)
  kLowerCase = 0x4000,   // an edit that turns every typed letter into lower case
  kVScroll = 0x8000,     // a multi-line edit that always shows its vertical scroll bar
  // a text at least as wide as its width in characters; a tree as wide as its width in dialog
  // units (DialogUnitsWidth), growing downwards only: a group box that holds it keeps its width
  // beside another, which takes the rest
  kFixedWidth = 0x10000,
  // Starts a group (the class library's group style): the radio buttons from here to the next
  // control marked so are one exclusive choice, whatever lies between them.
  kGroupStart = 0x20000
};

// The toolkit property holding a control's id on its widget: programs and test drivers that
// work with the widgets themselves (accessibility, an end-to-end run) find controls by it.
inline constexpr char kControlIdProperty[] = "vlmControlId";

struct CtlDef {
  int id = IDC_STATIC;
  Ctl kind = Ctl::Text;
  std::wstring text;
  unsigned hints = 0;
  // characters for text and fields, pixels for pictures and custom areas, dialog units for a
  // tree marked kFixedWidth
  int width = 0;
  int height = 0;  // lines for multi-line fields and lists, pixels for pictures
  bool operator==(const CtlDef&) const = default;
};

struct DialogDef {
  int id = 0;
  std::wstring caption;
  std::vector<CtlDef> controls;
  int minWidth = 0;  // in average characters; 0 picks a width from the contents
  bool operator==(const DialogDef&) const = default;
};

struct StringDef {
  int id;
  std::wstring text;
};

// Menus: a popup has children; an item with id 0 and no text is a separator. "\t" in a text
// precedes the shortcut shown beside it.
enum : unsigned { kMenuGrayed = 0x1, kMenuChecked = 0x2 };
struct MenuItemDef {
  int id = 0;
  std::wstring text;
  std::vector<MenuItemDef> popup;
  unsigned flags = 0;
  bool operator==(const MenuItemDef&) const = default;
};
struct MenuDef {
  int id = 0;
  std::vector<MenuItemDef> popups;
  bool operator==(const MenuDef&) const = default;
};
struct AccelDef {
  int command;
  std::wstring keys;  // "Ctrl+N", "F10", "Ctrl+F1"
};
struct AccelTableDef {
  int id;
  std::vector<AccelDef> keys;
};
// Built-in pictures for tool-bar buttons and windows.
enum class StdIcon {
  None,
  Connect,
  Disconnect,
  About,
  Help,
  Refresh,
  Add,
  Delete,
  Edit,
  Save,
  Open,
  Server,
  Information,
  Warning,
  Error,
  Question
};
struct ToolbarDef {
  int id;
  std::vector<int> buttons;  // command ids; 0 is a separator
};

// An image strip (a bitmap of equal cells, such as the 16 x 16 icons of a tree): painted once
// per cell by its painter, which draws cell `index` into a cell-sized CDC.
class CDC;
struct ImageStripDef {
  int id;
  int cellWidth, cellHeight, count;
  std::function<void(CDC& dc, int index)> paint;
};
void RegisterImageStrips(const std::vector<ImageStripDef>& strips);
const ImageStripDef* FindImageStrip(int id);

// Form, string, menu and image-strip ids are unique per kind: registering an id that holds
// a different entry is a fault of the tables (one of the two would be lost). It is recorded
// in ResourceCollisions() and stops a debug build at once. Registering the same entry again
// is harmless (a table registered twice).
void RegisterDialogs(const std::vector<DialogDef>& dialogs);
void RegisterStrings(const std::vector<StringDef>& strings);
void RegisterMenus(const std::vector<MenuDef>& menus);
// "form 401", "string 61250"...: every collision so far, in the order seen.
const std::vector<std::string>& ResourceCollisions();
// Records a collision of a table kept above the layer (the navigation nodes), the same way.
void ReportResourceCollision(const char* kind, int id);
// Puts a form in place of a registered one on purpose (tests that stand in their own).
void ReplaceDialogs(const std::vector<DialogDef>& dialogs);
// Puts texts in place of registered ones (tests that show a translated table).
void ReplaceStrings(const std::vector<StringDef>& strings);
void RegisterAccelerators(const std::vector<AccelTableDef>& tables);
void RegisterToolbars(const std::vector<ToolbarDef>& toolbars);
void SetCommandIcon(int command, StdIcon icon);

const DialogDef* FindDialogTemplate(int id);
// The ids of every registered dialog, form and page template, ascending.
std::vector<int> RegisteredDialogIds();
const MenuDef* FindMenuTemplate(int id);
const AccelTableDef* FindAccelerators(int id);
const ToolbarDef* FindToolbarTemplate(int id);
StdIcon CommandIcon(int command);
// The string of that id, or empty when the table has none.
std::wstring LoadStringRes(int id);
bool HasStringRes(int id);

// ---- Message boxes -------------------------------------------------------------------------

// The caption of every box shown through AfxMessageBox (the system name of the branding).
void SetAppCaption(const std::wstring& caption);
const std::wstring& AppCaption();

// Shows a modal message box; the result is the button pressed (IDOK, IDYES...).
int MessageBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags);
// Captioned with AppCaption(). The id form takes the text from the string table and lets a
// test see which string was shown.
int AfxMessageBox(const std::wstring& text, unsigned flags = MB_OK);
int AfxMessageBox(int stringId, unsigned flags = MB_OK);
inline int ErrorBox(int id) { return AfxMessageBox(id, MB_OK | MB_ICONERROR); }
inline int WarningBox(int id) { return AfxMessageBox(id, MB_OK | MB_ICONWARNING); }
inline int InfoBox(int id) { return AfxMessageBox(id, MB_OK | MB_ICONINFORMATION); }
// A file that could not be created (creating) or fully written, named with the system's
// reason for errorNumber (an errno value), error icon.
int FileErrorBox(const std::wstring& path, bool creating, int errorNumber);

// Whether a modal run of the layer is open: a message box, a modal dialog or a file dialog.
// Timers still fire under one; work that would change what the open window acts on waits.
bool ModalRunOpen();
// Marks a modal run open for its lifetime (the layer's boxes, dialogs and file dialogs).
class ModalRunScope {
 public:
  ModalRunScope();
  ~ModalRunScope();
  ModalRunScope(const ModalRunScope&) = delete;
  ModalRunScope& operator=(const ModalRunScope&) = delete;
};

// ---- Pop-up menus ---------------------------------------------------------------------------

// Shows a pop-up menu at a point of the screen near the window and returns the chosen
// item's id, or 0 when the menu was cancelled. Items with kMenuChecked show a check mark.
class CWnd;
int TrackPopupMenu(const std::vector<MenuItemDef>& items, CWnd* near, int x, int y);
// A context menu: where the list's or tree's last context request was (the right click, or the
// selected item when it came from the Menu key or Shift+F10), else at the mouse pointer.
int TrackPopupMenu(const std::vector<MenuItemDef>& items, CWnd* near);

// ---- Shell services ------------------------------------------------------------------------

// Opens a file or link with its program (the shell's "open" verb); false when nothing opened it.
bool ShellOpen(const std::wstring& target);
bool SetClipboardText(const std::wstring& text);
// UTF-8 text to the clipboard as it stands (large texts need no wide copy).
bool SetClipboardUtf8(std::string_view utf8);
std::wstring GetClipboardText();
// Common file dialogs. filter: "Text files (*.txt)|*.txt|All files (*.*)|*.*".
std::optional<std::wstring> AskOpenFileName(const std::wstring& title, const std::wstring& filter);
std::optional<std::wstring> AskSaveFileName(const std::wstring& title, const std::wstring& filter,
                                            const std::wstring& defaultName = L"");

// The hourglass while a blocking operation runs; nests.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// A width in pixels that the resources give for the original's 8-point dialog font (an
// average character 6 pixels wide: pane widths, list column widths), scaled to the running
// font as dialog units are.
int FontScaledWidth(int pixels);
// A width in the horizontal dialog units of a form template, in pixels of the running font.
int DialogUnitsWidth(int units);

// Width and height of a picture file; false when it cannot be loaded.
bool ImageFileSize(const std::wstring& path, int& width, int& height);

// The date order of the user's locale: '0' month first, '1' day first, '2' year first.
char SystemDateOrder();

// A date and time as the user's locale writes it ("12/24/2026 10:30", "2026-12-24",
// "24.12.2026 10:30:15 PM"...), as days since 1899-12-30 with the time as the fraction
// (one ascending scale, also before 1899). False when the text is not a date.
bool ParseLocaleDateTime(const std::wstring& text, double& days);

// Runs pending window events (painting, posted messages) without waiting.
void PumpMessages();
