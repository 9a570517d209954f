#pragma once
// Property pages whose simple fields are a table: control, page member, record element and
// conversion, with per-field flags for the quirks that differ on purpose. The table drives
// the three moves of a page:
//   Fill   record  -> page values   (the view, before the sheet opens)
//   Read   values  -> record        (the view, after OK)
//   the data exchange between the values and the controls (when the page opens and when
//   it is left; leaving refuses text that is too long and numbers that do not fit).
// The values live apart from the widgets, so a page that was never opened hands back what it
// was given. Pages with real logic keep it in their own code beside the table.
//
// A record element that joins several values with "||" is read and written by an
// ElementTable of its parts; such a page keeps the parts in members of its own and moves them
// to and from its controls with MemberFields, over the same field kinds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/Sheet.h"

// One unit of a size field: its text, the shift that turns a typed number into the stored
// unit, and how many characters may be typed while it is chosen.
struct SizeUnit {
  int stringId;
  int shift;
  int typingLimit;
};
struct SizeUnits {
  std::vector<SizeUnit> units;
  int zeroUnit = 0;  // the unit shown for a stored 0
};

enum class PageFieldKind { Text, Number, Check, Choice, Radio, Size, Bit };

enum : unsigned {
  kFieldInverted = 0x1,    // a check box that reads "Disable": ticked stores 0; shown ticked
                           // when the stored value is not 1
  kFieldLower = 0x2,       // letters are turned to lower case
  kFieldCut = 0x4,         // read back cut to the limit instead of being refused
  kFieldClamp = 0x8,       // read back clamped (PageField::clamp)
  kFieldNoElement = 0x10,  // a page member without a record element
  kFieldPart = 0x20,       // a part of a "||"-joined element: a typed "||" is refused
  kFieldZeroTicks = 0x40,  // with kFieldInverted: shown ticked only when the stored value is 0
  kFieldOneTicks = 0x80    // a check box shown ticked only when the stored value is 1
};

template <class R>
struct PageField {
  // a text reached through an accessor: a sub-field or an array entry of R
  using TextAccess = std::wstring& (*)(R&);
  using Member = std::variant<std::monostate, std::wstring R::*, std::uint32_t R::*,
                              std::uint64_t R::*, int R::*, TextAccess>;
  int control = 0;
  PageFieldKind kind = PageFieldKind::Text;
  Member member;
  std::wstring defText;  // edits
  int defIndex = 0;      // checks, choices, radios, the unit of a size
  int limit = 0;         // characters the data exchange accepts (0: no limit)
  unsigned flags = 0;
  int unitControl = 0;               // Size: the unit drop-down list
  const SizeUnits* units = nullptr;  // Size
  std::uint32_t mask = 0;            // Bit: the bit of the member this box stands for
  std::vector<int> radios;           // Radio: the buttons, in value order (control is the first)
  std::vector<std::wstring> items;   // Choice: the texts of the list, by index
  struct {
    std::uint64_t lo = 0, loValue = 0, hi = 0;
  } clamp;  // below lo -> loValue, above hi -> hi
};

// Builders, so a table reads as one line per field.
namespace Field {
template <class R, class M>
PageField<R> Text(int id, M R::*m, int limit, unsigned flags = 0) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Text;
  f.member = m;
  f.limit = limit;
  f.flags = flags;
  return f;
}
template <class R>
PageField<R> Text(int id, std::wstring& (*access)(R&), int limit, unsigned flags = 0) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Text;
  f.member = access;
  f.limit = limit;
  f.flags = flags;
  return f;
}
template <class R, class M>
PageField<R> Number(int id, M R::*m, int limit, std::wstring def = L"0", unsigned flags = 0) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Number;
  f.member = m;
  f.defText = std::move(def);
  f.limit = limit;
  f.flags = flags;
  return f;
}
template <class R, class M>
PageField<R> Check(int id, M R::*m, unsigned flags = 0) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Check;
  f.member = m;
  f.flags = flags;
  return f;
}
template <class R>
PageField<R> Bit(int id, std::uint32_t R::*m, std::uint32_t mask) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Bit;
  f.member = m;
  f.mask = mask;
  return f;
}
template <class R, class M>
PageField<R> Choice(int id, M R::*m, std::vector<std::wstring> items = {}, int def = 0) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Choice;
  f.member = m;
  f.items = std::move(items);
  f.defIndex = def;
  return f;
}
template <class R, class M>
PageField<R> Radio(std::vector<int> ids, M R::*m, int def = 0) {
  PageField<R> f;
  f.control = ids.front();
  f.kind = PageFieldKind::Radio;
  f.member = m;
  f.radios = std::move(ids);
  f.defIndex = def;
  return f;
}
template <class R, class M>
PageField<R> Size(int id, M R::*m, int unitId, const SizeUnits& units, std::wstring def,
                  int defUnit) {
  PageField<R> f;
  f.control = id;
  f.kind = PageFieldKind::Size;
  f.member = m;
  f.unitControl = unitId;
  f.units = &units;
  f.defText = std::move(def);
  f.defIndex = defUnit;
  return f;
}
}  // namespace Field

