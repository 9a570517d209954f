#pragma once
// The four list pages of the bad and good list view: one design, a bad list on the left and a
// good list on the right, each with an input field, Add, Delete, Import and Export. A page's
// lists live in its list editors; the view hands it the settings reply and takes its block.
#include <string>
#include <vector>

#include "admin/shell/SettingsListEditor.h"
#include "admin/shell/SettingsPage.h"
#include "shared/markup/XmlDB.h"

// What tells one list page from another.
struct BgListPageKind {
  int form;
  int badInput, badList, goodInput, goodList;
  const char* badElement;
  const char* goodElement;
  const char* legacyGood;  // read when the good element is absent; null: none
  const wchar_t* badFile;
  const wchar_t* goodFile;
  enum Check { None, IpList, DomainList };
  Check addCheck;     // on the whole text of Add, both sides
  Check importCheck;  // on each imported line
  bool freeMailQuestion;  // the good side asks before adding a free-mail domain
  bool cleanGoodText;     // the good side removes "<", ">" and tabs before the check
  const std::wstring* goodDefaults;  // shown when the good list is read empty; null: none
};

// Characters beyond which a list is widened for its longest entry, and the width of "a" in
// the lists' font (8-point Tahoma) in pixels.
inline constexpr size_t kBgWidenAfter = 50;
inline constexpr int kBgCharWidthA = 6;

class CBgListPage : public CSettingsPage {
 public:
  explicit CBgListPage(const BgListPageKind& kind);

  void LoadFromXml(CXmlDB& doc) override { LoadFromReply(doc); }
  bool BuildXml(std::wstring& out) override {
    out += MakeBlock();
    return true;
  }
  // Both lists from the reply's "option" block (entries as received).
  void LoadFromReply(CXmlDB& doc);
  // "<bad>" entries "</bad>\r\n" "<good>" entries "</good>\r\n".
  std::wstring MakeBlock();

  void OnAddBad() { Add(false); }
  void OnAddGood() { Add(true); }
  void OnDeleteBad() { m_bad.OnDelete(); }
  void OnDeleteGood() { m_good.OnDelete(); }
  void OnImportBad() { Import(false); }
  void OnImportGood() { Import(true); }
  void OnExportBad() { m_bad.OnExport(); }
  void OnExportGood() { m_good.OnExport(); }
  // The lines of an import file into a list (what Import does once the file is read).
  void ImportLines(bool good, const std::vector<std::wstring>& lines);

  const BgListPageKind& Kind() const { return m_kind; }
  StringListModel& List(bool good) { return (good ? m_good : m_bad).Model(); }
  // The list's horizontal scroll range in pixels (0: not widened).
  int HorizontalExtent(bool good) const { return m_extent[good]; }

 protected:
  bool OnInitDialog() override;

 private:
  void Add(bool good);
  void Import(bool good);
  void Widen(bool good, size_t longest);
  bool Passes(BgListPageKind::Check check, const std::wstring& text) const;

  const BgListPageKind& m_kind;
  CStringListEditor m_bad, m_good;
  int m_extent[2] = {0, 0};
};

// "Mail From Filter", "Rcpt To Filter", "IP Filter" and "HELO/PTR Filter".
class CBgListPage1View : public CBgListPage {
 public:
  CBgListPage1View();
  static const BgListPageKind& PageKind();
};
class CBgListPage2View : public CBgListPage {
 public:
  CBgListPage2View();
  static const BgListPageKind& PageKind();
};
class CBgListPage3View : public CBgListPage {
 public:
  CBgListPage3View();
  static const BgListPageKind& PageKind();
};
class CBgListPage4View : public CBgListPage {
 public:
  CBgListPage4View();
  static const BgListPageKind& PageKind();
};
