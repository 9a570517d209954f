#pragma once
// Trusts the one certificate the stand-in server shows: set fingerprint once it is up.
#include <string>

#include "admin/connection/Connection.h"

class StandInPin : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};