// The page's own copy of its fields: edit texts and the indexes of boxes, lists and radio
// groups, by control id (a size's unit under the unit list's id).
struct PageValues {
  std::map<int, std::wstring> text;
  std::map<int, int> index;
};

// The typed number of an edit as an unsigned 64-bit value; false when it does not fit.
// Only digits are accepted by the edits; anything from the first other character on is
// ignored, and no digits read as 0.
bool ParseTypedNumber(const std::wstring& text, std::uint64_t& value);
// The stored value shown in the largest unit that divides it exactly; 0 in the zero unit.
void SplitSize(std::uint64_t value, const SizeUnits& units, std::wstring& text, int& unit);
// "Enter no more than %1 characters." with the limit; the page stays.
void RefuseTooLong(CWnd& page, int control, int limit);
// A number that does not fit its element; the page stays.
void RefuseTooLarge(CWnd& page, int control, std::uint64_t max);
// A "||" typed into a part of a "||"-joined element, which would split it; the page stays.
void RefuseSeparator(CWnd& page, int control);

// Moves a page's values by its table. Every function takes the table of its page.
template <class R>
class PageTable {
 public:
  using Fields = std::vector<PageField<R>>;

  static void Defaults(const Fields& fs, PageValues& v) {
    for (const auto& f : fs) {
      switch (f.kind) {
        case PageFieldKind::Text:
        case PageFieldKind::Number: v.text[f.control] = f.defText; break;
        case PageFieldKind::Size:
          v.text[f.control] = f.defText;
          v.index[f.unitControl] = f.defIndex;
          break;
        default: v.index[f.control] = f.defIndex;
      }
    }
  }

  static void Fill(const Fields& fs, const R& rec, PageValues& v) {
    for (const auto& f : fs) {
      if (f.flags & kFieldNoElement) continue;
      std::uint64_t n = Get(f, rec);
      switch (f.kind) {
        case PageFieldKind::Text:
          if (const std::wstring* t = TextIn(f, const_cast<R&>(rec)))
            v.text[f.control] = *t;
          else
            v.text[f.control] = std::to_wstring(n);
          break;
        case PageFieldKind::Number: v.text[f.control] = std::to_wstring(n); break;
        case PageFieldKind::Check:
          if (f.flags & kFieldInverted)
            v.index[f.control] = (f.flags & kFieldZeroTicks) ? n == 0 : n != 1;
          else
            v.index[f.control] = (f.flags & kFieldOneTicks) ? n == 1 : n != 0;
          break;
        case PageFieldKind::Bit: v.index[f.control] = (n & f.mask) != 0; break;
        case PageFieldKind::Choice:
        case PageFieldKind::Radio: v.index[f.control] = int(n); break;
        case PageFieldKind::Size:
          SplitSize(n, *f.units, v.text[f.control], v.index[f.unitControl]);
          break;
      }
    }
  }

