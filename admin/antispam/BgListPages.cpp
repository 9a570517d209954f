/*
 * Runs the four pages that pair a bad list with a good one. One class does the work, and each page
 * view only hands it a BgListPageKind with its ids, XML element names, file names and checks. The
 * entries live in the models of m_bad and m_good: a reply replaces them, Add and Import put
 * checked and normalised entries in, and MakeBlock writes them out. The list controls only mirror
 * the models, so a change to a model must be followed by Show.
 */
#include "admin/antispam/BgListPages.h"

#include <algorithm>

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListRules.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/ImportText.h"
#include "platform/ui/Ui.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

StringListOptions ListOptions() {
  StringListOptions o;
  o.sorted = true;
  o.exactDuplicates = false;
  o.normalise = false;  // the page normalises: "<" and ">" go too, only A to Z are lowered
  return o;
}

// Hands the delete and export buttons to the list helper. Add and Import are hooked by the page
// itself, because both must run the checks of its kind first.
StringListControls Side(const BgListPageKind& k, bool good) {
  StringListControls c;
  c.entry = good ? k.goodInput : k.badInput;
  c.list = good ? k.goodList : k.badList;
  c.remove = good ? kCtlBgDeleteGood : kCtlBgDeleteBad;
  c.exportButton = good ? kCtlBgExportGood : kCtlBgExportBad;
  c.fileName = good ? k.goodFile : k.badFile;
  c.filterString = kStrBgListFilter;
  return c;
}

// Cuts from the end first; for a text of blanks only, e reaches 0, the second loop does not run
// and the result is empty. Blanks inside the text stay.
std::wstring Trimmed(const std::wstring& s) {
  auto blank = [](wchar_t c) { return std::iswspace(wint_t(c)) != 0; };
  size_t b = 0, e = s.size();
  while (e > b && blank(s[e - 1])) --e;
  while (b < e && blank(s[b])) ++b;
  return s.substr(b, e - b);
}

size_t Longest(const std::vector<std::wstring>& v) {
  size_t n = 0;
  for (const auto& s : v) n = std::max(n, s.size());
  return n;
}

}  // namespace

// The kind must outlive the page. PageKind meets this by returning a function-local static, which
// lasts until the program ends.
CBgListPage::CBgListPage(const BgListPageKind& kind)
    : CSettingsPage(kind.form),
      m_kind(kind),
      m_bad(Side(kind, false), ListOptions()),
      m_good(Side(kind, true), ListOptions()) {}

bool CBgListPage::OnInitDialog() {
  m_bad.Attach(this, [this] { Modified(); });
  m_good.Attach(this, [this] { Modified(); });
  OnCommand(kCtlBgAddBad, [this] { OnAddBad(); });
  OnCommand(kCtlBgAddGood, [this] { OnAddGood(); });
  OnCommand(kCtlBgImportBad, [this] { OnImportBad(); });
  OnCommand(kCtlBgImportGood, [this] { OnImportGood(); });
  SetItemLimitText(m_kind.badInput, 128);
  SetItemLimitText(m_kind.goodInput, 128);
  // Enter in an input field adds nothing (a focused button takes it itself)
  SetKeySwallow([this](unsigned vk) { return SwallowsKey(GetFocusItem(), vk); });
  m_bad.Show();
  m_good.Show();
  return true;
}

// Add and import pass in their own check, as a page may be stricter with one than with the other.
// BgListPageKind::None ends in the default branch and lets any text through.
bool CBgListPage::Passes(BgListPageKind::Check check, const std::wstring& text) const {
  switch (check) {
    case BgListPageKind::IpList: return IsValidIpList(text, false);
    case BgListPageKind::DomainList: return IsValidDomainList(text);
    default: return true;
  }
}

void CBgListPage::LoadFromReply(CXmlDB& doc) {
  // Widths start again from zero, since Widen can only raise them; otherwise one long entry would
  // keep a list wide after it is gone.
  m_extent[0] = m_extent[1] = 0;
  std::vector<std::wstring> bad, good;
  const bool block = FindAntispamBlock(doc, "option", true);
  if (block) {
    ReadBgList(doc, m_kind.badElement, nullptr, bad);
    ReadBgList(doc, m_kind.goodElement, m_kind.legacyGood, good);
  }
  // The lengths are taken here because the vectors are moved into the models below and must not be
  // read for their old content afterwards.
  Widen(false, Longest(bad));
  Widen(true, Longest(good));
  m_bad.Model().Assign(std::move(bad));
  // Defaults stand in only if the reply had the block but no good entries. Without the block both
  // lists end up empty.
  if (block && good.empty() && m_kind.goodDefaults) {
    // shown, not a change: they go with the next Apply
    good = SplitBgList(*m_kind.goodDefaults);
  }
  m_good.Model().Assign(std::move(good));
  m_bad.Show();
  m_good.Show();
}

// Reads the models, so text still standing in an input field is not sent until it is added.
std::wstring CBgListPage::MakeBlock() {
  return BgListLine(m_kind.badElement, m_bad.Model().Items()) +
         BgListLine(m_kind.goodElement, m_good.Model().Items());
}

// The flag doubles as the index: false is 0, the bad side, and true is 1, the good side.
void CBgListPage::Widen(bool good, size_t longest) {
  if (longest > kBgWidenAfter)
    m_extent[good] = std::max(m_extent[good], int(longest) * kBgCharWidthA);
}

