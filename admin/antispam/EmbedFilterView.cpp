#include "admin/antispam/EmbedFilterView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "admin/antispam/QuarantineData.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/SettingsPage.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ImportText.h"
#include "admin/shell/SettingsText.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"

namespace {
using M = EmbedFilterSettings;
constexpr int kOpClearCache = 12, kOpTestOcr = 18;

SettingsFormConfig<M> Config() {
  SettingsFormConfig<M> c;
  c.block = "embedfilter";
  c.rows = {{Setting::Switch("enable", &M::enable, kCtlEmbedEnable)},
            {Setting::Switch("external", &M::external, kCtlEmbedExternal)},
            {Setting::Text("maxsize", &M::maxSize, kCtlEmbedMaxSize, 6)}};
  auto on = [](const M& m) { return m.enable != 0; };
  for (int id : {kCtlEmbedExternal, kCtlEmbedMaxSize, kCtlEmbedEntry, kCtlEmbedList, kCtlEmbedAdd,
                 kCtlEmbedDelete, kCtlEmbedImport, kCtlEmbedExport, kCtlEmbedTestOcr,
                 kCtlEmbedClearCache})
    c.enables.emplace_back(id, on);
  return c;
}

StringListOptions KeywordOptions() {
  StringListOptions o;
  o.sorted = true;            // without regard to case
  o.exactDuplicates = true;   // Add refuses only an exact double
  o.separator = L'\0';        // a typed text is one keyword
  return o;
}

StringListControls KeywordControls() {
  StringListControls c;
  c.entry = kCtlEmbedEntry;
  c.list = kCtlEmbedList;
  c.add = kCtlEmbedAdd;
  c.remove = kCtlEmbedDelete;
  c.exportButton = kCtlEmbedExport;  // Import has its own duplicate rule
  c.fileName = L"embedfilter.txt";
  c.filterString = kStrTextFilter;
  return c;
}

std::wstring Joined(const std::vector<std::wstring>& items) {
  std::wstring s;
  for (const auto& i : items) {
    if (!s.empty()) s += L';';
    s += i;
  }
  return s;
}

std::wstring Trimmed(const std::wstring& s) {
  const size_t b = s.find_first_not_of(L" \t\r\n");
  if (b == std::wstring::npos) return {};
  return s.substr(b, s.find_last_not_of(L" \t\r\n") - b + 1);
}

}  // namespace

std::uint64_t CEmbedFilterView::MaxTestImageBytes() {
  if (const char* v = std::getenv("VELMORA_OCR_MAX_IMAGE_BYTES"))
    if (*v) return std::strtoull(v, nullptr, 10);
  return std::uint64_t(32) << 20;
}

std::string PrivateRunFolder() {
  static std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-admin-XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string();
    ::chmod(pattern.c_str(), 0700);
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return pattern;
  }();
  return folder;
}

CEmbedFilterView::CEmbedFilterView()
    : CSettingsFormView(kFormEmbedFilter, Config()), m_editor(KeywordControls(), KeywordOptions()) {}

void CEmbedFilterView::OnViewCreated() {
  m_editor.Attach(this, [this] { Modified(); });
  OnCommand(kCtlEmbedImport, [this] { OnImportKeywords(); });
  OnCommand(kCtlEmbedTestOcr, [this] { OnTestOcr(); });
  OnCommand(kCtlEmbedClearCache, [this] { OnClearCache(); });
  SetKeySwallow([this](unsigned key) { return SwallowsKey(GetFocusItem(), key); });
}

void CEmbedFilterView::OnOtherChild(const std::string& tag, const std::string& data) {
  if (tag == "filterword") Model().keywords = DecodeKeywordText(data);
}

void CEmbedFilterView::OnShown() {
  // the list shows the keyword text of the last read or write, split as it stands
  std::vector<std::wstring> parts;
  const std::wstring& k = Model().keywords;
  size_t from = 0;
  while (from <= k.size()) {
    size_t to = k.find(L';', from);
    if (to == std::wstring::npos) to = k.size();
    if (to > from) parts.push_back(k.substr(from, to - from));
    from = to + 1;
  }
  m_editor.Model().Assign(std::move(parts));
  m_editor.Show();
}