  static void Read(const Fields& fs, const PageValues& v, R& rec) {
    for (const auto& f : fs) {
      if (f.flags & kFieldNoElement) continue;
      switch (f.kind) {
        case PageFieldKind::Text:
          if (std::wstring* member = TextIn(f, rec)) {
            std::wstring t = TextOf(v, f.control);
            if ((f.flags & kFieldCut) && f.limit > 0 && t.size() > size_t(f.limit))
              t.resize(f.limit);
            *member = t;
          }
          break;
        case PageFieldKind::Number: {
          std::uint64_t n = 0;
          ParseTypedNumber(TextOf(v, f.control), n);
          if (f.flags & kFieldClamp) {
            if (n < f.clamp.lo)
              n = f.clamp.loValue;
            else if (n > f.clamp.hi)
              n = f.clamp.hi;
          }
          Set(f, rec, std::min(n, MaxOf(f)));
          break;
        }
        case PageFieldKind::Check: {
          bool ticked = IndexOf(v, f.control) != 0;
          Set(f, rec, (f.flags & kFieldInverted) ? !ticked : ticked);
          break;
        }
        case PageFieldKind::Bit: {
          // bits the page does not show stay as they were
          std::uint64_t n = Get(f, rec);
          n = IndexOf(v, f.control) ? (n | f.mask) : (n & ~std::uint64_t(f.mask));
          Set(f, rec, n);
          break;
        }
        case PageFieldKind::Choice:
        case PageFieldKind::Radio:
          Set(f, rec, std::uint64_t(std::max(0, IndexOf(v, f.control))));
          break;
        case PageFieldKind::Size: {
          std::uint64_t n = 0;
          ParseTypedNumber(TextOf(v, f.control), n);
          int shift = UnitShift(f, IndexOf(v, f.unitControl));
          std::uint64_t max = MaxOf(f);
          Set(f, rec, n > (max >> shift) ? max : n << shift);
          break;
        }
      }
    }
  }

  // Values into the controls. Lists are filled when still empty. A stored text longer than
  // its typing limit is shown whole (the limit holds for typing only).
  static void ToControls(CWnd& page, const Fields& fs, const PageValues& v) {
    for (const auto& f : fs) {
      switch (f.kind) {
        case PageFieldKind::Text:
        case PageFieldKind::Number: {
          const std::wstring& t = TextOf(v, f.control);
          page.SetDlgItemText(f.control, t);
          if (f.limit > 0) page.SetItemLimitText(f.control, f.limit);
          break;
        }
        case PageFieldKind::Check:
        case PageFieldKind::Bit: page.CheckDlgButton(f.control, IndexOf(v, f.control) != 0); break;
        case PageFieldKind::Choice:
          if (page.ComboGetCount(f.control) == 0)
            for (const auto& s : f.items) page.ComboAddString(f.control, s);
          page.ComboSetCurSel(f.control, IndexOf(v, f.control));
          break;
        case PageFieldKind::Radio: {
          int i = IndexOf(v, f.control);
          for (size_t k = 0; k < f.radios.size(); ++k)
            page.CheckDlgButton(f.radios[k], int(k) == i);
          break;
        }
        case PageFieldKind::Size: {
          if (page.ComboGetCount(f.unitControl) == 0)
            for (const auto& u : f.units->units)
              page.ComboAddString(f.unitControl, LoadStringRes(u.stringId));
          int unit = IndexOf(v, f.unitControl);
          page.ComboSetCurSel(f.unitControl, unit);
          const std::wstring& t = TextOf(v, f.control);
          page.SetItemLimitText(f.control, TypingLimit(f, unit));
          page.SetDlgItemText(f.control, t);
          break;
        }
      }
    }
  }

  // Controls into the values, with the checks of the data exchange; false (after a message,
  // with the focus on the field) keeps the page. On false nothing has been stored.
  static bool FromControls(CWnd& page, const Fields& fs, PageValues& v, const PageValues& shown) {
    PageValues out = v;
    for (const auto& f : fs) {
      switch (f.kind) {
        case PageFieldKind::Text:
        case PageFieldKind::Number:
        case PageFieldKind::Size: {
          std::wstring t = page.GetDlgItemText(f.control);
          if (f.flags & kFieldLower)
            for (auto& c : t) c = wchar_t(std::towlower(c));
          int unit = f.kind == PageFieldKind::Size ? page.ComboGetCurSel(f.unitControl) : 0;
          if (f.kind == PageFieldKind::Size && unit < 0) unit = IndexOf(v, f.unitControl);
          int limit = f.kind == PageFieldKind::Size ? TypingLimit(f, unit) : f.limit;
          if ((f.flags & kFieldPart) && t.find(L"||") != std::wstring::npos) {
            RefuseSeparator(page, f.control);
            return false;
          }
          // a stored value shown whole may be kept as it is
          bool unchanged = t == TextOf(shown, f.control) &&
                           (f.kind != PageFieldKind::Size || unit == IndexOf(shown, f.unitControl));
          if (limit > 0 && int(t.size()) > limit && !unchanged && !(f.flags & kFieldCut)) {
            RefuseTooLong(page, f.control, limit);
            return false;
          }
          if (f.kind != PageFieldKind::Text && !(f.flags & (kFieldNoElement | kFieldClamp))) {
            std::uint64_t n = 0;
            std::uint64_t max = MaxOf(f);
            int shift = f.kind == PageFieldKind::Size ? UnitShift(f, unit) : 0;
            if (!ParseTypedNumber(t, n) || n > (max >> shift)) {
              RefuseTooLarge(page, f.control, max >> shift);
              return false;
            }
          }
          out.text[f.control] = t;
          if (f.kind == PageFieldKind::Size) out.index[f.unitControl] = unit;
          break;
        }
        case PageFieldKind::Check:
        case PageFieldKind::Bit: out.index[f.control] = page.IsDlgButtonChecked(f.control); break;
        case PageFieldKind::Choice:
          out.index[f.control] = page.ComboGetCurSel(f.control);
          if (out.index[f.control] < 0) out.index[f.control] = IndexOf(v, f.control);
          break;
        case PageFieldKind::Radio:
          for (size_t k = 0; k < f.radios.size(); ++k)
            if (page.IsDlgButtonChecked(f.radios[k])) out.index[f.control] = int(k);
          break;
      }
    }
    v = std::move(out);
    return true;
  }

