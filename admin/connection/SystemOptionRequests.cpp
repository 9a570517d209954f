#include "admin/connection/SystemOptionRequests.h"

#include "admin/connection/Connection.h"

namespace {
constexpr int kModuleDirectory = 143, kModuleDatabase = 144;
}

std::string EmptyBuiltinDirectory() { return SendCommand(kModuleDirectory, 16); }

std::string TestDatabaseConnection(const std::wstring& body) {
  return SendCommand(kModuleDatabase, 18, body, kDefaultReceiveTimeout);
}

std::string ImportDatabase(const std::wstring& body) {
  return SendCommand(kModuleDatabase, 19, body, kDatabaseReceiveTimeout);
}

std::string GetDatabaseRootPassword() { return SendCommand(kModuleDatabase, 13); }