// Only a write takes the list into the keyword text; a read leaves it as last read or written.
std::wstring CEmbedFilterView::InsertKept(const std::wstring& block) {
  Model().keywords = Joined(m_editor.Model().Items());
  const std::wstring line =
      L"<filterword>" + Utf8ToWide(EncodeKeywordText(Model().keywords)) + L"</filterword>\r\n";
  const size_t end = block.rfind(L"</embedfilter>");
  if (end == std::wstring::npos) return block + line;
  return block.substr(0, end) + line + block.substr(end);
}

void CEmbedFilterView::OnImportKeywords() {
  std::optional<std::wstring> path = AskOpenFileName(L"", LoadStringRes(kStrTextFilter));
  if (!path) return;
  std::vector<std::wstring> lines;
  if (ImportListFile(*path, lines)) {
    StringListModel& m = m_editor.Model();
    for (const auto& line : lines) {
      size_t from = 0;
      while (from <= line.size()) {
        size_t to = line.find(L';', from);
        if (to == std::wstring::npos) to = line.size();
        const std::wstring part = Trimmed(line.substr(from, to - from));
        from = to + 1;
        if (part.empty()) continue;
        bool listed = false;
        for (const auto& e : m.Items())
          if (EqualsNoCaseAZ(e, part)) {
            listed = true;
            break;
          }
        if (!listed) m.AddEntry(part);
      }
    }
    m_editor.Show();
  }
  // modified after every import, whatever it added
  Modified();
}

void CEmbedFilterView::OnTestOcr() {
  std::optional<std::wstring> path = AskOpenFileName(
      L"", L"Images Files (*.jpg;*.jpe;*.jpeg;*.gif;*.png)|*.jpg;*.jpe;*.jpeg;*.gif;*.png||");
  if (!path) return;
  // the path as the dialog gave it: no code-page conversion
  const std::string file = WideToUtf8(*path);
  const std::string type = OcrImageType(file);
  if (type.empty()) return;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return;
  struct stat st {};
  std::string bytes;
  bool ok = ::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) &&
            std::uint64_t(st.st_size) <= MaxTestImageBytes() && st.st_size > 0;
  if (ok) {
    bytes.resize(size_t(st.st_size));
    ok = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  }
  std::fclose(in);
  if (!ok) return;
  const std::string b64 = Base64Encode(bytes, false);
  bytes.clear();
  if (b64.empty()) return;
  std::wstring request = ::MakeCommand(kAntispamModule, kOpTestOcr);
  request += L"<type>" + Utf8ToWide(type) + L"</type>\r\n<image>";
  request.append(b64.begin(), b64.end());
  request += L"</image>\r\n";
  const std::string reply = SendRequest(request, nullptr, kDefaultReceiveTimeout);
  CXmlDB doc;
  doc.SetDoc(reply);
  if (!doc.FindElem("protocol")) return;
  if (doc.FindChildElem("result") && doc.GetChildData() != "success") {
    ShowResultMessage(doc.GetChildData());
    return;
  }
  doc.ResetChildPos();
  if (!doc.FindChildElem("content")) {
    ErrorBox(kStrNoResponse);
    return;
  }
  const std::string text = doc.GetChildData();
  const std::string folder = PrivateRunFolder();
  const std::string target = folder + "/image2text.txt";
  if (folder.empty() || !WriteFileReplacing(target, text, FileAccess::Private)) {
    ErrorBox(kStrOperationFailed);
    return;
  }
  ShellOpen(Utf8ToWide(target));
}

void CEmbedFilterView::OnClearCache() {
  std::string result;
  const bool ok = CheckRequestReply(SendAntispamRequest(kOpClearCache), result) == ReplyState::Success;
  if (ok)
    InfoBox(kStrCacheCleared);
  else
    WarningBox(kStrCacheFailed);
}
