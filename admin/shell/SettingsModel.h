#pragma once
// The settings-page model: a page's model struct is its record, and each row of its table
// ties a control (the page-model control side, PageModel.h) to a member and also names the
// member's element and how the element is read and written. LoadBlock walks the block's
// children in document order; BuildBlock writes the block in the rows' fixed order, every
// line ended by CR LF. Hooks take what a row cannot say.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/shell/PageModel.h"
#include "admin/shell/SettingsText.h"
#include "shared/markup/XmlDB.h"

enum class SettingKind {
  Switch,          // "1" or "0"; read by the row's switch rule
  Text,            // escaped text
  Digits,          // digits as typed, escaped
  Number,          // a clamped number
  Choice,          // a fixed list: the wire text of each index
  ReplyChoice,     // an entry of a list the reply gives; an unknown value is kept
  Size,            // a size in the element's unit (the control shows it with a unit)
  Time,            // seconds with a minimum
  MinutesSeconds,  // minutes shown, seconds sent; 0 stands for a default
  Secret,          // "{aes}" and/or "{BASE64}" value keyed by a named field of the model
  List,            // entries joined by a separator
};
enum class SwitchRule { NonZero, ExactlyOne, TextOne };

// One unit of a time box: its text, how many seconds it stands for, and how many digits may
// be typed while it is chosen. Units run from the largest to the smallest.
struct TimeUnit {
  int stringId;
  std::uint64_t seconds;
  int typingLimit;
};
// The number and unit a stored count of seconds shows: the largest unit that divides it.
void SplitTime(std::uint64_t seconds, const std::vector<TimeUnit>& units, std::wstring& text,
               int& unit);
enum class SecretForm { AesOfBase64, AesOnly, Base64Only };

template <class M>
struct SettingRow {
  SettingKind kind = SettingKind::Text;
  std::string element;             // empty: a model member without an element
  std::vector<std::string> older;  // names of older servers read into the same member
  PageField<M> field;              // control side; control 0 for a member without one
  bool noWrite = false;            // read only (an element of older servers)
  // Switch
  SwitchRule rule = SwitchRule::NonZero;
  bool inverted = false;  // the element says the opposite of the member
  // Number, Time: below lo -> loValue, above hi -> hi; MinutesSeconds: 0 -> zeroDefault
  std::uint64_t lo = 0, loValue = 0, hi = ~std::uint64_t(0), zeroDefault = 0;
  // Choice: the wire text of each index; noCase compares without regard to case; an unknown
  // value selects `unknown` (or keeps the index when it is -1); match replaces the rule.
  std::vector<std::string> wire;
  bool noCase = false;
  int unknown = -1;
  std::function<int(const std::string& value, int current)> match;
  // Secret: its form and the member whose text keys the "{aes}" step
  SecretForm form = SecretForm::AesOfBase64;
  std::wstring M::*key = nullptr;
  // Time: the units of its box and the unit list (member: seconds)
  const std::vector<TimeUnit>* timeUnits = nullptr;
  int timeControl = 0, timeUnitControl = 0;
  // ReplyChoice: the entries the reply offers (their ids, and the texts the list shows) and
  // the drop-down list that shows them
  std::vector<std::wstring> M::*entries = nullptr;
  std::vector<std::wstring> M::*entryTexts = nullptr;
  int choiceControl = 0;
  // List
  std::vector<std::wstring> M::*list = nullptr;
  wchar_t separator = L';';
  // Read-back: a number box without a digit is refused unless this is set (the row gives an
  // empty box its own value)
  bool emptyOk = false;
};

template <class M>
struct SettingBlock {
  std::string name;               // "report"
  std::vector<std::string> path;  // the parents under "protocol": {"advanced"}
  std::vector<SettingRow<M>> rows;
  bool readOnly = false;                                   // an older form: read, never written
  std::function<void(M&)> beforeChildren;                  // the block was found
  std::function<void(CXmlDB&, M&, bool found)> afterRead;  // older forms, defaults
};

// What LoadBlock keeps for BuildBlock: stored secrets that did not decipher, by element.
struct SettingsKept {
  std::map<std::string, std::string> secrets;
};

// Positions the document on an element: "protocol", then path, then name. True when found;
// the element is then the current one (its children reachable with FindChildElem).
bool FindSettingsElement(CXmlDB& doc, const std::vector<std::string>& path,
                         const std::string& name);

