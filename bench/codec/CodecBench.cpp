// The codecs against OpenSSL's own primitives (and iconv) doing the same work, run in pairs
// (bench/support/Paired.h). Targets: the "{aes}" field within 2x of the bare MD5 + AES-128-CBC +
// Base64 steps, the digest, Base64 and UTF-8 conversion within 1.5x. MD5-crypt and the
// field decoding have no peer here and are timed alone.
// Argument: the number of pairs (default 7).
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/Paired.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/codec/TextConv.h"

namespace {

const std::string kValue = "outside-server-password-\xc3\xa4\xc3\xb6\xc3\xbc";

// The "{aes}" field's work on the primitives alone: MD5 key, AES-128-CBC, Base64.
void OpensslAesBase64() {
  const std::string pass = "account@example.com";
  unsigned char d[16], key[16];
  unsigned n = 0;
  EVP_Digest(pass.data(), pass.size(), d, &n, EVP_md5(), nullptr);
  std::memcpy(key, d, 16);
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(c, EVP_aes_128_cbc(), nullptr, key, key);
  unsigned char out[128];
  int a = 0, b = 0;
  EVP_EncryptUpdate(c, out, &a, reinterpret_cast<const unsigned char*>(kValue.data()),
                    static_cast<int>(kValue.size()));
  EVP_EncryptFinal_ex(c, out + a, &b);
  EVP_CIPHER_CTX_free(c);
  unsigned char text[200];
  benchmark::DoNotOptimize(EVP_EncodeBlock(text, out, a + b));
  std::string s = "{aes}";
  s.append(reinterpret_cast<char*>(text));
  benchmark::DoNotOptimize(s);
}

std::string MixedText() {
  std::string s;
  for (int i = 0; i < 2000; ++i) s += "Gr\xc3\xbc\xc3\x9f \xe4\xb8\xad ";
  return s;
}

// Time per call of fn, over n calls.
void Alone(const char* name, int n, const std::function<void()>& fn) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) fn();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-48s %.2f us per call (no peer)\n", name, s / n * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMORA_REGISTRY_MACHINE_DIR", "/nonexistent/velmora-bench", 1);
  const int pairs = bench::PairsArg(argc, argv, 7);

  bench::RunPaired(
      "EncodeAesField / OpenSSL MD5+AES+Base64",
      bench::Repeat(
          20000, [] { benchmark::DoNotOptimize(EncodeAesField("account@example.com", kValue)); }),
      bench::Repeat(20000, OpensslAesBase64), 2.0, pairs);

  for (size_t size : {size_t{64}, size_t{65536}}) {
    const std::string data(size, 'x');
    const int n = size == 64 ? 200000 : 2000;
    bench::RunPaired("Sha256Hex / EVP_Digest, " + std::to_string(size) + " bytes",
                     bench::Repeat(n, [&] { benchmark::DoNotOptimize(Sha256Hex(data)); }),
                     bench::Repeat(n,
                                   [&] {
                                     unsigned char d[32];
                                     unsigned len = 0;
                                     EVP_Digest(data.data(), data.size(), d, &len, EVP_sha256(),
                                                nullptr);
                                     benchmark::DoNotOptimize(d);
                                   }),
                     1.5, pairs);
  }

  {
    const std::string data(65536, '\x5a');
    std::string out(4 * 65536 / 3 + 8, '\0');
    bench::RunPaired(
        "Base64EncodeRaw / EVP_EncodeBlock, 64 KB",
        bench::Repeat(2000, [&] { benchmark::DoNotOptimize(Base64EncodeRaw(data)); }),
        bench::Repeat(2000,
                      [&] {
                        benchmark::DoNotOptimize(EVP_EncodeBlock(
                            reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), 65536));
                      }),
        1.5, pairs);
  }

  {
    const std::string s = MixedText();
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    std::wstring out(s.size() + 1, L'\0');
    bench::RunPaired("Utf8ToWide / iconv, 26 KB",
                     bench::Repeat(2000, [&] { benchmark::DoNotOptimize(Utf8ToWide(s)); }),
                     bench::Repeat(2000,
                                   [&] {
                                     char* in = const_cast<char*>(s.data());
                                     size_t inLeft = s.size();
                                     char* o = reinterpret_cast<char*>(out.data());
                                     size_t oLeft = out.size() * sizeof(wchar_t);
                                     iconv(cd, &in, &inLeft, &o, &oLeft);
                                     benchmark::DoNotOptimize(out);
                                   }),
                     1.5, pairs);
    iconv_close(cd);
  }

  const std::string field = EncodeAesField("account@example.com", kValue);
  Alone("DecodeAesField", 20000,
        [&] { benchmark::DoNotOptimize(DecodeAesField("account@example.com", field)); });
  Alone("Md5Crypt", 200, [] { benchmark::DoNotOptimize(Md5Crypt("password", "saltsalt")); });
  return 0;
}
