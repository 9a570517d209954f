#include "comxml/XmlParse.h"

#include <mutex>
#include <string>

#include "comxml/ConfigFile.h"
#include "platform/accounts/Accounts.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Certificate.h"
#include "shared/codec/Digest.h"
#include "shared/codec/TextConv.h"

namespace {

// ---- strings at the boundary ----

std::string Utf8Arg(BSTR b) {
  if (!b) return {};
  return BstrToString(b, static_cast<int>(SysStringLen(b)));
}

BSTR Utf8Result(const std::string& text) {
  std::u16string wide = Utf8ToUtf16(text.data(), static_cast<int>(text.size()));
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

std::string AnsiArg(BSTR b) {
  if (!b) return {};
  std::wstring wide = platform::Utf16ToWideText(std::u16string_view(b, SysStringLen(b)));
  return WideToAnsi(wide);
}

BSTR AnsiResult(const std::string& text) {
  std::u16string wide = platform::WideToUtf16Text(AnsiToWide(text));
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

// A hex argument's bytes (an argument that is not hex counts as empty).
std::string HexArg(BSTR b) { return HexDecode(AnsiArg(b)); }

template <class T>
HRESULT Put(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT PutBstr(BSTR* out, BSTR value) {
  if (!out) {
    SysFreeString(value);
    return E_POINTER;
  }
  if (!value) return E_OUTOFMEMORY;
  *out = value;
  return S_OK;
}

// ---- process-wide ----

std::mutex& FolderLock() {
  static std::mutex m;
  return m;
}
std::string& ProgramFolder() {
  static std::string folder;
  return folder;
}

// ---- password schemes ----

struct Scheme {
  const char* prefix;
  int16_t match;    // PwdCheck's code
  bool ignoreCase;  // digest comparison
};
const Scheme kSchemes[] = {
    {"{md5}", 1, true},     // code 0 and any unknown code
    {"{sha1}", 2, true},    // 1
    {"{plain}", 3, false},  // 2
    {"{crypt}", 4, false},  // 3
    {"{sha256}", 5, true},  // 4
    {"{sm3}", 6, true},     // 5
};
constexpr size_t kMaxSchemeText = 256;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const Scheme* SchemeOf(const std::string& text) {
  for (const auto& s : kSchemes)
    if (StartsWithNoCase(text, s.prefix)) return &s;
  return nullptr;
}

// The text after a scheme's prefix, computed from a password; crypt takes the salt of
// `existing` when one is given.
std::string SchemeBody(size_t index, const std::string& password, const std::string& existing) {
  switch (index) {
    case 0: return Md5Hex(password);
    case 1: return Sha1Hex(password);
    case 2: return Base64EncodeRaw(password);
    case 3: return MakeCryptPassword(password, existing);
    case 4: return Sha256Hex(password);
    default: return Sm3Hex(password);
  }
}

}  // namespace

bool MakePasswordSchemeText(const std::string& password, int code, std::string& out) {
  if (SchemeOf(password)) {
    out = password;
  } else {
    size_t index = (code >= 0 && code <= 5) ? static_cast<size_t>(code) : 0;
    out = std::string(kSchemes[index].prefix) + SchemeBody(index, password, {});
  }
  if (out.size() > kMaxSchemeText) {
    out.clear();
    return false;
  }
  return true;
}

int16_t CheckPasswordSchemeText(const std::string& stored, const std::string& input) {
  if (stored.empty() || input.size() > kMaxSchemeText) return 0;
  if (input.size() == 42 && input.compare(0, 5, "~PdM!") == 0)
    return EqualsNoCase(stored, input.substr(5)) ? 1 : 0;
  if (input.size() == 51 && input.compare(0, 5, "~PdS!") == 0)
    return EqualsNoCase(stored, input.substr(5)) ? 2 : 0;
  const Scheme* s = SchemeOf(stored);
  if (!s) return stored == input ? 1 : 0;
  size_t index = static_cast<size_t>(s - kSchemes);
  std::string body = stored.substr(std::char_traits<char>::length(s->prefix));
  std::string computed = SchemeBody(index, input, body);
  bool same = s->ignoreCase ? EqualsNoCase(body, computed) : body == computed;
  return same && !computed.empty() ? s->match : 0;
}

bool CheckServerVersion(const std::string& callerVersion) {
  std::string registered = ReadRegistryString("SOFTWARE\\Sorrel Velmora\\Server", "Version");
  if (registered.empty()) return true;
  if (registered.size() < 3 || registered.compare(0, 3, kDorvaneVersion, 3) != 0) return false;
  return callerVersion.size() >= 3 && callerVersion.compare(0, 3, registered, 0, 3) == 0;
}

// ---- IUnknown, IDispatch ----

HRESULT CXmlParse::QueryInterface(const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IXmlParse) {
    *out = static_cast<IXmlParse*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CXmlParse::GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) {
  return DispGetIDsOfNames(MethodTable(), names, count, ids);
}

HRESULT CXmlParse::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) {
  return DispInvoke(MethodTable(), static_cast<IXmlParse*>(this), id, flags, params, result);
}

const DispTable<IXmlParse>& CXmlParse::MethodTable() {
  using I = IXmlParse;
  static const DispMethod<I> methods[] = {
      DispEntry<I, &I::AddAttrib>(0x1, "AddAttrib"),
      DispEntry<I, &I::AddChildAttrib>(0x2, "AddChildAttrib"),
      DispEntry<I, &I::AddChildElem>(0x3, "AddChildElem"),
      DispEntry<I, &I::AddChildSubDoc>(0x4, "AddChildSubDoc"),
      DispEntry<I, &I::AddElem>(0x5, "AddElem"),
      DispEntry<I, &I::FindChildElem>(0x6, "FindChildElem"),
      DispEntry<I, &I::FindElem>(0x7, "FindElem"),
      DispEntry<I, &I::GetAttribName>(0x8, "GetAttribName"),
      DispEntry<I, &I::GetChildSubDoc>(0x9, "GetChildSubDoc"),
      DispEntry<I, &I::InsertChildElem>(0xB, "InsertChildElem"),
      DispEntry<I, &I::InsertChildSubDoc>(0xC, "InsertChildSubDoc"),
      DispEntry<I, &I::IntoElem>(0xD, "IntoElem"),
      DispEntry<I, &I::OutOfElem>(0xE, "OutOfElem"),
      DispEntry<I, &I::RemoveChildElem>(0xF, "RemoveChildElem"),
      DispEntry<I, &I::RemoveElem>(0x10, "RemoveElem"),
      DispEntry<I, &I::ResetPos>(0x11, "ResetPos"),
      DispEntry<I, &I::RestorePos>(0x12, "RestorePos"),
      DispEntry<I, &I::SavePos>(0x13, "SavePos"),
      DispEntry<I, &I::SetAttrib>(0x14, "SetAttrib"),
      DispEntry<I, &I::SetChildAttrib>(0x15, "SetChildAttrib"),
      DispEntry<I, &I::SetDoc>(0x16, "SetDoc"),
      DispEntry<I, &I::ResetChildPos>(0x17, "ResetChildPos"),
      DispEntry<I, &I::GetTagName>(0x18, "GetTagName"),
      DispEntry<I, &I::GetChildTagName>(0x19, "GetChildTagName"),
      DispEntry<I, &I::GetData>(0x1A, "GetData"),
      DispEntry<I, &I::GetChildData>(0x1B, "GetChildData"),
      DispEntry<I, &I::GetAttrib>(0x1C, "GetAttrib"),
      DispEntry<I, &I::GetChildAttrib>(0x1D, "GetChildAttrib"),
      DispEntry<I, &I::SetData>(0x1E, "SetData"),
      DispEntry<I, &I::SetChildData>(0x1F, "SetChildData"),
      DispEntry<I, &I::GetDoc>(0x20, "GetDoc"),
      DispEntry<I, &I::ReadDB>(0x21, "ReadDB"),
      DispEntry<I, &I::WriteDB>(0x22, "WriteDB"),
      DispEntry<I, &I::UTF8Encode>(0x23, "UTF8Encode"),
      DispEntry<I, &I::UTF8Decode>(0x24, "UTF8Decode"),
      DispEntry<I, &I::UTF7Encode>(0x25, "UTF7Encode"),
      DispEntry<I, &I::UTF7Decode>(0x26, "UTF7Decode"),
      DispEntry<I, &I::Imap_UTF7Encode>(0x27, "Imap_UTF7Encode"),
      DispEntry<I, &I::Imap_UTF7Decode>(0x28, "Imap_UTF7Decode"),
      DispEntry<I, &I::ResetMainPos>(0x29, "ResetMainPos"),
      DispEntry<I, &I::UCSEncode>(0x2A, "UCSEncode"),
      DispEntry<I, &I::UCSDecode>(0x2B, "UCSDecode"),
      DispEntry<I, &I::CreateCert>(0x2C, "CreateCert"),
      DispEntry<I, &I::ExportPkcs12>(0x2D, "ExportPkcs12"),
      DispEntry<I, &I::NTAuthenticate>(0x2E, "NTAuthenticate"),
      DispEntry<I, &I::InitControl>(0x2F, "InitControl"),
      DispEntry<I, &I::CheckUser>(0x31, "CheckUser"),
      DispEntry<I, &I::AESEncrypt>(0x33, "AESEncrypt"),
      DispEntry<I, &I::AESDecrypt>(0x34, "AESDecrypt"),
      DispEntry<I, &I::PwdCheck>(0x35, "PwdCheck"),
      DispEntry<I, &I::PwdEncrypt>(0x36, "PwdEncrypt"),
      DispEntry<I, &I::PwdDecrypt>(0x37, "PwdDecrypt"),
  };
  static const DispTable<I> table{methods, sizeof methods / sizeof methods[0]};
  return table;
}

ComClassRegistration CXmlParse::Registration() {
  return ComClassRegistration{
      CLSID_XmlParse, "XmlParse Class", kXmlParseProgId, kXmlParseVersionIndependentProgId,
      "Apartment",    LIBID_DORVANELib, "DORVANELib",    "1.0",
      IID_IXmlParse,  "IXmlParse"};
}

// ---- document methods ----

#define XP_LONG(expr) return Put<int32_t>(pVal, (expr) ? 1 : 0)

HRESULT CXmlParse::AddAttrib(BSTR a, BSTR v, int32_t* pVal) {
  XP_LONG(doc_.SetAttrib(Utf8Arg(a).c_str(), Utf8Arg(v).c_str()));
}
HRESULT CXmlParse::SetAttrib(BSTR a, BSTR v, int32_t* pVal) { return AddAttrib(a, v, pVal); }
HRESULT CXmlParse::AddChildAttrib(BSTR a, BSTR v, int32_t* pVal) {
  XP_LONG(doc_.SetChildAttrib(Utf8Arg(a).c_str(), Utf8Arg(v).c_str()));
}
HRESULT CXmlParse::SetChildAttrib(BSTR a, BSTR v, int32_t* pVal) {
  return AddChildAttrib(a, v, pVal);
}
HRESULT CXmlParse::AddChildElem(BSTR n, BSTR v, int32_t* pVal) {
  XP_LONG(doc_.AddChildElem(Utf8Arg(n).c_str(), Utf8Arg(v).c_str()));
}
HRESULT CXmlParse::AddChildSubDoc(BSTR d, int32_t* pVal) {
  XP_LONG(doc_.AddChildSubDoc(Utf8Arg(d).c_str()));
}
HRESULT CXmlParse::AddElem(BSTR n, BSTR v, int32_t* pVal) {
  XP_LONG(doc_.AddElem(Utf8Arg(n).c_str(), Utf8Arg(v).c_str()));
}
HRESULT CXmlParse::FindChildElem(BSTR n, int32_t* pVal) {
  XP_LONG(doc_.FindChildElem(Utf8Arg(n).c_str()));
}
HRESULT CXmlParse::FindElem(BSTR n, int32_t* pVal) { XP_LONG(doc_.FindElem(Utf8Arg(n).c_str())); }
HRESULT CXmlParse::GetAttribName(int32_t n, BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetAttribName(n)));
}
HRESULT CXmlParse::GetChildSubDoc(BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetChildSubDoc()));
}
HRESULT CXmlParse::InsertChildElem(BSTR n, BSTR v, int32_t* pVal) {
  XP_LONG(doc_.InsertChildElem(Utf8Arg(n).c_str(), Utf8Arg(v).c_str()));
}
HRESULT CXmlParse::InsertChildSubDoc(BSTR d, int32_t* pVal) {
  XP_LONG(doc_.InsertChildSubDoc(Utf8Arg(d).c_str()));
}
HRESULT CXmlParse::IntoElem(int32_t* pVal) { XP_LONG(doc_.IntoElem()); }
HRESULT CXmlParse::OutOfElem(int32_t* pVal) { XP_LONG(doc_.OutOfElem()); }
HRESULT CXmlParse::RemoveChildElem(int32_t* pVal) { XP_LONG(doc_.RemoveChildElem()); }
HRESULT CXmlParse::RemoveElem(int32_t* pVal) { XP_LONG(doc_.RemoveElem()); }
HRESULT CXmlParse::ResetPos() {
  doc_.ResetPos();
  return S_OK;
}
HRESULT CXmlParse::RestorePos(BSTR n, int32_t* pVal) {
  XP_LONG(doc_.RestorePos(Utf8Arg(n).c_str()));
}
HRESULT CXmlParse::SavePos(BSTR n, int32_t* pVal) { XP_LONG(doc_.SavePos(Utf8Arg(n).c_str())); }
HRESULT CXmlParse::SetDoc(BSTR d, int32_t* pVal) { XP_LONG(doc_.SetDoc(Utf8Arg(d))); }
HRESULT CXmlParse::ResetChildPos() {
  doc_.ResetChildPos();
  return S_OK;
}
HRESULT CXmlParse::ResetMainPos() {
  doc_.ResetMainPos();
  return S_OK;
}
HRESULT CXmlParse::GetTagName(BSTR* pVal) { return PutBstr(pVal, Utf8Result(doc_.GetTagName())); }
HRESULT CXmlParse::GetChildTagName(BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetChildTagName()));
}
HRESULT CXmlParse::GetData(BSTR* pVal) { return PutBstr(pVal, Utf8Result(doc_.GetData())); }
HRESULT CXmlParse::GetChildData(BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetChildData()));
}
HRESULT CXmlParse::GetAttrib(BSTR a, BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetAttrib(Utf8Arg(a).c_str())));
}
HRESULT CXmlParse::GetChildAttrib(BSTR a, BSTR* pVal) {
  return PutBstr(pVal, Utf8Result(doc_.GetChildAttrib(Utf8Arg(a).c_str())));
}
HRESULT CXmlParse::SetData(BSTR d, int32_t* pVal) { XP_LONG(doc_.SetData(Utf8Arg(d).c_str())); }
HRESULT CXmlParse::SetChildData(BSTR d, int32_t* pVal) {
  XP_LONG(doc_.SetChildData(Utf8Arg(d).c_str()));
}
HRESULT CXmlParse::GetDoc(BSTR* pVal) { return PutBstr(pVal, Utf8Result(doc_.GetDoc())); }

