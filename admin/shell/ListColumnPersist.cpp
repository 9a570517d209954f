/*
 * Stores typed settings as text by section and name, and uses them to keep a list's column order
 * and widths per profile. The typed getters go through GetString, which takes the section from
 * GetSection and the text from ReadValue; writing runs the same way through SetString and
 * WriteValue. Around this lie a set of defaults held in memory, a choice of section by profile,
 * and access to the registry. The list saves with SaveState and restores with LoadState, and its
 * layout methods do nothing until AttachConfig has given it a configuration.
 */
#include "admin/shell/ListColumnPersist.h"

#include <algorithm>
#include <cwchar>

#include "platform/registry/Registry.h"
#include "shared/codec/TextConv.h"

namespace {
int ToInt(const std::wstring& s) {
  // Text that does not begin with a number gives 0, and reading stops at the first character that
  // does not fit: "12px" gives 12. The clamp matters where long is wider than int.
  long v = std::wcstol(s.c_str(), nullptr, 10);
  return int(std::clamp(v, -2147483647L - 1, 2147483647L));
}
}  // namespace

// ---- conversions ---------------------------------------------------------------------------

std::wstring PersistViewConfig::FloatToText(double v, int decimals) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.*f", std::clamp(decimals, 0, 20), v);
  return buf;
}
std::wstring PersistViewConfig::IntArrayToText(const std::vector<int>& v, const std::wstring& sep) {
  std::wstring out;
  // The separator goes before each element but the first: 1, 2 and 3 with "; " give "1; 2; 3". An
  // empty vector gives empty text, which GetIntArray reads back as no values.
  for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : L"") + std::to_wstring(v[i]);
  return out;
}
std::wstring PersistViewConfig::TextArrayToText(const std::vector<std::wstring>& v,
                                                const std::wstring& sep) {
  std::wstring out;
  // Elements are joined as they are, so none may contain sep if SplitTextValue is to give the same
  // elements back.
  for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : L"") + v[i];
  return out;
}
std::wstring PersistViewConfig::FontToText(const FontDescription& f) {
  // This order is the stored format: the face and these 12 numbers make the 13 parts GetFont
  // expects, and its fields array must list them in the same order.
  std::vector<int> n = {f.height,  f.width,        f.escapement, f.orientation,
                        f.weight,  f.italic,       f.underline,  f.strikeOut,
                        f.charSet, f.outPrecision, f.quality,    f.pitchAndFamily};
  return f.face.substr(0, 32) + L", " + IntArrayToText(n, L", ");
}
std::wstring PersistViewConfig::RectToText(const CRect& r) {
  return IntArrayToText({r.left, r.top, r.right, r.bottom}, L", ");
}
std::wstring PersistViewConfig::ColourToText(COLORREF c) {
  // A COLORREF holds red in its low byte, then green, then blue: 0x00FF8000 becomes "0, 128, 255".
  return IntArrayToText({int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}, L", ");
}
void PersistViewConfig::SplitTextValue(const std::wstring& text, std::vector<std::wstring>& out,
                                       const std::wstring& sep) {
  // Pieces are appended to out, which is not cleared, and empty text adds none.
  if (text.empty()) return;
  // An empty separator would be found at start again and again without advancing, so the text
  // stays in one piece.
  if (sep.empty()) {
    out.push_back(text);
    return;
  }
  size_t start = 0;
  // Empty pieces are kept, so the number of parts can be relied on: "a, , b" split at ", " gives
  // "a", "" and "b".
  for (size_t p; (p = text.find(sep, start)) != std::wstring::npos; start = p + sep.size())
    out.push_back(text.substr(start, p - start));
  out.push_back(text.substr(start));
}

// ---- typed values --------------------------------------------------------------------------

