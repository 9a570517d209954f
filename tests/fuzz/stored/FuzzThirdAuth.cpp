// A domain's thirdauth value as the table holds it: split at "||", and the secret field
// deciphered and Base64-decoded into its 128-byte buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commaildb/mailstore/OutsideAuth.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> f = SplitThirdAuth(text);
  size_t joined = 0;
  for (const std::string& s : f) joined += s.size();
  FUZZ_CHECK(!f.empty() || text.empty());
  FUZZ_CHECK(joined + 2 * (f.empty() ? 0 : f.size() - 1) == text.size());
  if (f.size() >= 6) {
    std::string secret = DecodeThirdAuthSecret(f[5], f[4]);
    FUZZ_CHECK(secret.size() <= 127);
  }
  // The raw text as field 5 too: the decoding must hold for any length.
  FUZZ_CHECK(DecodeThirdAuthSecret(text, "").size() <= 127);
  return 0;
}