// ---- files ----

HRESULT CXmlParse::ReadDB(BSTR name, int32_t* pVal) {
  if (!pVal) return E_POINTER;
  std::string text;
  switch (ReadConfigFile(Utf8Arg(name), text)) {
    case ConfigReadResult::Missing:
      doc_.SetDoc("");
      *pVal = 1;
      break;
    case ConfigReadResult::Empty: *pVal = 0; break;
    case ConfigReadResult::Read: *pVal = doc_.SetDoc(std::move(text)) ? 1 : 0; break;
  }
  return S_OK;
}

HRESULT CXmlParse::WriteDB(BSTR name, int32_t* pVal) {
  XP_LONG(WriteConfigFile(Utf8Arg(name), doc_.GetDoc()));
}

// ---- text codecs (system code page) ----

HRESULT CXmlParse::UTF8Encode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(HexEncode(std::string_view(AnsiToUtf8(AnsiArg(t))))));
}
HRESULT CXmlParse::UTF8Decode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(Utf8ToAnsi(HexArg(t))));
}
HRESULT CXmlParse::UTF7Encode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(AnsiToUtf7(AnsiArg(t).c_str())));
}
HRESULT CXmlParse::UTF7Decode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(Utf7ToAnsi(AnsiArg(t).c_str())));
}
HRESULT CXmlParse::Imap_UTF7Encode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(AnsiToImapUtf7(AnsiArg(t))));
}
HRESULT CXmlParse::Imap_UTF7Decode(BSTR t, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(ImapUtf7ToAnsi(AnsiArg(t))));
}

