// The codecs against OpenSSL's own primitives doing the same work.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/codec/TextConv.h"

namespace {

const std::string kValue = "outside-server-password-\xc3\xa4\xc3\xb6\xc3\xbc";

void BM_EncodeAesField(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(EncodeAesField("account@example.com", kValue));
}
BENCHMARK(BM_EncodeAesField);

void BM_DecodeAesField(benchmark::State& st) {
  const std::string f = EncodeAesField("account@example.com", kValue);
  for (auto _ : st) benchmark::DoNotOptimize(DecodeAesField("account@example.com", f));
}
BENCHMARK(BM_DecodeAesField);

// The same work done on the primitives alone: MD5 key, AES-128-CBC, Base64.
void BM_OpensslAesBase64(benchmark::State& st) {
  const std::string pass = "account@example.com";
  for (auto _ : st) {
    unsigned char d[16], key[16];
    unsigned n = 0;
    EVP_Digest(pass.data(), pass.size(), d, &n, EVP_md5(), nullptr);
    std::memcpy(key, d, 16);
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(c, EVP_aes_128_cbc(), nullptr, key, key);
    unsigned char out[128];
    int a = 0, b = 0;
    EVP_EncryptUpdate(c, out, &a, reinterpret_cast<const unsigned char*>(kValue.data()), static_cast<int>(kValue.size()));
    EVP_EncryptFinal_ex(c, out + a, &b);
    EVP_CIPHER_CTX_free(c);
    unsigned char text[200];
    benchmark::DoNotOptimize(EVP_EncodeBlock(text, out, a + b));
    std::string s = "{aes}";
    s.append(reinterpret_cast<char*>(text));
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_OpensslAesBase64);

void BM_Md5Crypt(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(Md5Crypt("password", "saltsalt"));
}
BENCHMARK(BM_Md5Crypt);

void BM_Sha256Hex(benchmark::State& st) {
  const std::string data(st.range(0), 'x');
  for (auto _ : st) benchmark::DoNotOptimize(Sha256Hex(data));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_Sha256Hex)->Arg(64)->Arg(65536);

void BM_OpensslSha256(benchmark::State& st) {
  const std::string data(st.range(0), 'x');
  for (auto _ : st) {
    unsigned char d[32];
    unsigned n = 0;
    EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(d);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_OpensslSha256)->Arg(64)->Arg(65536);

void BM_Base64EncodeRaw(benchmark::State& st) {
  const std::string data(65536, '\x5a');
  for (auto _ : st) benchmark::DoNotOptimize(Base64EncodeRaw(data));
  st.SetBytesProcessed(st.iterations() * 65536);
}
BENCHMARK(BM_Base64EncodeRaw);

void BM_OpensslEncodeBlock(benchmark::State& st) {
  const std::string data(65536, '\x5a');
  std::string out(4 * 65536 / 3 + 8, '\0');
  for (auto _ : st)
    benchmark::DoNotOptimize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                             reinterpret_cast<const unsigned char*>(data.data()), 65536));
  st.SetBytesProcessed(st.iterations() * 65536);
}
BENCHMARK(BM_OpensslEncodeBlock);

std::string MixedText() {
  std::string s;
  for (int i = 0; i < 2000; ++i) s += "Gr\xc3\xbc\xc3\x9f \xe4\xb8\xad ";
  return s;
}

void BM_Utf8ToWide(benchmark::State& st) {
  const std::string s = MixedText();
  for (auto _ : st) benchmark::DoNotOptimize(Utf8ToWide(s));
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_Utf8ToWide);

void BM_IconvUtf8ToWide(benchmark::State& st) {
  const std::string s = MixedText();
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  std::wstring out(s.size() + 1, L'\0');
  for (auto _ : st) {
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    char* o = reinterpret_cast<char*>(out.data());
    size_t oLeft = out.size() * sizeof(wchar_t);
    iconv(cd, &in, &inLeft, &o, &oLeft);
    benchmark::DoNotOptimize(out);
  }
  iconv_close(cd);
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_IconvUtf8ToWide);

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMORA_REGISTRY_MACHINE_DIR", "/nonexistent/velmora-bench", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
