/*
 * Keeps the program's resource tables in one process-wide store, filled by the Register functions
 * and read back by id, and provides message boxes, file dialogs, clipboard access and the wait
 * cursor through Qt. Those services first ask UiTestScope::Current(): while a scope exists they
 * record the request there and take a scripted answer instead of opening a window. The scope also
 * runs dialogs through queued handlers, keeps timers as plain records fired by hand, and sends key
 * and mouse events straight to widgets. Scopes chain through previous_, so they must end in the
 * reverse order of their making. The tables, caches and current scope are not locked, so calls
 * belong on one thread.
 */
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>

#include "platform/ui/UiImpl.h"

// ---- resource tables -----------------------------------------------------------------------

namespace {
// Each table is keyed by resource id. std::map nodes stay in place when others are added, so the
// pointers handed out by the Find functions survive later registrations; a Replace call changes
// the pointed-to entry itself.
struct Tables {
  std::map<int, DialogDef> dialogs;
  std::map<int, std::wstring> strings;
  std::map<int, MenuDef> menus;
  std::map<int, AccelTableDef> accels;
  std::map<int, ToolbarDef> toolbars;
  std::map<int, StdIcon> icons;
  std::map<int, ImageStripDef> strips;
  std::wstring caption;
  std::vector<std::string> collisions;
};
// The store is built on first call, so a registration that runs during static initialization finds
// it ready whatever the order of the translation units.
Tables& T() {
  static Tables t;
  return t;
}

// Records the clash for ResourceCollisions and prints it. A build without NDEBUG stops right here;
// with NDEBUG the program goes on with the entry registered first.
void Collision(const char* kind, int id) {
  std::string what = std::string(kind) + " " + std::to_string(id);
  T().collisions.push_back(what);
  std::fprintf(stderr, "resource %s is registered twice with different contents\n", what.c_str());
#ifndef NDEBUG
  std::abort();
#endif
}

// Adds or keeps an entry; a different entry under a taken id is a collision (the first stays).
template <class M, class V, class Same>
void Add(M& map, const char* kind, int id, const V& value, Same same) {
  // try_emplace leaves an existing entry untouched, so the comparison runs against the first
  // registration. Registering string 7 as "Open" twice is silent; a third time as "Close" is a
  // collision, and "Open" stays.
  auto [it, added] = map.try_emplace(id, value);
  if (!added && !same(it->second, value)) Collision(kind, id);
}
auto Equal = [](const auto& a, const auto& b) { return a == b; };

// Painters compare by their type, and plain functions by their address: the same table
// registered again has the same ones.
bool SamePainter(const std::function<void(CDC&, int)>& a, const std::function<void(CDC&, int)>& b) {
  using Fn = void (*)(CDC&, int);
  // Two empty functions have the same target type and get past this test, then count as equal
  // below because both pointers are null. Two lambdas of one closure type also count as equal,
  // whatever they captured.
  if (a.target_type() != b.target_type()) return false;
  const Fn* fa = a.template target<Fn>();
  const Fn* fb = b.template target<Fn>();
  return !fa || !fb || *fa == *fb;
}
}  // namespace

void RegisterDialogs(const std::vector<DialogDef>& ds) {
  for (const auto& d : ds) Add(T().dialogs, "form", d.id, d, Equal);
}
// Overwrites without comparing, so a deliberate change of an already registered dialog is not
// reported as a collision. An id not yet known is simply added.
void ReplaceDialogs(const std::vector<DialogDef>& ds) {
  for (const auto& d : ds) T().dialogs[d.id] = d;
}
void RegisterStrings(const std::vector<StringDef>& ss) {
  for (const auto& s : ss) Add(T().strings, "string", s.id, s.text, Equal);
}
void ReplaceStrings(const std::vector<StringDef>& ss) {
  for (const auto& s : ss) T().strings[s.id] = s.text;
}
void RegisterMenus(const std::vector<MenuDef>& ms) {
  for (const auto& m : ms) Add(T().menus, "menu", m.id, m, Equal);
}
const std::vector<std::string>& ResourceCollisions() { return T().collisions; }
void ReportResourceCollision(const char* kind, int id) { Collision(kind, id); }
// Accelerators, like tool bars and command icons, skip the collision check: the last registration
// of an id wins.
void RegisterAccelerators(const std::vector<AccelTableDef>& as) {
  for (const auto& a : as) T().accels[a.id] = a;
}
void RegisterToolbars(const std::vector<ToolbarDef>& ts) {
  for (const auto& t : ts) T().toolbars[t.id] = t;
}
void SetCommandIcon(int command, StdIcon icon) { T().icons[command] = icon; }
// std::function has no comparison between two functions, so the strip cannot use Equal: sizes and
// count are compared directly and the painter through SamePainter.
void RegisterImageStrips(const std::vector<ImageStripDef>& ss) {
  for (const auto& s : ss)
    Add(T().strips, "image strip", s.id, s, [](const ImageStripDef& a, const ImageStripDef& b) {
      return a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight && a.count == b.count &&
             SamePainter(a.paint, b.paint);
    });
}
const ImageStripDef* FindImageStrip(int id) {
  auto it = T().strips.find(id);
  return it == T().strips.end() ? nullptr : &it->second;
}

