// CXmlParse: the XmlParse object of Dorvane. One markup document with its positions per
// object; the codec, password, certificate and account methods use no object state.
#pragma once

#include <vector>

#include "comxml/IXmlParse.h"
#include "platform/com/ComModule.h"
#include "platform/com/Dispatch.h"
#include "shared/markup/XmlDB.h"

class CXmlParse final : public IXmlParse, private CComObjectRoot {
 public:
  explicit CXmlParse(CComModule& module) : CComObjectRoot(module) {}

  // IUnknown, IDispatch
  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  HRESULT GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) override;
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override;

  static const DispTable<IXmlParse>& MethodTable();
  static ComClassRegistration Registration();

  // IXmlParse
  HRESULT AddAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) override;
  HRESULT AddChildAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) override;
  HRESULT AddChildElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) override;
  HRESULT AddChildSubDoc(BSTR pstrSubDoc, int32_t* pVal) override;
  HRESULT AddElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) override;
  HRESULT FindChildElem(BSTR pstrName, int32_t* pVal) override;
  HRESULT FindElem(BSTR pstrName, int32_t* pVal) override;
  HRESULT GetAttribName(int32_t n, BSTR* pVal) override;
  HRESULT GetChildSubDoc(BSTR* pVal) override;
  HRESULT InsertChildElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) override;
  HRESULT InsertChildSubDoc(BSTR pstrSubDoc, int32_t* pVal) override;
  HRESULT IntoElem(int32_t* pVal) override;
  HRESULT OutOfElem(int32_t* pVal) override;
  HRESULT RemoveChildElem(int32_t* pVal) override;
  HRESULT RemoveElem(int32_t* pVal) override;
  HRESULT ResetPos() override;
  HRESULT RestorePos(BSTR pstrPosName, int32_t* pVal) override;
  HRESULT SavePos(BSTR pstrPosName, int32_t* pVal) override;
  HRESULT SetAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) override;
  HRESULT SetChildAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) override;
  HRESULT SetDoc(BSTR pstrDoc, int32_t* pVal) override;
  HRESULT ResetChildPos() override;
  HRESULT GetTagName(BSTR* pVal) override;
  HRESULT GetChildTagName(BSTR* pVal) override;
  HRESULT GetData(BSTR* pVal) override;
  HRESULT GetChildData(BSTR* pVal) override;
  HRESULT GetAttrib(BSTR pstrAttrib, BSTR* pVal) override;
  HRESULT GetChildAttrib(BSTR pstrAttrib, BSTR* pVal) override;
  HRESULT SetData(BSTR pstrData, int32_t* pVal) override;
  HRESULT SetChildData(BSTR pstrData, int32_t* pVal) override;
  HRESULT GetDoc(BSTR* pVal) override;
  HRESULT ReadDB(BSTR pstrFileName, int32_t* pVal) override;
  HRESULT WriteDB(BSTR pstrFileName, int32_t* pVal) override;
  HRESULT UTF8Encode(BSTR strText, BSTR* pVal) override;
  HRESULT UTF8Decode(BSTR strEncode, BSTR* pVal) override;
  HRESULT UTF7Encode(BSTR strText, BSTR* pVal) override;
  HRESULT UTF7Decode(BSTR strEncode, BSTR* pVal) override;
  HRESULT Imap_UTF7Encode(BSTR strText, BSTR* pVal) override;
  HRESULT Imap_UTF7Decode(BSTR strEncode, BSTR* pVal) override;
  HRESULT ResetMainPos() override;
  HRESULT UCSEncode(BSTR strText, BSTR* pVal) override;
  HRESULT UCSDecode(BSTR strEncode, BSTR* pVal) override;
  HRESULT CreateCert(BSTR pstrCert, BSTR pstrKey, BSTR pstrCertInfo, int32_t* pVal) override;
  HRESULT ExportPkcs12(BSTR pstrCert, BSTR pstrKey, BSTR pstrOutFile, BSTR pstrPwd,
                       int32_t* pVal) override;
  HRESULT NTAuthenticate(BSTR bstrDomain, BSTR bstrUser, BSTR bstrPassword, int32_t* pVal) override;
  HRESULT InitControl(BSTR pstrProgPath) override;
  HRESULT CheckUser(BSTR bstrUser, BSTR bstrPass, int16_t* pVal) override;
  HRESULT AESEncrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) override;
  HRESULT AESDecrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) override;
  HRESULT PwdCheck(BSTR bstrUser, BSTR bstrPwd, BSTR bstrInput, int16_t* pVal) override;
  HRESULT PwdEncrypt(BSTR bstrUser, BSTR bstrPwd, int32_t nPwdEncrypt, BSTR* pVal) override;
  HRESULT PwdDecrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) override;

 private:
  ~CXmlParse() override = default;
  CXmlDB doc_;
};

// The server-version check of CheckUser: the registered "Version" against this module's
// own version and the caller's text.
bool CheckServerVersion(const std::string& callerVersion);
inline constexpr char kDorvaneVersion[] = "7.30226";

// The stored password forms (the server reads them): scheme text for a password under a
// scheme code, and the match code of an input against a stored scheme text.
// MakePasswordSchemeText gives false when the text would pass 256 bytes.
bool MakePasswordSchemeText(const std::string& password, int code, std::string& out);
int16_t CheckPasswordSchemeText(const std::string& stored, const std::string& input);
