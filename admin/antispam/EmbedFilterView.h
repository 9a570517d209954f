#pragma once
// "Embed Image Filter" (node 29): the "embedfilter" block (recognition on, external mail
// only, the size limit and the keyword list, which travels Base64-coded), the keyword list's
// import and export, a trial recognition of an image and the clearing of the server's
// recognition cache.
#include <cstdint>
#include <string>

#include "admin/antispam/SettingsFormView.h"
#include "admin/shell/SettingsListEditor.h"

struct EmbedFilterSettings {
  std::uint32_t enable = 0, external = 1;
  std::wstring maxSize = L"500";
  std::wstring keywords;  // joined by ";": set by a read that brings them and by each write
};

class CEmbedFilterView : public CSettingsFormView<EmbedFilterSettings> {
 public:
  CEmbedFilterView();

  void OnAddKeyword() { m_editor.OnAdd(); }
  void OnDeleteKeywords() { m_editor.OnDelete(); }
  void OnImportKeywords();
  void OnExportKeywords() { m_editor.OnExport(); }
  void OnTestOcr();
  void OnClearCache();
  StringListModel& Keywords() { return m_editor.Model(); }

  // Images above this many bytes are not sent (the setting's default: 32 MiB).
  static std::uint64_t MaxTestImageBytes();

 protected:
  void OnViewCreated() override;
  void OnOtherChild(const std::string& tag, const std::string& data) override;
  void OnShown() override;
  std::wstring InsertKept(const std::wstring& block) override;

 private:
  CStringListEditor m_editor;
};

// The private folder of this run for files handed to other programs (mode 0700 in the user's
// temporary folder, removed at exit); empty when none can be made.
std::string PrivateRunFolder();