// Paints one cell of a strip on first request and serves it from the cache afterwards. An unknown
// strip, an index outside 0 to count - 1, or a strip without a painter gives an empty icon, which
// is not cached. A cached picture stays for the whole run.
QIcon StripIcon(int stripId, int index) {
  static std::map<std::pair<int, int>, QIcon> cache;
  const ImageStripDef* s = FindImageStrip(stripId);
  if (!s || index < 0 || index >= s->count || !s->paint) return {};
  auto key = std::make_pair(stripId, index);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QPixmap px(s->cellWidth, s->cellHeight);
  px.fill(Qt::transparent);
  {
    // The inner block ends the painter before px is turned into an icon; a pixmap should not be
    // copied while a painter is still active on it.
    QPainter p(&px);
    CDC::Impl impl{&p, s->cellWidth, s->cellHeight, QPoint()};
    CDC dc(&impl);
    s->paint(dc, index);
  }
  return cache[key] = QIcon(px);
}

// The deduced return type follows the map's mapped type; null means the id is not in the map. The
// pointer refers to the table's own entry, not to a copy.
template <class M>
static auto* Find(M& m, int id) {
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}
const DialogDef* FindDialogTemplate(int id) { return Find(T().dialogs, id); }
// The ids come out in ascending order, as the map is sorted by key.
std::vector<int> RegisteredDialogIds() {
  std::vector<int> ids;
  for (const auto& d : T().dialogs) ids.push_back(d.first);
  return ids;
}
const MenuDef* FindMenuTemplate(int id) { return Find(T().menus, id); }
const AccelTableDef* FindAccelerators(int id) { return Find(T().accels, id); }
const ToolbarDef* FindToolbarTemplate(int id) { return Find(T().toolbars, id); }
StdIcon CommandIcon(int command) {
  auto* i = Find(T().icons, command);
  return i ? *i : StdIcon::None;
}
// An unknown id gives an empty string, the same as a string registered empty; HasStringRes tells
// the two apart.
std::wstring LoadStringRes(int id) {
  auto* s = Find(T().strings, id);
  return s ? *s : std::wstring();
}
bool HasStringRes(int id) { return Find(T().strings, id) != nullptr; }

// ---- application object and owners ---------------------------------------------------------

namespace {
// The average character width, in pixels, at which FontScaledWidth returns its argument unchanged.
constexpr int kOriginalCharWidth = 6;
}  // namespace

// as dialog base units are taken: the mean width of the 52 letters, measured once per font
// (every list column asks)
static int AverageCharWidth() {
  EnsureUiApp();
  static QString measuredFont;
  static int unit = 0;
  const QFont font = QApplication::font();
  // Measures again when the application font has changed since the last call, so widths follow a
  // new font without anyone resetting the cache.
  if (!unit || font.key() != measuredFont) {
    static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Adding half of 52 rounds to the nearest pixel: a total advance of 390 is 7.5 per letter and
    // gives (390 + 26) / 52 = 8.
    unit = (QFontMetrics(font).horizontalAdvance(letters) + 26) / 52;
    measuredFont = font.key();
  }
  return unit;
}

// Scales by the ratio of the current average width to 6, rounded to nearest for widths of zero or
// more. With an average of 8, 100 pixels become (800 + 3) / 6 = 133.
int FontScaledWidth(int pixels) {
  return (pixels * AverageCharWidth() + kOriginalCharWidth / 2) / kOriginalCharWidth;
}

// a horizontal dialog unit is a quarter of the average character
int DialogUnitsWidth(int units) { return (units * AverageCharWidth() + 2) / 4; }

// Does nothing once an application object exists. The argument count and array are static because
// QApplication keeps referring to them for its whole life.
void EnsureUiApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "velmora";
  static char* argv[] = {name, nullptr};
  UiInitialize(argc, argv);
}

// An open modal widget comes before the main window; otherwise a box opened from a dialog would
// belong to the window behind it. With neither present the result is null and the box has no
// owner.
QWidget* DefaultOwnerWidget() {
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  if (CFrameWnd* f = AfxGetMainWnd(); f && f->GetImpl()->widget) return f->GetImpl()->widget;
  return nullptr;
}

