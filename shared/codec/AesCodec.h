#pragma once
// The enciphered value forms: "{aes}" fields and key fields, and the layers under them:
// AES-128-CBC (key and IV are the first 16 bytes of a key text, completed with zero
// bytes), PKCS#7 padding of 1 to 16 bytes, Base64 of whole blocks, and the key texts
// derived from a pass phrase. An empty pass phrase stands for the default pass phrase
// (SharedSettings.h). Nothing throws; the field operations return the value unchanged
// when it cannot be enciphered or deciphered.

#include <cstddef>
#include <string>
#include <string_view>

// 0 on success, -1 on failure (missing data or key, length 0).
int AesCbcEncrypt(const char* data, std::size_t length, const char* key, std::size_t keyLength,
                  std::string& out);
// -1 when the ciphertext is not whole blocks (at least one) or its padding is wrong.
int AesCbcDecrypt(const char* data, std::size_t length, const char* key, std::size_t keyLength,
                  std::string& out);
int AesCbcEncryptString(const std::string& data, const std::string& key, std::string& out);
int AesCbcDecryptString(const std::string& data, const std::string& key, std::string& out);

// False for an empty input or one above 1,000,000,000 bytes; or, when decoding, a text
// that is not Base64 (white space around it is allowed).
bool EncodeBase64Block(const std::string& in, std::string& out);
bool DecodeBase64Block(const std::string& in, std::string& out);

// Key texts derived from a pass phrase: 32 characters (MD5) for "{aes}" fields, 40
// characters (SHA-1) for key fields.
std::string OwnAlphabetMd5(const std::string& passPhrase);
std::string OwnAlphabetSha1(const std::string& passPhrase);

// AES then Base64 under a key text (not a pass phrase); out is cleared first.
bool AesBase64Encrypt(const std::string& data, const std::string& keyText, std::string& out);
bool AesBase64Decrypt(const std::string& text, const std::string& keyText, std::string& out);

std::string EncodeAesField(const std::string& passPhrase, const std::string& value);
std::string DecodeAesField(const std::string& passPhrase, const std::string& value);

// True when the text could be a key field: the empty text counts as shaped here.
bool IsBase64Shaped(std::string_view text);
// admin's form: the same test, but false for the empty text.
bool IsBase64ShapedNonEmpty(std::string_view text);

std::string EncodeKeyField(const std::string& passPhrase, const std::string& value);
std::string DecodeKeyField(const std::string& passPhrase, const std::string& value);