std::wstring PersistViewConfig::GetString(const std::wstring& name, const std::wstring& def) {
  return ReadValue(GetSection(), name, def);
}
bool PersistViewConfig::GetBool(const std::wstring& name, bool def) {
  std::wstring v = GetString(name, BoolToText(def));
  // The comparison is exact: "true" or "1" counts as neither and gives def.
  if (v == L"TRUE") return true;
  if (v == L"FALSE") return false;
  return def;
}
int PersistViewConfig::GetInt(const std::wstring& name, int def) {
  // The default travels as text and is used only when no value is found; a stored "abc" gives 0,
  // not def.
  return ToInt(GetString(name, IntToText(def)));
}
double PersistViewConfig::GetFloat(const std::wstring& name, double def) {
  // The default passes through six decimals, so 0.1234567 comes back as 0.123457.
  return std::wcstod(GetString(name, FloatToText(def, 6)).c_str(), nullptr);
}
FontDescription PersistViewConfig::GetFont(const std::wstring& name) {
  std::vector<std::wstring> p;
  GetTextArray(name, p, L", ");
  FontDescription f;
  // A missing value or a wrong number of parts gives a default FontDescription, never a
  // half-filled one.
  if (p.size() != 13) return f;
  f.face = p[0];
  int* fields[] = {&f.height,  &f.width,        &f.escapement, &f.orientation,
                   &f.weight,  &f.italic,       &f.underline,  &f.strikeOut,
                   &f.charSet, &f.outPrecision, &f.quality,    &f.pitchAndFamily};
  for (size_t i = 0; i < 12; ++i) *fields[i] = ToInt(p[i + 1]);
  return f;
}
CRect PersistViewConfig::GetRect(const std::wstring& name, const CRect& def) {
  std::vector<std::wstring> p;
  GetTextArray(name, p, L", ");
  // Only the number of parts is tested; a part that is not a number reads as 0.
  if (p.size() != 4) return def;
  return {ToInt(p[0]), ToInt(p[1]), ToInt(p[2]), ToInt(p[3])};
}
COLORREF PersistViewConfig::GetColour(const std::wstring& name, COLORREF def) {
  std::vector<std::wstring> p;
  GetTextArray(name, p, L", ");
  if (p.size() != 3) return def;
  // Each part keeps its low byte, so 300 becomes 44.
  return RGB(ToInt(p[0]) & 0xFF, ToInt(p[1]) & 0xFF, ToInt(p[2]) & 0xFF);
}
void PersistViewConfig::GetIntArray(const std::wstring& name, std::vector<int>& out,
                                    const std::wstring& sep) {
  std::vector<std::wstring> p;
  GetTextArray(name, p, sep);
  for (auto& s : p) out.push_back(ToInt(s));
}
void PersistViewConfig::GetTextArray(const std::wstring& name, std::vector<std::wstring>& out,
                                     const std::wstring& sep) {
  std::wstring v = GetString(name, L"");
  // A missing and an empty value are alike here: both leave out as it was.
  if (!v.empty()) SplitTextValue(v, out, sep);
}
void PersistViewConfig::SetString(const std::wstring& name, const std::wstring& value) {
  WriteValue(GetSection(), name, value);
}

// ---- defaults ------------------------------------------------------------------------------

std::wstring PersistViewConfigDefault::PersistViewConfigLocal::ReadValue(const std::wstring&,
                                                                         const std::wstring& name,
                                                                         const std::wstring& def) {
  // The section is ignored, as the object holds a single set of values. The first entry of a name
  // is the one found.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return values[i];
  return def;
}
void PersistViewConfigDefault::PersistViewConfigLocal::WriteValue(const std::wstring&,
                                                                  const std::wstring& name,
                                                                  const std::wstring& value) {
  // Appends without looking for the name, so write a name once between two calls of RemoveSection.
  names.push_back(name);
  values.push_back(value);
}
void PersistViewConfigDefault::PersistViewConfigLocal::RemoveSection(const std::wstring&) {
  names.clear();
  values.clear();
}

std::wstring PersistViewConfigDefault::GetString(const std::wstring& name,
                                                 const std::wstring& def) {
  // A stored value comes before the one in m_defaults, and that before def.
  std::wstring fallback = m_defaults.GetString(name, def);
  return ReadValue(GetSection(), name, fallback);
}
void PersistViewConfigDefault::ResetToDefaults() {
  // Removing the section first also drops values for which m_defaults has no entry.
  RemoveSection(GetSection());
  for (size_t i = 0; i < m_defaults.names.size(); ++i)
    SetString(m_defaults.names[i], m_defaults.values[i]);
}

// ---- profiles ------------------------------------------------------------------------------