HRESULT CXmlParse::UCSEncode(BSTR t, BSTR* pVal) {
  std::u16string wide = platform::WideToUtf16Text(AnsiToWide(AnsiArg(t)));
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return PutBstr(pVal, AnsiResult(Base64EncodeRaw(bytes)));
}

HRESULT CXmlParse::UCSDecode(BSTR t, BSTR* pVal) {
  std::string bytes = Base64DecodeRaw(AnsiArg(t));
  std::u16string wide;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (c == 0) break;
    wide.push_back(c);
  }
  return PutBstr(pVal, AnsiResult(WideToAnsi(platform::Utf16ToWideText(wide))));
}

// ---- AES fields and stored passwords (system code page, hex arguments) ----

HRESULT CXmlParse::AESEncrypt(BSTR user, BSTR pwd, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(EncodeAesField(HexArg(user), HexArg(pwd))));
}

HRESULT CXmlParse::AESDecrypt(BSTR user, BSTR pwd, BSTR* pVal) {
  return PutBstr(
      pVal, AnsiResult(HexEncode(std::string_view(DecodeAesField(HexArg(user), HexArg(pwd))))));
}

HRESULT CXmlParse::PwdEncrypt(BSTR user, BSTR pwd, int32_t code, BSTR* pVal) {
  std::string scheme;
  if (!MakePasswordSchemeText(HexArg(pwd), code, scheme)) return PutBstr(pVal, AnsiResult(""));
  return PutBstr(pVal, AnsiResult(EncodeKeyField(HexArg(user), scheme)));
}