// Tool-bar pictures of our own where the style's are too small or too plain.
static QPixmap PaintedIcon(StdIcon icon, int size) {
  QPixmap px(size, size);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes below are drawn in a 32 by 32 grid, and this scales the grid to the wanted size: at
  // size 16 the factor is 0.5, so a 16-unit circle covers 8 pixels.
  p.scale(size / 32.0, size / 32.0);
  // The server body shared by the Connect and Disconnect pictures. It must be drawn before the
  // round badge, which covers its lower right part.
  auto server = [&](QColor body) {
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, body.lighter(135));
    g.setColorAt(1, body);
    p.setPen(QPen(body.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(5, 3, 16, 25), 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
    for (int y : {9, 14, 19}) p.drawLine(QPointF(8, y), QPointF(18, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6c, 0xe0, 0x6c));
    p.drawEllipse(QPointF(9, 24), 1.4, 1.4);
  };
  switch (icon) {
    case StdIcon::Connect: {
      server(QColor(0x4a, 0x6f, 0x96));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2e, 0xa0, 0x43));
      p.drawEllipse(QRectF(15, 15, 16, 16));
      p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(19, 23), QPointF(27, 23));
      p.drawLine(QPointF(24, 19.5), QPointF(27.5, 23));
      p.drawLine(QPointF(24, 26.5), QPointF(27.5, 23));
      return px;
    }
    case StdIcon::Disconnect: {
      server(QColor(0x4a, 0x6f, 0x96));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xd2, 0x3c, 0x32));
      p.drawEllipse(QRectF(15, 15, 16, 16));
      p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(19.5, 19.5), QPointF(26.5, 26.5));
      p.drawLine(QPointF(26.5, 19.5), QPointF(19.5, 26.5));
      return px;
    }
    case StdIcon::About: {
      QRadialGradient g(QPointF(13, 11), 18);
      g.setColorAt(0, QColor(0x6a, 0xa8, 0xe8));
      g.setColorAt(1, QColor(0x1d, 0x5a, 0x9e));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawEllipse(QRectF(3, 3, 26, 26));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(16, 10), 2.2, 2.2);
      p.drawRoundedRect(QRectF(14, 14, 4, 11), 1.5, 1.5);
      return px;
    }
    // The null pixmap is the sign for StdPixmap to take the style's picture instead.
    default: return {};
  }
}

QPixmap StdPixmap(StdIcon icon, int size) {
  // A painted picture has precedence over the style's. Icons known to neither end as a null
  // pixmap, which StdIconToQIcon turns into an empty icon.
  if (QPixmap own = PaintedIcon(icon, size); !own.isNull()) return own;
  QStyle* s = QApplication::style();
  QStyle::StandardPixmap sp;
  switch (icon) {
    case StdIcon::Connect: sp = QStyle::SP_DriveNetIcon; break;
    case StdIcon::Disconnect: sp = QStyle::SP_BrowserStop; break;
    case StdIcon::About: sp = QStyle::SP_MessageBoxInformation; break;
    case StdIcon::Help: sp = QStyle::SP_DialogHelpButton; break;
    case StdIcon::Refresh: sp = QStyle::SP_BrowserReload; break;
    case StdIcon::Add: sp = QStyle::SP_FileDialogNewFolder; break;
    case StdIcon::Delete: sp = QStyle::SP_TrashIcon; break;
    case StdIcon::Edit: sp = QStyle::SP_FileDialogDetailedView; break;
    case StdIcon::Save: sp = QStyle::SP_DialogSaveButton; break;
    case StdIcon::Open: sp = QStyle::SP_DialogOpenButton; break;
    case StdIcon::Server: sp = QStyle::SP_ComputerIcon; break;
    case StdIcon::Information: sp = QStyle::SP_MessageBoxInformation; break;
    case StdIcon::Warning: sp = QStyle::SP_MessageBoxWarning; break;
    case StdIcon::Error: sp = QStyle::SP_MessageBoxCritical; break;
    case StdIcon::Question: sp = QStyle::SP_MessageBoxQuestion; break;
    default: return {};
  }
  return s->standardIcon(sp).pixmap(size, size);
}
QIcon StdIconToQIcon(StdIcon icon, int size) {
  QPixmap p = StdPixmap(icon, size);
  return p.isNull() ? QIcon() : QIcon(p);
}

// ---- message boxes -------------------------------------------------------------------------

void SetAppCaption(const std::wstring& caption) { T().caption = caption; }
const std::wstring& AppCaption() { return T().caption; }

namespace {
// A count rather than a flag, since modal runs nest: closing a box opened from a dialog must leave
// ModalRunOpen() true for the dialog.
int g_modalRuns = 0;
}  // namespace
ModalRunScope::ModalRunScope() { ++g_modalRuns; }
ModalRunScope::~ModalRunScope() { --g_modalRuns; }
bool ModalRunOpen() { return g_modalRuns > 0; }