  // A new unit of a size field: the edit's typing limit follows it and the typed number is
  // cut to that many characters (leftmost kept), without converting it.
  static void UnitChanged(CWnd& page, const PageField<R>& f, PageValues& v) {
    int unit = page.ComboGetCurSel(f.unitControl);
    if (unit < 0) return;
    v.index[f.unitControl] = unit;
    std::wstring t = page.GetDlgItemText(f.control);
    int limit = TypingLimit(f, unit);
    if (int(t.size()) > limit) t.resize(limit);
    v.text[f.control] = t;
    page.SetItemLimitText(f.control, limit);
    page.SetDlgItemText(f.control, t);
  }

  static const std::wstring& TextOf(const PageValues& v, int id) {
    static const std::wstring empty;
    auto it = v.text.find(id);
    return it == v.text.end() ? empty : it->second;
  }
  static int IndexOf(const PageValues& v, int id) {
    auto it = v.index.find(id);
    return it == v.index.end() ? 0 : it->second;
  }
  static int TypingLimit(const PageField<R>& f, int unit) {
    if (!f.units || unit < 0 || unit >= int(f.units->units.size())) return f.limit;
    return f.units->units[size_t(unit)].typingLimit;
  }
  static int UnitShift(const PageField<R>& f, int unit) {
    if (!f.units || unit < 0 || unit >= int(f.units->units.size())) return 0;
    return f.units->units[size_t(unit)].shift;
  }

 private:
  static std::wstring* TextIn(const PageField<R>& f, R& rec) {
    if (auto p = std::get_if<std::wstring R::*>(&f.member)) return &(rec.**p);
    if (auto p = std::get_if<typename PageField<R>::TextAccess>(&f.member)) return &(*p)(rec);
    return nullptr;
  }
  static std::uint64_t Get(const PageField<R>& f, const R& rec) {
    if (auto p = std::get_if<std::uint32_t R::*>(&f.member)) return rec.**p;
    if (auto p = std::get_if<std::uint64_t R::*>(&f.member)) return rec.**p;
    if (auto p = std::get_if<int R::*>(&f.member)) return std::uint64_t(std::max(0, rec.**p));
    return 0;
  }
  static void Set(const PageField<R>& f, R& rec, std::uint64_t n) {
    if (auto p = std::get_if<std::uint32_t R::*>(&f.member))
      rec.** p = std::uint32_t(n);
    else if (auto p = std::get_if<std::uint64_t R::*>(&f.member))
      rec.** p = n;
    else if (auto p = std::get_if<int R::*>(&f.member))
      rec.** p = int(n);
  }
  // The largest value the record element holds.
  static std::uint64_t MaxOf(const PageField<R>& f) {
    if (std::holds_alternative<std::uint32_t R::*>(f.member)) return 0xFFFFFFFFull;
    if (std::holds_alternative<int R::*>(f.member)) return 0x7FFFFFFFull;
    return ~std::uint64_t(0);
  }
};