std::wstring PersistViewConfigProfiles::GetSection() {
  // Equal sections mean that no profile is settled yet. The stored active profile is taken, else
  // the first one listed; with neither, m_current stays the base section and the next call looks
  // again.
  if (m_current == m_section) {
    std::wstring active = ReadValue(m_section, L"ActiveProfile", L"");
    if (active.empty()) {
      std::vector<std::wstring> profiles;
      GetProfiles(profiles);
      if (!profiles.empty()) active = profiles[0];
    }
    m_current = MakeSection(m_section, active);
  }
  return m_current;
}
void PersistViewConfigProfiles::ResetSection() {
  if (m_current != m_section) {
    RemoveSection(m_current);
    return;
  }
  // The base section also holds the profile list and the active name, so both are read before the
  // removal and written back after it.
  std::wstring profiles = ReadValue(m_section, L"CurrentProfiles", L"");
  std::wstring active = ReadValue(m_section, L"ActiveProfile", L"");
  RemoveSection(m_section);
  WriteValue(m_section, L"CurrentProfiles", profiles);
  WriteValue(m_section, L"ActiveProfile", active);
}
void PersistViewConfigProfiles::SplitSection(const std::wstring& section, std::wstring& base,
                                             std::wstring& profile) const {
  // With m_section "Main", "Main__Wide" splits into "Main" and "Wide". Without a match the profile
  // argument is left untouched, so callers pass it in empty.
  size_t p = section.size() > 1 ? section.find(L"__", 1) : std::wstring::npos;
  if (p != std::wstring::npos && section.substr(0, p) == m_section) {
    base = section.substr(0, p);
    profile = section.substr(p + 2);
  } else {
    base = m_section;
  }
}
std::wstring PersistViewConfigProfiles::MakeSection(const std::wstring& base,
                                                    const std::wstring& profile) const {
  return profile.empty() ? base : base + L"__" + profile;
}
void PersistViewConfigProfiles::GetProfiles(std::vector<std::wstring>& out) {
  SplitTextValue(ReadValue(m_section, L"CurrentProfiles", L""), out, L", ");
}
std::wstring PersistViewConfigProfiles::GetActiveProfile() {
  std::wstring base, profile;
  // Works from m_current, so the name is empty until GetSection or SetActiveProfile has settled a
  // profile.
  SplitSection(m_current, base, profile);
  return profile;
}
void PersistViewConfigProfiles::SetActiveProfile(const std::wstring& name) {
  WriteValue(m_section, L"ActiveProfile", name);
  // From here on GetSection leads reads and writes to the new profile, so whatever belongs to the
  // old one must be saved before this call.
  m_current = MakeSection(m_section, name);
  if (!name.empty()) AddProfile(name);
}
void PersistViewConfigProfiles::AddProfile(const std::wstring& name) {
  std::vector<std::wstring> profiles;
  GetProfiles(profiles);
  // A known name keeps its place; the order matters because GetSection falls back to the first
  // profile.
  if (std::find(profiles.begin(), profiles.end(), name) != profiles.end()) return;
  profiles.push_back(name);
  WriteValue(m_section, L"CurrentProfiles", TextArrayToText(profiles, L", "));
}
void PersistViewConfigProfiles::RemoveProfile(const std::wstring& name) {
  // For an empty name MakeSection gives the base section, and the removal below would take the
  // profile list with it.
  if (name.empty()) return;
  RemoveSection(MakeSection(m_section, name));
  std::vector<std::wstring> profiles;
  GetProfiles(profiles);
  std::erase(profiles, name);
  WriteValue(m_section, L"CurrentProfiles", TextArrayToText(profiles, L", "));
}

// ---- registry ------------------------------------------------------------------------------

namespace {
std::string SectionKey(const std::wstring& section) {
  // The key of "Main__Wide" lies beside that of "Main", not below it, so deleting the tree of the
  // base section leaves the profiles alone.
  return WideToUtf8(std::wstring(PersistViewConfigWinApp::kProfileKey) + L"\\" + section);
}
}  // namespace

std::wstring PersistViewConfigWinApp::ReadValue(const std::wstring& section,
                                                const std::wstring& name, const std::wstring& def) {
  std::string v;
  if (!platform::RegReadString(platform::HKEY_CURRENT_USER, SectionKey(section), WideToUtf8(name),
                               v))
    return def;
  return Utf8ToWide(v);
}
void PersistViewConfigWinApp::WriteValue(const std::wstring& section, const std::wstring& name,
                                         const std::wstring& value) {
  std::string key = SectionKey(section);
  // The key may be gone, since SaveState resets the section just before it writes.
  platform::RegCreateKey(platform::HKEY_CURRENT_USER, key);
  platform::RegWriteString(platform::HKEY_CURRENT_USER, key, WideToUtf8(name), WideToUtf8(value));
}
void PersistViewConfigWinApp::RemoveSection(const std::wstring& section) {
  platform::RegDeleteKeyTree(platform::HKEY_CURRENT_USER, SectionKey(section));
}

// ---- the list ------------------------------------------------------------------------------

CListCtrl_Column_Persist::~CListCtrl_Column_Persist() = default;

void CListCtrl_Column_Persist::PreSubclassWindow() {
  OnHeaderContextMenu([this](int x, int y) { OnContextMenu(x, y); });
}

void CListCtrl_Column_Persist::AttachConfig(std::unique_ptr<PersistViewConfigProfiles> config) {
  m_config = std::move(config);
  if (!m_config) return;
  // Without defaults, the layout the list has now becomes the defaults, so the columns must be in
  // place with their initial widths before this call.
  if (!m_config->HasDefaults()) {
    SaveState(m_config->GetDefaults());
    m_config->AddProfile(L"Default");
    m_config->AddProfile(L"Customize");
  }
  LoadState(*m_config);
}