// Shared by all the message box functions. Translates the MB_ flags to a Qt box, runs it, and maps
// the pressed button back to its ID value. The string id matters only to the test record; 0 stands
// for text that did not come from the string table.
static int ShowBox(const std::wstring& text, const std::wstring& caption, unsigned flags,
                   int stringId) {
  // Opened before the test branch, so code run from the scope's whileBoxOpen hook also sees
  // ModalRunOpen() as true.
  ModalRunScope modal;
  if (auto* scope = UiTestScope::Current())
    return scope->RecordBox({caption, text, stringId, flags, 0});
  EnsureUiApp();
  QMessageBox box(DefaultOwnerWidget());
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // The order of this list matters: the MB_DEFBUTTON flags below count positions in it.
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
      buttons = {
          {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL:
      buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (auto& b : buttons) all |= b.first;
  box.setStandardButtons(all);
  // plain buttons: the box's icon is the only one (some styles put icons on standard buttons)
  for (QAbstractButton* b : box.buttons()) b->setIcon(QIcon());
  // a box keeps its size: title bar and Close only; Qt centres it over its owner
  PrepareDialogWindow(&box, false);
  DeclareBeforeMap(&box);
  // The flag gives a position in the button list: MB_YESNO with MB_DEFBUTTON2 gives 1, which is
  // No. A position past the end, such as MB_DEFBUTTON2 with a lone OK, sets no default here.
  size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
  int r = box.exec();
  for (auto& b : buttons)
    if (r == b.first) return b.second;
  // Reached when the result matches none of the box's buttons. A Yes/No box then answers No,
  // because its caller does not expect IDCANCEL.
  return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

int MessageBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags) {
  return ShowBox(text, caption, flags, 0);
}
int AfxMessageBox(const std::wstring& text, unsigned flags) {
  return ShowBox(text, AppCaption(), flags, 0);
}
int AfxMessageBox(int stringId, unsigned flags) {
  return ShowBox(LoadStringRes(stringId), AppCaption(), flags, stringId);
}
// errorNumber is an errno value the caller has kept from the failed call; 0 leaves the system's
// reason out of the text.
int FileErrorBox(const std::wstring& path, bool creating, int errorNumber) {
  std::wstring text = creating ? L"The file \"" + path + L"\" cannot be created."
                               : L"The file \"" + path + L"\" cannot be written completely.";
  if (errorNumber != 0) {
    std::string reason = std::strerror(errorNumber);
    text += L"\n" + std::wstring(reason.begin(), reason.end());
  }
  return ShowBox(text, AppCaption(), MB_OK | MB_ICONERROR, 0);
}

// ---- shell services ------------------------------------------------------------------------

bool ShellOpen(const std::wstring& target) {
  if (auto* scope = UiTestScope::Current()) {
    scope->opened.push_back(target);
    return scope->openSucceeds;
  }
  EnsureUiApp();
  QString t = Q(target);
  QUrl url = QUrl(t, QUrl::StrictMode);
  // A scheme of one letter is a drive, not a scheme: "C:/logs/a.txt" parses with scheme "c" and is
  // opened as a local file. A path without any scheme goes the same way, while "https" passes
  // through as a URL.
  if (!url.isValid() || url.scheme().size() <= 1) url = QUrl::fromLocalFile(t);
  return QDesktopServices::openUrl(url);
}

bool SetClipboardText(const std::wstring& text) {
  if (auto* scope = UiTestScope::Current()) {
    scope->clipboard = text;
    // Each setter clears the other form, so a test can tell by which function the clipboard was
    // last filled.
    scope->clipboardUtf8.clear();
    return true;
  }
  EnsureUiApp();
  QGuiApplication::clipboard()->setText(Q(text));
  return true;
}
bool SetClipboardUtf8(std::string_view utf8) {
  if (auto* scope = UiTestScope::Current()) {
    scope->clipboardUtf8.assign(utf8);
    scope->clipboard.clear();
    return true;
  }
  EnsureUiApp();
  auto* data = new QMimeData;
  // The bytes are copied here, so the caller's view need not outlive the call.
  const QByteArray bytes(utf8.data(), qsizetype(utf8.size()));
  data->setData("text/plain;charset=utf-8", bytes);
  data->setData("text/plain", bytes);  // shares the bytes
  // The clipboard takes ownership of data, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}
std::wstring GetClipboardText() {
  // In a test this reads the wide text alone; it is empty after SetClipboardUtf8, whose bytes stay
  // in clipboardUtf8.
  if (auto* scope = UiTestScope::Current()) return scope->clipboard;
  EnsureUiApp();
  return W(QGuiApplication::clipboard()->text());
}

// Turns name|pattern pairs into Qt's filter form: "Logs|*.log;*.txt|All|*.*||" becomes "Logs
// (*.log *.txt);;All (*.*)". A name that already has a parenthesis is taken as it stands, with the
// patterns it contains. A last name without a pattern is dropped.
static QString QtFilter(const std::wstring& filter) {
  QStringList parts = Q(filter).split('|', Qt::SkipEmptyParts);
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QString pat = parts[i + 1];
    pat.replace(';', ' ');
    out << (name.contains('(') ? name : name + " (" + pat + ")");
  }
  return out.join(";;");
}
// The hook runs before the queue is looked at, so it can still add the answer. An empty queue
// counts as a cancelled dialog.
static std::optional<std::wstring> NextFileAnswer(UiTestScope* scope) {
  if (scope->whileFileDialogOpen) scope->whileFileDialogOpen();
  if (scope->fileAnswers.empty()) return std::nullopt;
  auto a = scope->fileAnswers.front();
  scope->fileAnswers.pop_front();
  return a;
}
// A file dialog is a dialog like the program's own: Close only and placed inside the screen.
static std::optional<std::wstring> RunFileDialog(QFileDialog::AcceptMode mode,
                                                 const std::wstring& title,
                                                 const std::wstring& filter,
                                                 const std::wstring& name) {
  EnsureUiApp();
  QFileDialog d(DefaultOwnerWidget(), Q(title), QString(), QtFilter(filter));
  d.setAcceptMode(mode);
  // Opening accepts just a file that exists; saving also accepts a new name.
  d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                : QFileDialog::AnyFile);
  if (!name.empty()) d.selectFile(Q(name));
  PrepareDialogWindow(&d, true);
  DeclareBeforeMap(&d);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return W(d.selectedFiles().first());
}
std::optional<std::wstring> AskOpenFileName(const std::wstring& title, const std::wstring& filter) {
  // Counts as a modal run in a test as well, so whileFileDialogOpen sees ModalRunOpen() as true.
  ModalRunScope modal;
  if (auto* scope = UiTestScope::Current()) return NextFileAnswer(scope);
  return RunFileDialog(QFileDialog::AcceptOpen, title, filter, {});
}
std::optional<std::wstring> AskSaveFileName(const std::wstring& title, const std::wstring& filter,
                                            const std::wstring& defaultName) {
  ModalRunScope modal;
  if (auto* scope = UiTestScope::Current()) return NextFileAnswer(scope);
  return RunFileDialog(QFileDialog::AcceptSave, title, filter, defaultName);
}

// Qt stacks override cursors, so wait cursors may nest, each destructor taking off one. The
// destructor looks up the current scope anew, so a wait cursor should begin and end under the same
// scope, or the counts and the stack get out of step.
CWaitCursor::CWaitCursor() {
  if (auto* scope = UiTestScope::Current()) {
    ++scope->waitCursorDepth;
    ++scope->waitCursorShown;
    return;
  }
  if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
CWaitCursor::~CWaitCursor() {
  if (auto* scope = UiTestScope::Current()) {
    --scope->waitCursorDepth;
    return;
  }
  if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

// QImageReader can often tell the size without decoding the picture; the whole image is read when
// it cannot. On failure width and height are left unchanged.
bool ImageFileSize(const std::wstring& path, int& width, int& height) {
  EnsureUiApp();
  QImageReader r(Q(path));
  QSize s = r.size();
  if (!s.isValid()) {
    QImage img = r.read();
    if (img.isNull()) return false;
    s = img.size();
  }
  width = s.width();
  height = s.height();
  return true;
}

// Finds which of day, month and year comes first in the system's short date format: '0' month, '1'
// day, '2' otherwise. For "dd.MM.yy" the positions are 0, 3 and 6, so the answer is '1'. The
// search is case-sensitive, as capital M stands for the month.
char SystemDateOrder() {
  EnsureUiApp();
  QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
  int d = f.indexOf('d'), m = f.indexOf('M'), y = f.indexOf('y');
  auto first = [](int a, int b, int c) { return a >= 0 && (b < 0 || a < b) && (c < 0 || a < c); };
  if (first(m, d, y)) return '0';
  if (first(d, m, y)) return '1';
  return '2';
}

int HandlerDepth::depth = 0;

void PumpMessages() {
  if (!QCoreApplication::instance()) return;
  HandlerDepth inside;  // what the pump runs is not the test's own code
  // Handling one event may post another or leave an object to be deleted, hence several rounds;
  // the fixed number avoids waiting for a queue that keeps refilling. Deferred deletes are
  // requested by name because processEvents does not deliver them all by itself.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Delivers nothing while a handler is running, so posted work does not run in the middle of it.
void DeliverPostedEventsForTest() {
  if (HandlerDepth::depth == 0 && UiTestScope::Current()) PumpMessages();
}

// ---- test scope ----------------------------------------------------------------------------

static UiTestScope* g_scope = nullptr;

UiTestScope::UiTestScope() : previous_(g_scope) {
  EnsureUiApp();
  g_scope = this;
}
namespace {
// __cxa_demangle returns memory from malloc, which the caller must free; freeing null is harmless.
// A name that cannot be demangled is returned as it came.
std::string ClassName(const std::string& mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return out;
}
}  // namespace

UiTestScope::~UiTestScope() {
  // The outer scope is restored before pumping, so whatever the last events do is recorded there,
  // or goes to real Qt if there is none, and not in the scope being destroyed.
  g_scope = previous_;
  PumpMessages();
  for (const QueuedModal& m : modals_)
    unmet_.push_back("a modal handler for " + ClassName(m.expected) + " was never used");
  for (const std::string& what : unmet_) ReportUnmetUiExpectation(what);
}

// Hands the unmet expectations to the caller and empties both lists, so the destructor does not
// report the same ones again.
std::vector<std::string> UiTestScope::TakeUnmetExpectations() {
  std::vector<std::string> out = std::move(unmet_);
  for (const QueuedModal& m : modals_)
    out.push_back("a modal handler for " + ClassName(m.expected) + " was never used");
  modals_.clear();
  unmet_.clear();
  return out;
}

// Weak, so a test program can define its own function of this name, for instance to fail the
// running test, and the linker takes that one.
__attribute__((weak)) void ReportUnmetUiExpectation(const std::string& what) {
  std::fprintf(stderr, "UiTestScope: %s\n", what.c_str());
}
UiTestScope* UiTestScope::Current() { return g_scope; }

// Takes the next queued answer, or else the agreeing one: Yes, Retry or OK. A queued answer is not
// checked against the buttons the box would have had.
int UiTestScope::RecordBox(MessageBoxRecord box) {
  int answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    switch (box.flags & MB_TYPEMASK) {
      case MB_YESNO:
      case MB_YESNOCANCEL: answer = IDYES; break;
      case MB_RETRYCANCEL: answer = IDRETRY; break;
      default: answer = IDOK; break;
    }
  }
  box.answer = answer;
  // The hook runs with the answer already filled in and before the box is stored, so boxes opened
  // from within the hook stand earlier in boxes_ than this one.
  if (whileBoxOpen) whileBoxOpen(box);
  boxes_.push_back(std::move(box));
  return answer;
}

int UiTestScope::RunModal(CDialog& dialog) {
  // a modal run has a loop of its own, which delivers what was posted before it
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
  ModalRecord rec;
  rec.templateId = dialog.TemplateId();
  rec.className = typeid(dialog).name();
  rec.caption = dialog.GetWindowText();
  // The record is reached by index from here on: a dialog opened by the handler adds to modalRuns_
  // and may move its elements, which would leave a reference dangling.
  size_t index = modalRuns_.size();
  modalRuns_.push_back(rec);
  if (!modals_.empty()) {
    // Taken off the queue before it runs, so a dialog opened inside the handler gets the next
    // handler and not this one again.
    QueuedModal m = std::move(modals_.front());
    modals_.pop_front();
    mismatched_ = false;
    m.handler(dialog);
    modalRuns_[index].handled = !mismatched_;
    if (mismatched_)
      unmet_.push_back("a modal handler for " + ClassName(m.expected) + " met " + ClassName(rec.className));
  }
  // A dialog that its handler did not end, or that had no handler queued, counts as cancelled.
  int r = dialog.IsEnded() ? dialog.Result() : IDCANCEL;
  modalRuns_[index].result = r;
  return r;
}

bool UiTestScope::HasTimer(const CWnd* wnd, int id, unsigned* ms) const {
  for (auto& t : timers_)
    if (t.wnd == wnd && t.id == id) {
      if (ms) *ms = t.milliseconds;
      return true;
    }
  return false;
}
// Calls OnTimer directly, without any waiting. The timer stays set afterwards, like a repeating
// one, until KillTimer; the handler may change the timer list, as no iterator into it is held
// here.
bool UiTestScope::FireTimer(CWnd* wnd, int id) {
  TestStep step;
  if (!HasTimer(wnd, id)) return false;
  wnd->OnTimer(id);
  return true;
}
// Setting a timer that the window already has changes its interval and adds no second record, so
// KillTimer and HasTimer deal with one entry per window and id.
void UiTestScope::SetTimer(CWnd* wnd, int id, unsigned ms) {
  for (auto& t : timers_)
    if (t.wnd == wnd && t.id == id) {
      t.milliseconds = ms;
      return;
    }
  timers_.push_back({wnd, id, ms});
}
void UiTestScope::KillTimer(const CWnd* wnd, int id) {
  std::erase_if(timers_, [&](const TimerRecord& t) { return t.wnd == wnd && t.id == id; });
}
// The records hold plain window pointers. Without this, a new window created at the same address
// would seem to own the old one's timers.
void UiTestScope::ForgetWindow(const CWnd* wnd) {
  std::erase_if(timers_, [&](const TimerRecord& t) { return t.wnd == wnd; });
}

// QWidget::focusWidget() names the child that last asked for the focus even while the window is
// inactive, so keys reach the right control without a real activation.
static QWidget* TargetWidget(CWnd& w) {
  QWidget* q = w.GetImpl()->widget;
  if (!q) return nullptr;
  if (QWidget* f = q->focusWidget()) return f;
  return q;
}
void UiTestScope::SendKeyPress(CWnd& target) {
  TestStep step;
  if (QWidget* q = TargetWidget(target)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(q, &press);
  }
}
// Reads text such as "Ctrl+S". Of a sequence like "Ctrl+K, Ctrl+C" just the first combination is
// sent; text that gives no key, or a null widget, sends nothing.
static void SendKeysTo(QWidget* q, const std::wstring& keys) {
  QKeySequence seq(Q(keys));
  if (!q || seq.isEmpty()) return;
  const QKeyCombination k = seq[0];
  SendKeyAsWindowSystem(q, k.key(), k.keyboardModifiers(),
                        WindowSystemKeyText(k.key(), k.keyboardModifiers()));
}

void UiTestScope::SendKeys(CWnd& target, const std::wstring& keys, int itemId) {
  TestStep step;
  SendKeysTo(itemId ? target.GetImpl()->Item(itemId) : TargetWidget(target), keys);
}

void UiTestScope::SendKeysToActiveWindow(const std::wstring& keys) {
  TestStep step;
  QWidget* q = QApplication::focusWidget();
  SendKeysTo(q ? q : QApplication::activeWindow(), keys);
}

// Returns 1 when the sort mark points up, -1 when it points down and 0 when none can be made out.
// It reads the painted pixels instead of the header's sort order, as styles differ in which way
// they draw the mark.
int UiTestScope::SortMarkShown(CWnd& owner, int listId, int* column) {
  if (column) *column = -1;
  auto* view = qobject_cast<QTreeView*>(owner.GetImpl()->Item(listId));
  if (!view) return 0;
  QHeaderView* h = view->header();
  if (!h->isSortIndicatorShown()) return 0;
  const int section = h->sortIndicatorSection();
  if (section < 0 || section >= h->count()) return 0;
  if (column) *column = section;
  QWidget* top = h->window();
  // The header needs a shown window to have its sections laid out; the attribute keeps that window
  // off the screen.
  if (!top->isVisible()) {
    top->setAttribute(Qt::WA_DontShowOnScreen, true);
    top->show();
  }
  QCoreApplication::processEvents();
  // the mark as drawn: the rightmost shape in the section (the heading's text lies to its
  // left), whose rows narrow towards the point it shows
  const QImage img = h->grab().toImage();
  const int x0 = std::max(0, h->sectionViewportPosition(section));
  const int x1 = std::min(img.width(), x0 + h->sectionSize(section) - 2);  // not the divider
  const int y1 = img.height() - 2;                                          // not the border
  const int back = img.pixelColor(x0 + 1, 0).lightness();
  // Ink is a pixel whose lightness differs from the background sample by more than 40 on the 0 to
  // 255 scale, so faint gradients are not taken for the mark. Points outside the section are never
  // ink, which also bounds the fill below.
  auto ink = [&](int x, int y) {
    return x >= x0 && x < x1 && y >= 0 && y < y1 &&
           std::abs(img.pixelColor(x, y).lightness() - back) > 40;
  };
  QPoint seed(-1, -1);
  // Searches column by column from the right edge, so the first ink found belongs to the rightmost
  // shape.
  for (int x = x1 - 1; x >= x0 && seed.x() < 0; --x)
    for (int y = 0; y < y1; ++y)
      if (ink(x, y)) {
        seed = QPoint(x, y);
        break;
      }
  if (seed.x() < 0) return 0;
  std::map<int, int> rows;  // y -> pixels of the shape in that row
  // Fills outward from the seed over all eight neighbours, which keeps slanted, thin strokes
  // together. A point enters seen when it is queued, so it is counted once.
  std::set<std::pair<int, int>> seen{{seed.x(), seed.y()}};
  std::vector<QPoint> todo{seed};
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    ++rows[p.y()];
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (ink(p.x() + dx, p.y() + dy) && seen.insert({p.x() + dx, p.y() + dy}).second)
          todo.push_back(QPoint(p.x() + dx, p.y() + dy));
  }
  std::vector<int> widths;
  for (const auto& [y, n] : rows) widths.push_back(n);
  // The map is ordered by y, so front is the top row. Widths of 1, 3, 5, 7 mean a point at the top
  // and give 1; 7, 5, 3, 1 give -1. A single row or equal ends show no direction.
  if (widths.size() < 2 || widths.front() == widths.back()) return 0;
  return widths.front() < widths.back() ? 1 : -1;
}
void UiTestScope::TypeText(CWnd& target, const std::wstring& text) {
  TestStep step;
  for (QChar c : Q(text)) {
    // Looked up anew for each character, because the one before may have moved the focus or
    // destroyed the widget.
    QWidget* q = TargetWidget(target);
    if (!q) return;
    TypeCharacterAsWindowSystem(q, wchar_t(c.unicode()));
  }
}
void UiTestScope::SendMouseMove(CWnd& target) { SendMouseMoveTo(target, 5, 5); }
void UiTestScope::SendMouseMoveTo(CWnd& target, int x, int y) {
  TestStep step;
  if (QWidget* q = target.GetImpl()->widget) {
    // The recorded cursor moves before the event is sent, so a handler that asks for the cursor
    // position gets the same point as the event.
    if (auto* scope = Current()) scope->MoveCursorTo(target, x, y);
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), q->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(q, &move);
  }
}
// x and y are relative to the window and stored as screen coordinates. Without a widget there is
// nothing to map from, and they are stored as given.
void UiTestScope::MoveCursorTo(CWnd& wnd, int x, int y) {
  QWidget* q = wnd.GetImpl()->widget;
  QPoint g = q ? q->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  cursorX_ = g.x();
  cursorY_ = g.y();
  cursorSet_ = true;
}
// Sends a left press with no release, directly to the window's own widget, and leaves the recorded
// cursor where it was.
void UiTestScope::SendMousePress(CWnd& target, int x, int y) {
  TestStep step;
  if (QWidget* q = target.GetImpl()->widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), q->mapToGlobal(QPointF(x, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(q, &press);
  }
}
void UiTestScope::SendButtonPress(CWnd& target, int itemId, int x, int y, unsigned button) {
  TestStep step;
  QWidget* q = itemId ? target.GetImpl()->Item(itemId) : target.GetImpl()->widget.data();
  if (!q) return;
  // a scroll area takes its mouse input in its viewport
  if (auto* area = qobject_cast<QAbstractScrollArea*>(q)) q = area->viewport();
  // The position is mapped from the final receiver, which may be a viewport inside the item;
  // MoveCursorTo would map it from the window instead.
  if (auto* scope = Current()) {
    QPoint g = q->mapToGlobal(QPoint(x, y));
    scope->cursorX_ = g.x();
    scope->cursorY_ = g.y();
    scope->cursorSet_ = true;
  }
  const Qt::MouseButton b = button & MK_RBUTTON   ? Qt::RightButton
                            : button & MK_MBUTTON ? Qt::MiddleButton
                                                  : Qt::LeftButton;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), q->mapToGlobal(QPointF(x, y)), b, b,
                    Qt::NoModifier);
  QApplication::sendEvent(q, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), q->mapToGlobal(QPointF(x, y)), b,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(q, &release);
}
void UiTestScope::SendDoubleClick(CWnd& target, int x, int y, unsigned mk) {
  TestStep step;
  QWidget* q = target.GetImpl()->widget;
  if (!q) return;
  // Places the children now, as a pending layout would make childAt find the wrong one or none.
  if (q->layout()) q->layout()->activate();
  Qt::KeyboardModifiers mods;
  if (mk & MK_CONTROL) mods |= Qt::ControlModifier;
  if (mk & MK_SHIFT) mods |= Qt::ShiftModifier;
  Qt::MouseButtons buttons;
  if (mk & MK_RBUTTON) buttons |= Qt::RightButton;
  if (mk & MK_MBUTTON) buttons |= Qt::MiddleButton;
  QWidget* child = q->childAt(x, y);
  QWidget* receiver = child ? child : q;
  QPointF local = receiver->mapFrom(q, QPointF(x, y));
  // The double click is always of the left button; the mk flags add further held buttons and the
  // Ctrl and Shift keys. The event goes to the child under the point, in that child's coordinates.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, local, receiver->mapToGlobal(local), Qt::LeftButton,
                  buttons | Qt::LeftButton, mods);
  QApplication::sendEvent(receiver, &dbl);
}

