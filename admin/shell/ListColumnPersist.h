#pragma once
// A report list whose column order and widths survive from one run to the next, kept per
// list name and profile in the program's settings, with built-in defaults in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

struct FontDescription {
  std::wstring face;
  int height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  int italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, quality = 0,
      pitchAndFamily = 0, clipPrecision = 0;
  bool operator==(const FontDescription&) const = default;
};

class PersistViewConfig {
 public:
  explicit PersistViewConfig(std::wstring section) : m_section(std::move(section)) {}
  virtual ~PersistViewConfig() = default;
  virtual std::wstring ReadValue(const std::wstring& section, const std::wstring& name,
                                 const std::wstring& def) = 0;
  virtual void WriteValue(const std::wstring& section, const std::wstring& name,
                          const std::wstring& value) = 0;
  virtual void RemoveSection(const std::wstring& section) = 0;

  static std::wstring BoolToText(bool v) { return v ? L"TRUE" : L"FALSE"; }
  static std::wstring IntToText(int v) { return std::to_wstring(v); }
  static std::wstring FloatToText(double v, int decimals);
  static std::wstring IntArrayToText(const std::vector<int>& v, const std::wstring& sep);
  static std::wstring TextArrayToText(const std::vector<std::wstring>& v, const std::wstring& sep);
  static std::wstring FontToText(const FontDescription& f);
  static std::wstring RectToText(const CRect& r);
  static std::wstring ColourToText(COLORREF c);
  static void SplitTextValue(const std::wstring& text, std::vector<std::wstring>& out,
                             const std::wstring& sep);

  virtual std::wstring GetSection() { return m_section; }
  virtual std::wstring GetString(const std::wstring& name, const std::wstring& def);
  bool GetBool(const std::wstring& name, bool def);
  int GetInt(const std::wstring& name, int def);
  double GetFloat(const std::wstring& name, double def);
  FontDescription GetFont(const std::wstring& name);
  CRect GetRect(const std::wstring& name, const CRect& def);
  COLORREF GetColour(const std::wstring& name, COLORREF def);
  void GetIntArray(const std::wstring& name, std::vector<int>& out, const std::wstring& sep);
  void GetTextArray(const std::wstring& name, std::vector<std::wstring>& out,
                    const std::wstring& sep);
  void SetString(const std::wstring& name, const std::wstring& value);
  void SetBool(const std::wstring& name, bool v) { SetString(name, BoolToText(v)); }
  void SetInt(const std::wstring& name, int v) { SetString(name, IntToText(v)); }
  void SetFloat(const std::wstring& name, double v, int decimals) {
    SetString(name, FloatToText(v, decimals));
  }
  void SetIntArray(const std::wstring& name, const std::vector<int>& v, const std::wstring& sep) {
    SetString(name, IntArrayToText(v, sep));
  }
  void SetTextArray(const std::wstring& name, const std::vector<std::wstring>& v,
                    const std::wstring& sep) {
    SetString(name, TextArrayToText(v, sep));
  }
  void SetFont(const std::wstring& name, const FontDescription& f) {
    SetString(name, FontToText(f));
  }
  void SetRect(const std::wstring& name, const CRect& r) { SetString(name, RectToText(r)); }
  void SetColour(const std::wstring& name, COLORREF c) { SetString(name, ColourToText(c)); }
  virtual void ResetSection() { RemoveSection(GetSection()); }

 protected:
  std::wstring m_section;
};

class PersistViewConfigDefault : public PersistViewConfig {
 public:
  class PersistViewConfigLocal : public PersistViewConfig {
   public:
    using PersistViewConfig::PersistViewConfig;
    std::wstring ReadValue(const std::wstring&, const std::wstring& name,
                           const std::wstring& def) override;
    void WriteValue(const std::wstring&, const std::wstring& name,
                    const std::wstring& value) override;
    void RemoveSection(const std::wstring&) override;
    std::vector<std::wstring> names, values;
  };
  explicit PersistViewConfigDefault(std::wstring section)
      : PersistViewConfig(section), m_defaults(section) {}
  std::wstring GetString(const std::wstring& name, const std::wstring& def) override;
  virtual PersistViewConfigLocal& GetDefaults() { return m_defaults; }
  virtual bool HasDefaults() const { return !m_defaults.names.empty(); }
  virtual void ResetToDefaults();

 protected:
  PersistViewConfigLocal m_defaults;
};

class PersistViewConfigProfiles : public PersistViewConfigDefault {
 public:
  explicit PersistViewConfigProfiles(std::wstring section)
      : PersistViewConfigDefault(section), m_current(std::move(section)) {}
  std::wstring GetSection() override;
  void ResetSection() override;
  virtual void SplitSection(const std::wstring& section, std::wstring& base,
                            std::wstring& profile) const;
  virtual std::wstring MakeSection(const std::wstring& base, const std::wstring& profile) const;
  virtual void GetProfiles(std::vector<std::wstring>& out);
  virtual std::wstring GetActiveProfile();
  virtual void SetActiveProfile(const std::wstring& name);
  virtual void AddProfile(const std::wstring& name);
  virtual void RemoveProfile(const std::wstring& name);

 protected:
  std::wstring m_current;
};

// The settings under the program's profile key in the registry: one key per section.
class PersistViewConfigWinApp : public PersistViewConfigProfiles {
 public:
  static constexpr const wchar_t* kProfileKey = L"Software\\Sorrel Velmora\\Admin";
  using PersistViewConfigProfiles::PersistViewConfigProfiles;
  std::wstring ReadValue(const std::wstring& section, const std::wstring& name,
                         const std::wstring& def) override;
  void WriteValue(const std::wstring& section, const std::wstring& name,
                  const std::wstring& value) override;
  void RemoveSection(const std::wstring& section) override;
};

class CListCtrl_Column_Persist : public CListCtrl {
 public:
  CListCtrl_Column_Persist(CWnd& owner, int id) : CListCtrl(owner, id) {}
  ~CListCtrl_Column_Persist();
  // Binds the header menu once the list's window exists.
  void PreSubclassWindow();
  // Takes the settings object; the columns as they are now become its defaults.
  void AttachConfig(std::unique_ptr<PersistViewConfigProfiles> config);
  PersistViewConfigProfiles* Config() const { return m_config.get(); }
  void SaveLayout(bool toCustomise);
  void SaveState(PersistViewConfig& target);
  void LoadState(PersistViewConfig& source);
  void SwitchProfile(const std::wstring& name);
  void ResetToDefault();
  // The header menu at a point of the header (-1, -1: the menu key, which does nothing).
  void OnContextMenu(int x, int y);

 private:
  std::unique_ptr<PersistViewConfigProfiles> m_config;
};