void CListCtrl_Column_Persist::SaveLayout(bool toCustomise) {
  if (!m_config) return;
  // Switching first makes the save land in "Customize" and leaves the profile used until now as it
  // was stored.
  if (toCustomise) m_config->SetActiveProfile(L"Customize");
  SaveState(*m_config);
}

void CListCtrl_Column_Persist::SaveState(PersistViewConfig& target) {
  // Clears the old entries, so that a save with fewer visible columns leaves no higher-numbered
  // ones behind.
  target.ResetSection();
  int saved = 0;
  for (int column : GetColumnOrder()) {
    int width = GetColumnWidth(column);
    // Entries are numbered without gaps. Columns shown as 2, 0, 1 with widths 80, 0, 50 are saved
    // as entry 0 (column 2, width 80) and entry 1 (column 1, width 50), with a count of 2.
    if (width < 1) continue;  // a hidden column
    target.SetInt(L"ColumnData_" + std::to_wstring(saved), column);
    target.SetInt(L"ColumnWidth_" + std::to_wstring(saved), width);
    ++saved;
  }
  target.SetInt(L"ColumnCount", saved);
}

void CListCtrl_Column_Persist::LoadState(PersistViewConfig& source) {
  int n = source.GetInt(L"ColumnCount", 0);
  int m = GetColumnCount();
  std::vector<int> order = GetColumnOrder();
  // One entry for each column, so every index below is valid even if the control reported fewer.
  order.resize(size_t(m));
  std::vector<bool> placed(size_t(m), false);
  int free = m - 1;  // the next free entry, from the right
  // Filling from the right leaves columns without an entry at the left. With four columns and
  // saved columns 2 and 1, order becomes 0, 3, 2, 1, where 0 and 3 get width 0.
  for (int k = n - 1; k >= 0 && free >= 0; --k) {
    int c = source.GetInt(L"ColumnData_" + std::to_wstring(k), 0);
    if (c < 0 || c >= m || placed[size_t(c)]) continue;  // no such column, or named twice
    // Only the low 16 bits count, as a signed number: 40000 turns into -25536 and then 0, which
    // hides the column.
    int width =
        std::max(0, int(std::int16_t(source.GetInt(L"ColumnWidth_" + std::to_wstring(k), 0))));
    SetColumnWidth(c, width);
    placed[size_t(c)] = true;
    order[size_t(free--)] = c;
  }
  if (free == m - 1) return;  // nothing placed: the layout stays
  // Columns that were hidden when saved, or are new since, fill the remaining places, so order
  // names every column exactly once.
  for (int c = m - 1; c >= 0 && free >= 0; --c) {
    if (placed[size_t(c)]) continue;
    SetColumnWidth(c, 0);
    order[size_t(free--)] = c;
  }
  SetColumnOrder(order);
  RedrawItems();
}

void CListCtrl_Column_Persist::SwitchProfile(const std::wstring& name) {
  if (!m_config) return;
  // Must come before SetActiveProfile, or the current layout would overwrite the profile being
  // switched to.
  SaveState(*m_config);
  m_config->SetActiveProfile(name);
  LoadState(*m_config);
}

void CListCtrl_Column_Persist::ResetToDefault() {
  if (!m_config || !m_config->HasDefaults()) return;
  // Writes the defaults into the profile active at this moment, so it has to run before "Default"
  // is made active.
  m_config->ResetToDefaults();
  m_config->SetActiveProfile(L"Default");
  LoadState(m_config->GetDefaults());
}

void CListCtrl_Column_Persist::OnContextMenu(int x, int y) {
  // Windows reports -1, -1 for a menu asked for by keyboard; none is opened then.
  if (x == -1 && y == -1) return;
  std::vector<MenuItemDef> items;
  std::vector<std::wstring> profiles;
  if (m_config) {
    if (m_config->HasDefaults()) items.push_back({1, L"Reset"});
    m_config->GetProfiles(profiles);
    std::wstring active = m_config->GetActiveProfile();
    for (size_t i = 0; i < profiles.size(); ++i)
      items.push_back({int(i) + 2, profiles[i], {}, profiles[i] == active ? kMenuChecked : 0u});
  }
  int chosen = TrackPopupMenu(items, &Owner(), x, y);
  if (chosen == 1) {
    ResetToDefault();
  } else if (chosen >= 2 && m_config) {
    // The list is read again after the menu closes, into an empty vector because GetProfiles
    // appends, and the position is checked in case the list has become shorter.
    std::vector<std::wstring> fresh;
    m_config->GetProfiles(fresh);
    if (size_t(chosen - 2) < fresh.size()) SwitchProfile(fresh[size_t(chosen - 2)]);
  }
}