void CBgListPage::Add(bool good) {
  const int input = good ? m_kind.goodInput : m_kind.badInput;
  std::wstring text = Trimmed(GetDlgItemText(input));
  if (good && m_kind.cleanGoodText) {
    std::wstring clean;
    for (wchar_t c : text)
      if (c != L'<' && c != L'>' && c != L'\t') clean += c;
    text = clean;
  }
  // Tested after the cleaning, so an input of just "<>" also ends here, without a message.
  if (text.empty()) return;
  if (!Passes(m_kind.addCheck, text)) {
    ShowMessage(LoadStringRes(kStrBgFormatInvalid), MessageIcon::Warning);
    // Leaves before the field is cleared, so the user can correct the rejected text.
    return;
  }
  StringListModel& list = List(good);
  size_t longest = 0;
  for (const auto& part : SplitBgList(text)) {
    std::wstring e = NormaliseBgEntry(part);
    if (e.empty()) continue;
    if (good && m_kind.freeMailQuestion && IsFreeMailEntry(e)) {
      const auto& items = list.Items();
      // a listed one is a duplicate: no question
      if (std::any_of(items.begin(), items.end(),
                      [&](const std::wstring& s) { return SameBgEntry(s, e); }))
        continue;
      std::wstring q = LoadStringRes(kStrFreeMailQuestion);
      if (size_t at = q.find(L"%s"); at != std::wstring::npos) q.replace(at, 2, e);
      // A refusal ends the whole loop, not just this entry. If the second of three entries is a
      // free mail domain and the answer is no, the first stays added and the third is not tried.
      if (ShowMessage(q, MessageIcon::Information, kMsgYesNo) != kIdYes) break;
    }
    // Only entries the model accepted count towards the width.
    if (list.AddEntry(e)) longest = std::max(longest, e.size());
  }
  (good ? m_good : m_bad).Show();
  SetDlgItemText(input, L"");
  SetItemFocus(input);
  Widen(good, longest);
  Modified();
}

void CBgListPage::ImportLines(bool good, const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> entries;
  for (const auto& line : lines) {
    // A line is judged as a whole: if it fails, all entries on it are skipped without a message,
    // and the next line is still tried. Unlike Add, import does not ask about free mail domains.
    if (line.empty() || !Passes(m_kind.importCheck, line)) continue;
    for (const auto& part : SplitBgList(line)) {
      std::wstring e = NormaliseBgEntry(part);
      if (!e.empty()) entries.push_back(std::move(e));
    }
  }
  if (List(good).Import(std::move(entries)) > 0) (good ? m_good : m_bad).Show();
}

void CBgListPage::Import(bool good) {
  auto path = AskOpenFileName(L"", LoadStringRes(kStrBgListFilter));
  // Cancelling the file dialog changes nothing, so Modified is not called.
  if (!path) return;
  std::vector<std::wstring> lines;
  if (ImportListFile(*path, lines)) ImportLines(good, lines);
  // modified whether or not the file could be read or anything was added
  Modified();
}

// ---- the four pages ------------------------------------------------------------------------

const BgListPageKind& CBgListPage1View::PageKind() {
  // The values are matched to the members by position, and neighbouring ids or flags of the same
  // type can be swapped without a compiler error.
  static const BgListPageKind k{kFormBgPage1,    kCtlBg1BadInput,  kCtlBg1BadList,
                                kCtlBg1GoodInput, kCtlBg1GoodList, "badmailfrom",
                                "goodmailfrom",  nullptr,          L"badmailfrom.txt",
                                L"goodmailfrom.txt", BgListPageKind::None, BgListPageKind::None,
                                true,            false,            nullptr};
  return k;
}
const BgListPageKind& CBgListPage2View::PageKind() {
  static const BgListPageKind k{kFormBgPage2,   kCtlBg2BadInput,  kCtlBg2BadList,
                                kCtlBg2GoodInput, kCtlBg2GoodList, "badrcptto",
                                "goodrcptto",   nullptr,          L"badrcptto.txt",
                                L"goodrcptto.txt", BgListPageKind::None, BgListPageKind::None,
                                false,          false,            nullptr};
  return k;
}
const BgListPageKind& CBgListPage3View::PageKind() {
  // The kind keeps a pointer to the default list, so DefaultGoodHostList must return a reference
  // to an object that lasts. The static is built on the first call, not at program start.
  static const BgListPageKind k{kFormBgPage3,       kCtlBg3BadInput,      kCtlBg3BadList,
                                kCtlBg3GoodInput,   kCtlBg3GoodList,      "badhost",
                                "goodhost",         "nofilterclient",     L"badhost.txt",
                                L"goodhost.txt",    BgListPageKind::IpList, BgListPageKind::IpList,
                                false,              true,                 &DefaultGoodHostList()};
  return k;
}
const BgListPageKind& CBgListPage4View::PageKind() {
  // One of the two checks is None and the other DomainList, so typed and imported entries do not
  // follow the same rule on this page.
  static const BgListPageKind k{kFormBgPage4,     kCtlBg4BadInput,  kCtlBg4BadList,
                                kCtlBg4GoodInput, kCtlBg4GoodList,  "badehlo",
                                "goodptr",        "goodehlo",       L"badehlo.txt",
                                L"goodptr.txt",   BgListPageKind::None, BgListPageKind::DomainList,
                                false,            false,            &DefaultGoodPtrList()};
  return k;
}

CBgListPage1View::CBgListPage1View() : CBgListPage(PageKind()) {}
CBgListPage2View::CBgListPage2View() : CBgListPage(PageKind()) {}
CBgListPage3View::CBgListPage3View() : CBgListPage(PageKind()) {}
CBgListPage4View::CBgListPage4View() : CBgListPage(PageKind()) {}