// ---- compound elements ---------------------------------------------------------------------
// An element of parts joined by "||", none escaped: a part is text, a switch ("1"/"0"), a
// number, a keyword, a sub-field enciphered as "{aes}" under the text of another part (or an
// empty key text), or a kept tail the page never shows and writes back as it came.

// The parts of value, split at every "||", empty parts kept; and back.
std::vector<std::wstring> SplitParts(const std::wstring& value);
std::wstring JoinParts(const std::vector<std::wstring>& parts);

// What is enciphered: the text itself, its Base64, or its "{BASE64}" value (UTF-8 first).
enum class SubCoding { Plain, Base64, Base64Value };
// "{aes}" over the coded text under keyText; empty for an empty text.
std::wstring SealSubField(const std::wstring& plain, const std::string& keyText, SubCoding coding);
// The reverse; a field without "{aes}" or one that does not decipher is read as it is.
std::wstring OpenSubField(const std::wstring& field, const std::string& keyText, SubCoding coding);

// A password in an enciphered sub-field. An unchanged password goes back in its stored field,
// so one that did not decode is not corrupted; clearing shown makes it sealed again.
struct SealedPassword {
  std::wstring plain;  // what the page shows
  std::wstring field;  // the stored field
  std::wstring shown;  // plain as decoded from field
  void Load(const std::wstring& storedField, const std::string& keyText,
            SubCoding coding = SubCoding::Base64);
  std::wstring Field(const std::string& keyText, SubCoding coding = SubCoding::Base64) const;
};

enum class PartKind { Text, Switch, Number, Keyword, Secret, Sealed, Tail };

template <class O>
struct ElementPart {
  using Member =
      std::variant<std::wstring O::*, int O::*, SealedPassword O::*, std::wstring& (*)(O&)>;
  std::size_t index = 0;
  PartKind kind = PartKind::Text;
  Member member;
  std::vector<const wchar_t*> words;  // Keyword: the word of each value
  bool noCase = false;                // Keyword: read without regard to letter case
  int fallback = -1;                  // Keyword: the value an unknown word reads as (-1: kept)
  int top = 0x7FFFFFFF;               // Number: a value outside 0..top is written as 0
  int keyPart = -1;                   // Secret, Sealed: the part keying it (-1: empty key text)
  SubCoding coding = SubCoding::Plain;
  bool O::*present = nullptr;  // Tail: whether the stored value had it
};

namespace Part {
template <class O, class M>
ElementPart<O> Text(std::size_t i, M m) {
  ElementPart<O> p;
  p.index = i;
  p.member = m;
  return p;
}
template <class O>
ElementPart<O> Text(std::size_t i, std::wstring O::*m) {
  return Text<O, std::wstring O::*>(i, m);
}
template <class O>
ElementPart<O> Text(std::size_t i, std::wstring& (*m)(O&)) {
  return Text<O, std::wstring& (*)(O&)>(i, m);
}
template <class O>
ElementPart<O> Switch(std::size_t i, int O::*m) {
  ElementPart<O> p = Text<O, int O::*>(i, m);
  p.kind = PartKind::Switch;
  return p;
}
template <class O>
ElementPart<O> Number(std::size_t i, int O::*m, int top = 0x7FFFFFFF) {
  ElementPart<O> p = Text<O, int O::*>(i, m);
  p.kind = PartKind::Number;
  p.top = top;
  return p;
}
template <class O>
ElementPart<O> Keyword(std::size_t i, int O::*m, std::vector<const wchar_t*> words, bool noCase,
                       int fallback = -1) {
  ElementPart<O> p = Text<O, int O::*>(i, m);
  p.kind = PartKind::Keyword;
  p.words = std::move(words);
  p.noCase = noCase;
  p.fallback = fallback;
  return p;
}
template <class O, class M>
ElementPart<O> SecretOf(std::size_t i, M m, int keyPart, SubCoding coding) {
  ElementPart<O> p = Text<O, M>(i, m);
  p.kind = PartKind::Secret;
  p.keyPart = keyPart;
  p.coding = coding;
  return p;
}
template <class O>
ElementPart<O> Secret(std::size_t i, std::wstring O::*m, int keyPart,
                      SubCoding coding = SubCoding::Plain) {
  return SecretOf<O>(i, m, keyPart, coding);
}
template <class O>
ElementPart<O> Secret(std::size_t i, std::wstring& (*m)(O&), int keyPart,
                      SubCoding coding = SubCoding::Plain) {
  return SecretOf<O>(i, m, keyPart, coding);
}
template <class O>
ElementPart<O> Sealed(std::size_t i, SealedPassword O::*m, int keyPart,
                      SubCoding coding = SubCoding::Base64) {
  ElementPart<O> p = Text<O, SealedPassword O::*>(i, m);
  p.kind = PartKind::Sealed;
  p.keyPart = keyPart;
  p.coding = coding;
  return p;
}
template <class O>
ElementPart<O> Tail(std::size_t i, std::wstring O::*m, bool O::*present) {
  ElementPart<O> p = Text<O, std::wstring O::*>(i, m);
  p.kind = PartKind::Tail;
  p.present = present;
  return p;
}
}  // namespace Part

