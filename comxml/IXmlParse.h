// The IXmlParse interface of Dorvane's XmlParse class, for C++ callers. Scripts reach the
// same methods by name through IDispatch (comhost). Every string crosses as a BSTR the
// caller frees; "long" results are 32-bit.
#pragma once

#include "platform/com/Com.h"

// {BCB656A6-12C9-425F-91D4-5A841F4C8B68}
inline constexpr CLSID CLSID_XmlParse = {
    0xBCB656A6, 0x12C9, 0x425F, {0x91, 0xD4, 0x5A, 0x84, 0x1F, 0x4C, 0x8B, 0x68}};
// {1594F6BC-4273-48A4-8814-CA75AA96FA54}
inline constexpr IID IID_IXmlParse = {
    0x1594F6BC, 0x4273, 0x48A4, {0x88, 0x14, 0xCA, 0x75, 0xAA, 0x96, 0xFA, 0x54}};
// {9C178FDE-D6E3-4B45-9956-BBC8188A8995}
inline constexpr GUID LIBID_DORVANELib = {
    0x9C178FDE, 0xD6E3, 0x4B45, {0x99, 0x56, 0xBB, 0xC8, 0x18, 0x8A, 0x89, 0x95}};

inline constexpr char kXmlParseProgId[] = "Dorvane.XmlParse1.1";
inline constexpr char kXmlParseVersionIndependentProgId[] = "Dorvane.XmlParse1";

class IXmlParse : public IDispatch {
 public:
  virtual HRESULT AddAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT AddChildAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT AddChildElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT AddChildSubDoc(BSTR pstrSubDoc, int32_t* pVal) = 0;
  virtual HRESULT AddElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT FindChildElem(BSTR pstrName, int32_t* pVal) = 0;
  virtual HRESULT FindElem(BSTR pstrName, int32_t* pVal) = 0;
  virtual HRESULT GetAttribName(int32_t n, BSTR* pVal) = 0;
  virtual HRESULT GetChildSubDoc(BSTR* pVal) = 0;
  virtual HRESULT InsertChildElem(BSTR pstrName, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT InsertChildSubDoc(BSTR pstrSubDoc, int32_t* pVal) = 0;
  virtual HRESULT IntoElem(int32_t* pVal) = 0;
  virtual HRESULT OutOfElem(int32_t* pVal) = 0;
  virtual HRESULT RemoveChildElem(int32_t* pVal) = 0;
  virtual HRESULT RemoveElem(int32_t* pVal) = 0;
  virtual HRESULT ResetPos() = 0;
  virtual HRESULT RestorePos(BSTR pstrPosName, int32_t* pVal) = 0;
  virtual HRESULT SavePos(BSTR pstrPosName, int32_t* pVal) = 0;
  virtual HRESULT SetAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT SetChildAttrib(BSTR pstrAttrib, BSTR pstrValue, int32_t* pVal) = 0;
  virtual HRESULT SetDoc(BSTR pstrDoc, int32_t* pVal) = 0;
  virtual HRESULT ResetChildPos() = 0;
  virtual HRESULT GetTagName(BSTR* pVal) = 0;
  virtual HRESULT GetChildTagName(BSTR* pVal) = 0;
  virtual HRESULT GetData(BSTR* pVal) = 0;
  virtual HRESULT GetChildData(BSTR* pVal) = 0;
  virtual HRESULT GetAttrib(BSTR pstrAttrib, BSTR* pVal) = 0;
  virtual HRESULT GetChildAttrib(BSTR pstrAttrib, BSTR* pVal) = 0;
  virtual HRESULT SetData(BSTR pstrData, int32_t* pVal) = 0;
  virtual HRESULT SetChildData(BSTR pstrData, int32_t* pVal) = 0;
  virtual HRESULT GetDoc(BSTR* pVal) = 0;
  virtual HRESULT ReadDB(BSTR pstrFileName, int32_t* pVal) = 0;
  virtual HRESULT WriteDB(BSTR pstrFileName, int32_t* pVal) = 0;
  virtual HRESULT UTF8Encode(BSTR strText, BSTR* pVal) = 0;
  virtual HRESULT UTF8Decode(BSTR strEncode, BSTR* pVal) = 0;
  virtual HRESULT UTF7Encode(BSTR strText, BSTR* pVal) = 0;
  virtual HRESULT UTF7Decode(BSTR strEncode, BSTR* pVal) = 0;
  virtual HRESULT Imap_UTF7Encode(BSTR strText, BSTR* pVal) = 0;
  virtual HRESULT Imap_UTF7Decode(BSTR strEncode, BSTR* pVal) = 0;
  virtual HRESULT ResetMainPos() = 0;
  virtual HRESULT UCSEncode(BSTR strText, BSTR* pVal) = 0;
  virtual HRESULT UCSDecode(BSTR strEncode, BSTR* pVal) = 0;
  virtual HRESULT CreateCert(BSTR pstrCert, BSTR pstrKey, BSTR pstrCertInfo, int32_t* pVal) = 0;
  virtual HRESULT ExportPkcs12(BSTR pstrCert, BSTR pstrKey, BSTR pstrOutFile, BSTR pstrPwd,
                               int32_t* pVal) = 0;
  virtual HRESULT NTAuthenticate(BSTR bstrDomain, BSTR bstrUser, BSTR bstrPassword,
                                 int32_t* pVal) = 0;
  virtual HRESULT InitControl(BSTR pstrProgPath) = 0;
  virtual HRESULT CheckUser(BSTR bstrUser, BSTR bstrPass, int16_t* pVal) = 0;
  virtual HRESULT AESEncrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) = 0;
  virtual HRESULT AESDecrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) = 0;
  virtual HRESULT PwdCheck(BSTR bstrUser, BSTR bstrPwd, BSTR bstrInput, int16_t* pVal) = 0;
  virtual HRESULT PwdEncrypt(BSTR bstrUser, BSTR bstrPwd, int32_t nPwdEncrypt, BSTR* pVal) = 0;
  virtual HRESULT PwdDecrypt(BSTR bstrUser, BSTR bstrPwd, BSTR* pVal) = 0;

 protected:
  ~IXmlParse() = default;
};
