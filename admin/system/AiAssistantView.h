#pragma once
// "AI Setup": the server's AI assistant and its provider (command 14713 read, 14714 write,
// 14718 test).
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "platform/ui/Wnd.h"

struct AIProviderEntry {
  std::wstring name, url, model;
};

class CAISetupView : public CFormView {
 public:
  CAISetupView();
  void OnInitialUpdate() override;

  bool Refresh();
  bool Apply() { return OnApply(); }
  bool OnApply();
  void OnReset() { Refresh(); }
  void OnTest();
  // The request text: the read has no body, the write the whole option block, the test the
  // provider lines with the key as typed. Empty when a typed key does not encipher.
  std::wstring BuildRequest(int module, int operation);

  const std::vector<AIProviderEntry>& Providers() const { return m_providers; }
  // The provider written: the chosen entry, or the stored name no entry matched.
  std::wstring ProviderName() const;
  void UpdateControls();
  // The last read left out part of the settings (NUL bytes): Apply stays off.
  bool PartlyRead() const;

 private:
  void OnProviderChange();
  void Modified();
  void SetQueueProcessing(bool queue);

  std::vector<AIProviderEntry> m_providers;
  std::wstring m_provider;  // as the last read gave it
  std::string m_keptKey;    // a stored key that did not decipher: written back as it came
  UnshowableBytes m_leftOut;  // what the last read took out
};

void RegisterAiAssistantView();