// Secrets. Decode: false (text empty) when the stored value does not decipher under the key.
bool DecodeSecret(SecretForm form, const std::string& keyUtf8, const std::string& stored,
                  std::wstring& text);
// Encode: false when a non-empty text gives no "{aes}" value.
bool EncodeSecret(SecretForm form, const std::string& keyUtf8, const std::wstring& text,
                  std::string& wire);

// A switch element's text read by its rule.
bool ReadSwitch(SwitchRule rule, const std::string& text);
// An element line: "<name>" text "</name>\r\n"; the text as given.
std::wstring SettingLine(const std::string& name, const std::wstring& text);

// Moves a model by its block.
template <class M>
class SettingsTable {
 public:
  using Row = SettingRow<M>;
  using Block = SettingBlock<M>;

  static bool Load(CXmlDB& doc, const Block& b, M& m, SettingsKept& kept) {
    bool found = FindSettingsElement(doc, b.path, b.name);
    if (found) {
      if (b.beforeChildren) b.beforeChildren(m);
      doc.ResetChildPos();
      while (doc.FindChildElem()) {
        std::string tag = doc.GetChildTagName();
        for (const auto& r : b.rows)
          if (Names(r, tag)) ReadRow(r, doc.GetChildData(), m, kept);
      }
    }
    if (b.afterRead) b.afterRead(doc, m, found);
    return found;
  }

  // False when a secret cannot be written (nothing of the block is to be sent then).
  static bool Build(const Block& b, const M& m, const SettingsKept& kept, std::wstring& out) {
    if (b.readOnly) return true;
    std::wstring s = L"<" + Wide(b.name) + L">\r\n";
    for (const auto& r : b.rows) {
      if (r.element.empty() || r.noWrite) continue;
      std::wstring v;
      if (!WriteRow(r, m, kept, v)) return false;
      s += SettingLine(r.element, v);
    }
    s += L"</" + Wide(b.name) + L">\r\n";
    out += s;
    return true;
  }

  static void ReadRow(const Row& r, const std::string& data, M& m, SettingsKept& kept);
  static bool WriteRow(const Row& r, const M& m, const SettingsKept& kept, std::wstring& v);

  static std::wstring& TextRef(const Row& r, M& m) {
    static std::wstring none;
    auto p = std::get_if<std::wstring M::*>(&r.field.member);
    return p ? m.**p : none;
  }
  static const std::wstring& TextOf(const Row& r, const M& m) {
    static const std::wstring none;
    auto p = std::get_if<std::wstring M::*>(&r.field.member);
    return p ? m.**p : none;
  }
  static std::uint64_t NumOf(const Row& r, const M& m) {
    if (auto p = std::get_if<std::uint32_t M::*>(&r.field.member)) return m.**p;
    if (auto p = std::get_if<std::uint64_t M::*>(&r.field.member)) return m.**p;
    return 0;
  }
  static void SetNum(const Row& r, M& m, std::uint64_t n) {
    if (auto p = std::get_if<std::uint32_t M::*>(&r.field.member))
      m.** p = std::uint32_t(n > 0xFFFFFFFFull ? 0xFFFFFFFFull : n);
    else if (auto p = std::get_if<std::uint64_t M::*>(&r.field.member))
      m.** p = n;
  }