bool SamePartWord(const std::wstring& part, const wchar_t* word, bool noCase);
std::string PartKey(const std::vector<std::wstring>& parts, int keyPart);

// Reads and writes a compound element by its table of parts. The page checks the count of
// parts it accepts; Read fills the members of the parts present, Write the first count parts
// (a part without a row stays empty for the page's code to fill).
template <class O>
class ElementTable {
 public:
  using Parts = std::vector<ElementPart<O>>;

  static void Read(const Parts& table, const std::vector<std::wstring>& parts, O& o) {
    for (const auto& r : table) {
      if (r.kind == PartKind::Tail) {
        o.*r.present = parts.size() > r.index;
        o.*std::get<std::wstring O::*>(r.member) = o.*r.present ? parts[r.index] : std::wstring();
        continue;
      }
      if (r.index >= parts.size()) continue;
      const std::wstring& t = parts[r.index];
      switch (r.kind) {
        case PartKind::Text:
        case PartKind::Tail: *TextIn(r, o) = t; break;
        case PartKind::Switch: o.*std::get<int O::*>(r.member) = t == L"1"; break;
        case PartKind::Number:
          o.*std::get<int O::*>(r.member) = int(std::wcstol(t.c_str(), nullptr, 10));
          break;
        case PartKind::Keyword: {
          int found = r.fallback;
          for (std::size_t k = 0; k < r.words.size(); ++k)
            if (SamePartWord(t, r.words[k], r.noCase)) found = int(k);
          if (found >= 0) o.*std::get<int O::*>(r.member) = found;
          break;
        }
        case PartKind::Secret:
          *TextIn(r, o) = OpenSubField(t, PartKey(parts, r.keyPart), r.coding);
          break;
        case PartKind::Sealed:
          (o.*std::get<SealedPassword O::*>(r.member)).Load(t, PartKey(parts, r.keyPart), r.coding);
          break;
      }
    }
  }

  // fix, when given, sees the plain parts before the enciphered ones are formed (their keys
  // are the parts as fixed).
  template <class Fix = std::nullptr_t>
  static std::vector<std::wstring> Write(const Parts& table, const O& o, std::size_t count,
                                         Fix fix = nullptr) {
    std::vector<std::wstring> parts(count);
    O& m = const_cast<O&>(o);
    for (const auto& r : table) {
      if (r.index >= count) continue;
      std::wstring& t = parts[r.index];
      switch (r.kind) {
        case PartKind::Text:
        case PartKind::Tail:
        case PartKind::Secret: t = *TextIn(r, m); break;
        case PartKind::Switch: t = o.*std::get<int O::*>(r.member) ? L"1" : L"0"; break;
        case PartKind::Number: {
          int n = o.*std::get<int O::*>(r.member);
          t = n >= 0 && n <= r.top ? std::to_wstring(n) : L"0";
          break;
        }
        case PartKind::Keyword: {
          int n = o.*std::get<int O::*>(r.member);
          if (n < 0 || n >= int(r.words.size())) n = std::max(0, r.fallback);
          t = r.words[std::size_t(n)];
          break;
        }
        case PartKind::Sealed: break;
      }
    }
    if constexpr (!std::is_same_v<Fix, std::nullptr_t>) fix(parts);
    for (const auto& r : table) {
      if (r.index >= count) continue;
      if (r.kind == PartKind::Secret)
        parts[r.index] = SealSubField(parts[r.index], PartKey(parts, r.keyPart), r.coding);
      else if (r.kind == PartKind::Sealed)
        parts[r.index] =
            (o.*std::get<SealedPassword O::*>(r.member)).Field(PartKey(parts, r.keyPart), r.coding);
    }
    return parts;
  }