HRESULT CXmlParse::PwdDecrypt(BSTR user, BSTR pwd, BSTR* pVal) {
  return PutBstr(pVal, AnsiResult(DecodeKeyField(HexArg(user), HexArg(pwd))));
}

HRESULT CXmlParse::PwdCheck(BSTR user, BSTR pwd, BSTR input, int16_t* pVal) {
  if (!pVal) return E_POINTER;
  std::string stored = DecodeKeyField(HexArg(user), HexArg(pwd));
  *pVal = CheckPasswordSchemeText(stored, HexArg(input));
  return S_OK;
}

// ---- certificates, accounts, version, program folder ----

HRESULT CXmlParse::CreateCert(BSTR cert, BSTR key, BSTR info, int32_t* pVal) {
  XP_LONG(CreateCertificateFromInfo(Utf8Arg(cert).c_str(), Utf8Arg(key).c_str(),
                                    Utf8Arg(info).c_str()));
}

HRESULT CXmlParse::ExportPkcs12(BSTR cert, BSTR key, BSTR out, BSTR pwd, int32_t* pVal) {
  XP_LONG(ExportPkcs12File(Utf8Arg(cert).c_str(), Utf8Arg(key).c_str(), Utf8Arg(out).c_str(),
                           Utf8Arg(pwd).c_str()));
}

HRESULT CXmlParse::NTAuthenticate(BSTR domain, BSTR user, BSTR password, int32_t* pVal) {
  std::string d = Utf8Arg(domain), u = Utf8Arg(user), p = Utf8Arg(password);
  if (d.find("://") != std::string::npos) XP_LONG(VerifyAdsiLogon(d.c_str(), u.c_str(), p.c_str()));
  XP_LONG(VerifyNtlmLogon(d.c_str(), u.c_str(), p.c_str()));
}

HRESULT CXmlParse::CheckUser(BSTR, BSTR pass, int16_t* pVal) {
  return Put<int16_t>(pVal, CheckServerVersion(AnsiArg(pass)) ? 1 : 0);
}

HRESULT CXmlParse::InitControl(BSTR path) {
  std::string folder = AnsiArg(path);
  if (folder.size() > 127) folder.resize(127);
  std::lock_guard<std::mutex> lock(FolderLock());
  ProgramFolder() = folder;
  return S_OK;
}
