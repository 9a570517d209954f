#pragma once
// Digests printed as lowercase hexadecimal, and the "$1$" MD5-crypt password form.

#include <cstddef>
#include <string>
#include <string_view>

// Each writes the digest as lowercase hex and a NUL into out (33, 41, 65, 65 bytes).
// A length of 0 takes the input up to its NUL. Nothing happens when data or out is null.
void Md5Hex(const char* data, std::size_t length, char* out);
void Sha1Hex(const char* data, std::size_t length, char* out);
void Sha256Hex(const char* data, std::size_t length, char* out);
// Returns the number of characters written (64; 0 when the digest is unavailable).
int Sm3Hex(const char* data, std::size_t length, char* out);
// Every byte of the input (an empty one gives the digest of nothing).
std::string Md5Hex(std::string_view data);
std::string Sha1Hex(std::string_view data);
std::string Sha256Hex(std::string_view data);
std::string Sm3Hex(std::string_view data);

// "$1$" + salt (its first 8 bytes) + "$" + 22 characters into out (>= 35 bytes); out stays
// empty when the digest cannot be set up.
void Md5Crypt(const char* password, const char* salt, char* out);
std::string Md5Crypt(const std::string& password, const std::string& salt);

// Md5Crypt with the salt of an existing value ("$1$" skipped, up to the next "$", at most 8
// characters), or a new random salt of 8 characters when existing is null or empty.
// Returns out (>= 35 bytes). Verifying is comparing the result with the stored value.
char* MakeCryptPassword(const char* password, const char* existing, char* out);
std::string MakeCryptPassword(const std::string& password, const std::string& existing = {});