// Gives the days since 30 December 1899 with the time as a fraction: "2024-03-01 12:00" becomes
// 45352.5. days is written on success alone.
bool ParseLocaleDateTime(const std::wstring& text, double& days) {
  // Hand-read, as this runs once per cell of a sorted column: a date of three numbers
  // separated by "/", "-" or ".", the year first or last (then the locale's order of day and
  // month), and an optional time "H:mm[:ss]" with "AM"/"PM", after a blank or "T".
  size_t i = 0, n = text.size();
  auto blanks = [&] {
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
  };
  // Reads at most nine digits, so the value cannot overflow an int. The digit count is returned
  // too, as it later tells a year from a day or month.
  auto number = [&](int& v, int& digits) {
    v = 0;
    digits = 0;
    while (i < n && text[i] >= L'0' && text[i] <= L'9' && digits < 9)
      v = v * 10 + (text[i++] - L'0'), ++digits;
    return digits > 0;
  };
  blanks();
  int f[3], d[3];
  wchar_t sep = 0;
  for (int k = 0; k < 3; ++k) {
    if (!number(f[k], d[k])) return false;
    if (k < 2) {
      if (i >= n || (text[i] != L'/' && text[i] != L'-' && text[i] != L'.')) return false;
      // The second separator must repeat the first: "1/2/2024" is read, "1/2-2024" is refused.
      if (k == 0)
        sep = text[i];
      else if (text[i] != sep)
        return false;
      ++i;
    }
  }
  int year, month, day;
  if (d[0] == 4) {
    year = f[0], month = f[1], day = f[2];
  } else if (d[2] == 4 || d[2] == 2) {
    // Two-digit years run from 1950 to 2049: 49 gives 2049, while 50 gives 2000 + 50 - 100 = 1950.
    year = d[2] == 2 ? 2000 + f[2] - (f[2] >= 50 ? 100 : 0) : f[2];
    bool dayFirst = SystemDateOrder() == '1';
    month = dayFirst ? f[1] : f[0];
    day = dayFirst ? f[0] : f[1];
  } else {
    return false;
  }
  // QDate knows the length of each month, so 30 February is refused here.
  QDate date(year, month, day);
  if (!date.isValid()) return false;
  int hour = 0, minute = 0, second = 0;
  if (i < n && (text[i] == L'T' || text[i] == L' ')) {
    ++i;
    blanks();
    int dg;
    // Blanks after a date without a time end here, and the time stays midnight.
    if (i < n) {
      if (!number(hour, dg) || i >= n || text[i] != L':') return false;
      ++i;
      if (!number(minute, dg) || dg != 2) return false;
      if (i < n && text[i] == L':') {
        ++i;
        if (!number(second, dg) || dg != 2) return false;
      }
      blanks();
      if (i < n) {
        std::wstring ap = text.substr(i, 2);
        for (auto& ch : ap) ch = wchar_t(std::towupper(ch));
        if (ap == L"AM" || ap == L"PM") {
          if (hour < 1 || hour > 12) return false;
          // On the 12-hour clock 12 comes first: 12:05 AM is 0:05, 12:05 PM stays 12:05 and 1:30
          // PM becomes 13:30.
          if (ap == L"AM" && hour == 12) hour = 0;
          if (ap == L"PM" && hour != 12) hour += 12;
          i += 2;
        }
      }
    }
  }
  blanks();
  // Anything left over refuses the whole text, so a cell that merely begins with a date is not
  // taken for one.
  if (i != n || hour > 23 || minute > 59 || second > 59) return false;
  static const QDate epoch(1899, 12, 30);
  days = double(epoch.daysTo(date)) + (hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}
