#pragma once
// "Internet Settings": the SOCKS proxy through which the server reaches the internet
// (command 11013 read, 11014 write, 11018 test).
#include <cstdint>
#include <string>

#include "platform/ui/Wnd.h"
#include "shared/markup/XmlDB.h"

class CInternetParaView : public CFormView {
 public:
  CInternetParaView();
  void OnInitialUpdate() override;

  bool Refresh();
  bool Apply() { return OnApply(); }
  bool OnApply();
  void OnReset() { Refresh(); }
  void OnTestProxy();

  void LoadFromXml(CXmlDB& doc);
  // The lines inside "<internet>"; false when the port box holds no number (said, focused).
  bool BuildXml(std::wstring& block);
  void UpdateControls();

 private:
  bool Send(int operation, std::string& reply);
  bool ReadPort(std::uint64_t& port);
  void Modified();
  // a stored password that did not decipher under the user name it came with: written back
  // as it came while the password box stays empty
  std::string m_keptPass;
  bool m_partly = false;  // the last read left out part of the block: Apply stays off
};

void RegisterProxyView();
