/*
 * Converts between the values a settings page shows and the text that is stored: numbers, sizes
 * with a unit, parts joined by "||" and encrypted fields. Sealing and opening a field mirror each
 * other and need the same key text and coding. SealedPassword builds on them to keep an unedited
 * password's stored form. CheckFieldControls compares a page's field list with its form template.
 */
#include "admin/shell/PageModel.h"

#include "admin/shell/ShellIds.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

// Reads the leading digits and stops at the first other character: "12ab" gives 12, and "" or "ab"
// gives 0, all with true. False means overflow only, with `value` at the largest 64-bit number.
bool ParseTypedNumber(const std::wstring& text, std::uint64_t& value) {
  value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    std::uint64_t d = std::uint64_t(c - L'0');
    // Tested before multiplying, because the product would wrap unnoticed. After
    // 1844674407370955161 a 5 still fits and gives the maximum, while a 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (value > (~std::uint64_t(0) - d) / 10) {
      value = ~std::uint64_t(0);
      return false;
    }
    value = value * 10 + d;
  }
  return true;
}

// Picks the largest unit that divides the value evenly. With shifts 30, 20 and 10, 1572864 leaves
// a remainder for the first two and becomes "1536" in unit 2. The last unit is taken in any case
// and rounds down: 1500 becomes "1".
void SplitSize(std::uint64_t value, const SizeUnits& units, std::wstring& text, int& unit) {
  if (value == 0) {
    // Zero divides evenly by every unit and would land on the largest, so it has a unit of its
    // own.
    text = L"0";
    unit = units.zeroUnit;
    return;
  }
  // units run from the largest to the smallest
  for (size_t i = 0; i < units.units.size(); ++i) {
    int shift = units.units[i].shift;
    std::uint64_t mask = shift >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << shift) - 1;
    if ((value & mask) == 0 || i + 1 == units.units.size()) {
      unit = int(i);
      text = std::to_wstring(value >> shift);
      return;
    }
  }
}

namespace {
std::wstring WithArg(int stringId, const std::wstring& arg) {
  std::wstring t = LoadStringRes(stringId);
  // Only the first "%1" is replaced; a text without one stays as it is.
  if (size_t p = t.find(L"%1"); p != std::wstring::npos) t.replace(p, 2, arg);
  return t;
}
}  // namespace

void RefuseTooLong(CWnd& page, int control, int limit) {
  AfxMessageBox(WithArg(kStrTooLong, std::to_wstring(limit)), MB_OK | MB_ICONWARNING);
  page.SetItemFocus(control);
}

void RefuseTooLarge(CWnd& page, int control, std::uint64_t max) {
  AfxMessageBox(WithArg(kStrTooLarge, std::to_wstring(max)), MB_OK | MB_ICONWARNING);
  page.SetItemFocus(control);
}

void RefuseSeparator(CWnd& page, int control) {
  // the parts of the element are joined with "||" unescaped: one inside would split it
  WarningBox(kStrTextHasSeparator);
  page.SetItemFocus(control);
}

std::vector<std::wstring> SplitParts(const std::wstring& value) {
  std::vector<std::wstring> parts;
  SplitTextBy(value, L"||", parts, false);
  return parts;
}

// Empty parts keep their place: "a", "" and "b" give "a||||b". An empty list and a single empty
// part both give an empty text.
std::wstring JoinParts(const std::vector<std::wstring>& parts) {
  std::wstring out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += L"||";
    out += parts[i];
  }
  return out;
}

// The order is UTF-8, then the optional Base64 step, then encryption; OpenSubField undoes it
// backwards. Empty text stays empty instead of being encrypted, so an empty field means no value.
std::wstring SealSubField(const std::wstring& plain, const std::string& keyText, SubCoding coding) {
  if (plain.empty()) return {};
  std::string bytes = WideToUtf8(plain);
  if (coding == SubCoding::Base64)
    bytes = Base64Encode(bytes, false);
  else if (coding == SubCoding::Base64Value)
    bytes = EncodeBase64Value(bytes);
  return Utf8ToWide(EncodeAesField(keyText, bytes));
}

