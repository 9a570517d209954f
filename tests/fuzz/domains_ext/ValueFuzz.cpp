// Directory user replies (14519, 14520) and stored logo elements take any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/connection/DomainExtRequests.h"
#include "admin/domains/LogoCodec.h"

// Gives the same bytes to two unrelated readers, the directory user reply and the logo value, and
// aborts when either returns something outside its limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<UserInfoRecord> users;
  int r = ReadDirectoryUsers(input, "ldapuser", users);
  if (r != kDirectoryRead && r != kDirectoryRefused && r != kDirectoryNoAnswer) std::abort();
  // Checked whatever the outcome was, so records left behind by a refused reply must fit their
  // widths too.
  for (const auto& u : users)
    if (u.name.size() > UserInfoRecord::kNameLen ||
        u.homephone.size() > UserInfoRecord::kHomePhoneLen)
      std::abort();
  std::string type, bytes;
  // Type and bytes are held to these rules only when the decoder accepts the value.
  if (DecodeLogoValue(input, type, bytes) &&
      (bytes.empty() || (type != "jpg" && type != "png" && type != "gif")))
    std::abort();
  return 0;
}
