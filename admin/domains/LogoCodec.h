#pragma once
// The domain logo as the "logoimage" element carries it: type, a time stamp and the Base64
// of the picture file, joined by ":"; and the private temporary file a stored logo is
// painted from.
#include <cstdint>
#include <string>

// The picture type of a file name: the text after the last "." in lower case ("jpe" and
// "jpeg" read as "jpg"), "jpg" when there is no "."; empty for any other type.
std::string LogoTypeOfPath(const std::string& path);

// The element for a picture file read at time now; empty when the type is not one of
// "jpg", "png" and "gif", or the file cannot be read or is empty.
std::string EncodeLogoFile(const std::string& path, std::uint64_t now);

// The picture of an element: its type (exactly "jpg", "png" or "gif") and bytes; false for
// any other value or one that decodes to nothing.
bool DecodeLogoValue(const std::string& value, std::string& type, std::string& bytes);

// A temporary picture file of this process: a new private file (mode 0600) with a unique
// name, removed when the object goes. Empty path when it could not be written.
class CLogoTempFile {
 public:
  CLogoTempFile() = default;
  ~CLogoTempFile() { Remove(); }
  CLogoTempFile(const CLogoTempFile&) = delete;
  CLogoTempFile& operator=(const CLogoTempFile&) = delete;
  // Replaces the file with a new one holding the bytes; false leaves no file.
  bool Write(const std::string& type, const std::string& bytes);
  void Remove();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