 private:
  static std::wstring* TextIn(const ElementPart<O>& r, O& o) {
    if (auto p = std::get_if<std::wstring O::*>(&r.member)) return &(o.**p);
    if (auto p = std::get_if<std::wstring& (*)(O&)>(&r.member)) return &(*p)(o);
    return nullptr;
  }
};

// The data exchange of a page whose element its own code builds from members of an object O
// (often the page itself): a field table over O moves them to and from the controls, with the
// checks of PageTable.
template <class O>
class MemberFields {
 public:
  explicit MemberFields(const std::vector<PageField<O>>& fields) : m_fields(fields) {}
  const std::vector<PageField<O>>& Fields() const { return m_fields; }
  void ToControls(CWnd& page, const O& o) {
    PageTable<O>::Fill(m_fields, o, m_values);
    PageTable<O>::ToControls(page, m_fields, m_values);
    m_shown = m_values;
  }
  // false (after the message) keeps the page and the members
  bool FromControls(CWnd& page, O& o) {
    PageTable<O>::Fill(m_fields, o, m_values);
    if (!PageTable<O>::FromControls(page, m_fields, m_values, m_shown)) return false;
    PageTable<O>::Read(m_fields, m_values, o);
    return true;
  }

 private:
  const std::vector<PageField<O>>& m_fields;
  PageValues m_values, m_shown;
};

// What a field table names that its form lacks: a control that is not in the form, or one of a
// kind the field cannot drive ("form 147 control 1032: a Check field on a Text"). Empty when
// every field fits; the consistency tests run it over every page.
std::vector<std::string> CheckFieldControls(int form,
                                            const std::vector<std::pair<int, PageFieldKind>>& uses);

template <class R>
std::vector<std::string> CheckPageFields(int form, const std::vector<PageField<R>>& fields) {
  std::vector<std::pair<int, PageFieldKind>> uses;
  for (const auto& f : fields) {
    if (f.kind == PageFieldKind::Radio) {
      for (int id : f.radios) uses.push_back({id, f.kind});
      continue;
    }
    uses.push_back({f.control, f.kind});
    // a size's unit list is a choice
    if (f.kind == PageFieldKind::Size) uses.push_back({f.unitControl, PageFieldKind::Choice});
  }
  return CheckFieldControls(form, uses);
}

// A property page driven by a field table. Derived pages call the base OnInitDialog and
// OnKillActive first and add their own logic after.
template <class R>
class CTablePage : public CPropertyPage {
 public:
  using Table = PageTable<R>;
  CTablePage(int templateId, const std::vector<PageField<R>>& fields)
      : CPropertyPage(templateId), m_fields(fields) {
    Table::Defaults(m_fields, m_values);
  }
  // record -> values; values -> record
  virtual void Fill(const R& rec) { Table::Fill(m_fields, rec, m_values); }
  virtual void Read(R& rec) const { Table::Read(m_fields, m_values, rec); }

  // The page's values (also while its window does not exist).
  std::wstring& Text(int id) { return m_values.text[id]; }
  int& Index(int id) { return m_values.index[id]; }
  const PageValues& Values() const { return m_values; }
  const std::vector<PageField<R>>& Fields() const { return m_fields; }
  // What the page's field tables name that its form lacks (see CheckPageFields).
  virtual std::vector<std::string> FieldProblems() const {
    return CheckPageFields(TemplateId(), m_fields);
  }

  // Data exchange: true into the values (with the checks), false into the controls.
  bool UpdateData(bool save) {
    if (!IsCreated()) return true;
    if (save) return Table::FromControls(*this, m_fields, m_values, m_shown);
    Table::ToControls(*this, m_fields, m_values);
    m_shown = m_values;
    return true;
  }

 protected:
  bool OnInitDialog() override {
    UpdateData(false);
    for (const auto& f : m_fields)
      if (f.kind == PageFieldKind::Size) {
        const PageField<R>* pf = &f;
        OnSelChange(f.unitControl, [this, pf] { Table::UnitChanged(*this, *pf, m_values); });
      }
    return true;
  }
  bool OnKillActive() override { return UpdateData(true); }

  const std::vector<PageField<R>>& m_fields;
  PageValues m_values;
  PageValues m_shown;  // what the controls were given when the page opened
};
