// Base64 (RFC 4648, standard alphabet) and the "{BASE64}" value form.
#pragma once

#include <cstdint>
#include <string>

// Empty input gives "". With lineBreaks, CR LF after every 76 characters.
std::string Base64Encode(const void* data, uint32_t length, bool lineBreaks);
inline std::string Base64Encode(const std::string& bytes, bool lineBreaks = false) {
  return Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), lineBreaks);
}
// The other form: replaces output with the text and returns its length.
uint32_t Base64Encode(const void* data, uint32_t length, std::string& output, bool lineBreaks);

// Decodes into output (capacity bytes, zeroed first); whitespace skipped, stops at the first
// "=", missing padding tolerated. 0 when the capacity is below 3 * ceil(n / 4) + 1. The output
// is followed by a zero byte inside the capacity.
uint32_t Base64Decode(void* output, uint32_t capacity, const std::string& text);
// Convenience: decodes into a string (sized for the text).
std::string Base64DecodeToString(const std::string& text);

// "{BASE64}" + Base64 without line breaks.
std::string EncodeBase64Value(const void* data, uint32_t length);
inline std::string EncodeBase64Value(const std::string& bytes) {
  return EncodeBase64Value(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
// A "{BASE64}" value (prefix in any case) decoded, or any other value copied unchanged (at
// most capacity bytes). Output zeroed first.
uint32_t DecodeBase64Value(void* output, uint32_t capacity, const std::string& value);
// Convenience: the decoded bytes of a value as a string.
std::string DecodeBase64ValueToString(const std::string& value);