std::wstring OpenSubField(const std::wstring& field, const std::string& keyText, SubCoding coding) {
  if (field.empty()) return {};
  std::string bytes = DecodeAesField(keyText, WideToUtf8(field));
  if (coding == SubCoding::Base64)
    bytes = Base64DecodeToString(bytes);
  else if (coding == SubCoding::Base64Value)
    bytes = DecodeBase64ValueToString(bytes);
  return Utf8ToWide(bytes);
}

void SealedPassword::Load(const std::wstring& storedField, const std::string& keyText,
                          SubCoding coding) {
  field = storedField;
  plain = OpenSubField(storedField, keyText, coding);
  // Remembers the opened text, so that Field can tell an edit by comparing `plain` with it.
  shown = plain;
}

std::wstring SealedPassword::Field(const std::string& keyText, SubCoding coding) const {
  // An unedited password goes back exactly as it was stored, without being encrypted again.
  if (!field.empty() && plain == shown) return field;
  return SealSubField(plain, keyText, coding);
}

bool SamePartWord(const std::wstring& part, const wchar_t* word, bool noCase) {
  return noCase ? CompareTextNoCase(part, word) == 0 : part == word;
}

std::string PartKey(const std::vector<std::wstring>& parts, int keyPart) {
  // An index outside the parts gives an empty key text instead of a read past the end.
  if (keyPart < 0 || std::size_t(keyPart) >= parts.size()) return {};
  return WideToUtf8(parts[std::size_t(keyPart)]);
}

namespace {
// Says which controls can hold a field kind: the typed kinds share the edit-like controls and the
// combo box, while a choice needs some kind of list.
bool Fits(PageFieldKind field, Ctl control) {
  switch (field) {
    case PageFieldKind::Text:
    case PageFieldKind::Number:
    case PageFieldKind::Size:
      return control == Ctl::Edit || control == Ctl::Password || control == Ctl::Number ||
             control == Ctl::MultiEdit || control == Ctl::Combo;
    case PageFieldKind::Check:
    case PageFieldKind::Bit: return control == Ctl::Check;
    case PageFieldKind::Choice:
      return control == Ctl::Combo || control == Ctl::DropList || control == Ctl::ListBox;
    case PageFieldKind::Radio: return control == Ctl::Radio;
  }
  return false;
}
const char* KindName(PageFieldKind k) {
  // Indexed by the enumerator's value, so the names must follow the order of PageFieldKind, and a
  // new kind needs its name here.
  static const char* const names[] = {"Text", "Number", "Check", "Choice", "Radio", "Size", "Bit"};
  return names[int(k)];
}
}  // namespace

// Collects all mismatches instead of stopping at the first, as in "form 12 control 5: no such
// control for a Text field". An empty result means every field fits; an unregistered form gives
// just one line.
std::vector<std::string> CheckFieldControls(
    int form, const std::vector<std::pair<int, PageFieldKind>>& uses) {
  std::vector<std::string> problems;
  const std::string where = "form " + std::to_string(form);
  const DialogDef* def = FindDialogTemplate(form);
  if (!def) return {where + ": not registered"};
  for (const auto& [id, kind] : uses) {
    const CtlDef* found = nullptr;
    // The loop runs to the end, so of several controls with the same id the last one is judged.
    for (const auto& c : def->controls)
      if (c.id == id) found = &c;
    std::string what = where + " control " + std::to_string(id) + ": ";
    if (!found)
      problems.push_back(what + "no such control for a " + KindName(kind) + " field");
    else if (!Fits(kind, found->kind))
      problems.push_back(what + "a " + KindName(kind) + " field on a control of another kind");
  }
  return problems;
}