 private:
  static bool Names(const Row& r, const std::string& tag) {
    if (r.element == tag && !r.element.empty()) return true;
    for (const auto& o : r.older)
      if (o == tag) return true;
    return false;
  }
  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

// Row builders, one line per row in a table.
namespace Setting {
template <class M>
SettingRow<M> Switch(const char* element, std::uint32_t M::*m, int control = 0,
                     SwitchRule rule = SwitchRule::NonZero) {
  SettingRow<M> r;
  r.kind = SettingKind::Switch;
  r.element = element;
  r.field = Field::Check(control, m);
  r.rule = rule;
  return r;
}
template <class M>
SettingRow<M> Text(const char* element, std::wstring M::*m, int control = 0, int limit = 0,
                   unsigned flags = 0) {
  SettingRow<M> r;
  r.kind = SettingKind::Text;
  r.element = element;
  r.field = Field::Text(control, m, limit, flags);
  return r;
}
template <class M>
SettingRow<M> Digits(const char* element, std::wstring M::*m, int control = 0, int limit = 0) {
  SettingRow<M> r = Text(element, m, control, limit);
  r.kind = SettingKind::Digits;
  return r;
}
template <class M, class N>
SettingRow<M> Number(const char* element, N M::*m, int control, int limit, std::uint64_t lo,
                     std::uint64_t loValue, std::uint64_t hi) {
  SettingRow<M> r;
  r.kind = SettingKind::Number;
  r.element = element;
  r.field = Field::Number(control, m, limit);
  r.lo = lo;
  r.loValue = loValue;
  r.hi = hi;
  return r;
}
template <class M>
SettingRow<M> Choice(const char* element, std::uint32_t M::*m, int control,
                     std::vector<std::wstring> items, std::vector<std::string> wire, int def,
                     int unknown) {
  SettingRow<M> r;
  r.kind = SettingKind::Choice;
  r.element = element;
  r.field = Field::Choice(control, m, std::move(items), def);
  r.wire = std::move(wire);
  r.unknown = unknown;
  return r;
}
// The stored id in m; entries (and optionally their texts) come from the reply. A stored id
// that is not among the entries selects nothing and is written back until one is picked.
template <class M>
SettingRow<M> ReplyChoice(const char* element, std::wstring M::*m, int control = 0,
                          std::vector<std::wstring> M::*entries = nullptr,
                          std::vector<std::wstring> M::*texts = nullptr) {
  SettingRow<M> r;
  r.kind = SettingKind::ReplyChoice;
  r.element = element;
  r.field = Field::Text(0, m, 0);
  r.choiceControl = control;
  r.entries = entries;
  r.entryTexts = texts;
  return r;
}
template <class M, class N>
SettingRow<M> Size(const char* element, N M::*m, int control, int unitControl,
                   const SizeUnits& units, std::wstring def, int defUnit) {
  SettingRow<M> r;
  r.kind = SettingKind::Size;
  r.element = element;
  r.field = Field::Size(control, m, unitControl, units, std::move(def), defUnit);
  return r;
}
// Seconds; shown (when given a box) as a number and a unit. Below the minimum counts as it.
template <class M, class N>
SettingRow<M> Time(const char* element, N M::*m, std::uint64_t minimum, int control = 0,
                   int unitControl = 0, const std::vector<TimeUnit>* units = nullptr) {
  SettingRow<M> r;
  r.kind = SettingKind::Time;
  r.element = element;
  r.field = Field::Number(0, m, 0);
  r.lo = minimum;
  r.loValue = minimum;
  r.timeControl = control;
  r.timeUnitControl = unitControl;
  r.timeUnits = units;
  return r;
}
template <class M>
SettingRow<M> MinutesSeconds(const char* element, std::uint32_t M::*m, int control, int limit,
                             std::uint64_t zeroDefault) {
  SettingRow<M> r;
  r.kind = SettingKind::MinutesSeconds;
  r.element = element;
  r.field = Field::Number(control, m, limit, std::to_wstring(zeroDefault));
  r.zeroDefault = zeroDefault;
  r.emptyOk = true;
  return r;
}
template <class M>
SettingRow<M> Secret(const char* element, std::wstring M::*m, SecretForm form,
                     std::wstring M::*key = nullptr, int control = 0) {
  SettingRow<M> r;
  r.kind = SettingKind::Secret;
  r.element = element;
  r.field = Field::Text(control, m, 0);
  r.form = form;
  r.key = key;
  return r;
}
template <class M>
SettingRow<M> List(const char* element, std::vector<std::wstring> M::*l, wchar_t sep = L';') {
  SettingRow<M> r;
  r.kind = SettingKind::List;
  r.element = element;
  r.list = l;
  r.separator = sep;
  return r;
}
}  // namespace Setting

// ---- row conversions -----------------------------------------------------------------------

std::wstring SettingsUtf8ToWide(const std::string& s);
std::string SettingsWideToUtf8(const std::wstring& s);
std::uint64_t SettingsParseNumber(const std::string& s);
std::wstring SettingsEscape(const std::wstring& s);
bool SettingsSameText(const std::string& a, const std::string& b, bool noCase);

template <class M>
void SettingsTable<M>::ReadRow(const Row& r, const std::string& data, M& m, SettingsKept& kept) {
  switch (r.kind) {
    case SettingKind::Switch: {
      bool on = ReadSwitch(r.rule, data);
      SetNum(r, m, (on != r.inverted) ? 1 : 0);
      break;
    }
    case SettingKind::Text:
    case SettingKind::Digits:
    case SettingKind::ReplyChoice: TextRef(r, m) = SettingsUtf8ToWide(data); break;
    case SettingKind::Number:
    case SettingKind::Time: {
      std::uint64_t n = SettingsParseNumber(data);
      if (n < r.lo)
        n = r.loValue;
      else if (n > r.hi)
        n = r.hi;
      SetNum(r, m, n);
      break;
    }
    case SettingKind::MinutesSeconds: {
      std::uint64_t n = SettingsParseNumber(data) / 60;
      SetNum(r, m, n == 0 ? r.zeroDefault : n);
      break;
    }
    case SettingKind::Size: SetNum(r, m, SettingsParseNumber(data)); break;
    case SettingKind::Choice: {
      int cur = int(NumOf(r, m));
      int idx = -1;
      if (r.match) {
        idx = r.match(data, cur);
      } else {
        for (size_t i = 0; i < r.wire.size() && idx < 0; ++i)
          if (SettingsSameText(r.wire[i], data, r.noCase)) idx = int(i);
        if (idx < 0) idx = r.unknown;
      }
      if (idx >= 0) SetNum(r, m, std::uint64_t(idx));
      break;
    }
    case SettingKind::Secret: {
      std::string keyText = r.key ? SettingsWideToUtf8(m.*(r.key)) : std::string();
      std::wstring text;
      kept.secrets.erase(r.element);
      if (!DecodeSecret(r.form, keyText, data, text)) kept.secrets[r.element] = data;
      TextRef(r, m) = text;
      break;
    }
    case SettingKind::List: {
      std::vector<std::wstring> parts;
      std::wstring all = SettingsUtf8ToWide(data);
      size_t start = 0;
      while (start <= all.size()) {
        size_t e = all.find(r.separator, start);
        if (e == std::wstring::npos) e = all.size();
        if (e > start) parts.push_back(all.substr(start, e - start));
        start = e + 1;
      }
      m.*(r.list) = std::move(parts);
      break;
    }
  }
}

template <class M>
bool SettingsTable<M>::WriteRow(const Row& r, const M& m, const SettingsKept& kept,
                                std::wstring& v) {
  switch (r.kind) {
    case SettingKind::Switch: v = ((NumOf(r, m) != 0) != r.inverted) ? L"1" : L"0"; break;
    case SettingKind::Text:
    case SettingKind::Digits:
    case SettingKind::ReplyChoice: v = SettingsEscape(TextOf(r, m)); break;
    case SettingKind::Number:
    case SettingKind::Time: {
      std::uint64_t n = NumOf(r, m);
      if (n < r.lo)
        n = r.loValue;
      else if (n > r.hi)
        n = r.hi;
      v = std::to_wstring(n);
      break;
    }
    case SettingKind::MinutesSeconds: {
      std::uint64_t n = NumOf(r, m);
      v = std::to_wstring((n == 0 ? r.zeroDefault : n) * 60);
      break;
    }
    case SettingKind::Size: v = std::to_wstring(NumOf(r, m)); break;
    case SettingKind::Choice: {
      size_t i = size_t(NumOf(r, m));
      if (i >= r.wire.size()) i = r.unknown >= 0 ? size_t(r.unknown) : 0;
      v = r.wire.empty() ? std::wstring() : SettingsEscape(SettingsUtf8ToWide(r.wire[i]));
      break;
    }
    case SettingKind::Secret: {
      const std::wstring& text = TextOf(r, m);
      auto k = kept.secrets.find(r.element);
      if (text.empty() && k != kept.secrets.end()) {
        v = SettingsEscape(SettingsUtf8ToWide(k->second));  // kept as it came
        break;
      }
      std::string keyText = r.key ? SettingsWideToUtf8(m.*(r.key)) : std::string();
      std::string wire;
      if (!EncodeSecret(r.form, keyText, text, wire)) return false;
      v = SettingsUtf8ToWide(wire);
      break;
    }
    case SettingKind::List: {
      v.clear();
      const auto& l = m.*(r.list);
      for (size_t i = 0; i < l.size(); ++i) {
        if (i) v += r.separator;
        v += SettingsEscape(l[i]);
      }
      break;
    }
  }
  return true;
}
