#pragma once
// The certificate manager (kNodeCertificates): the server's certificates and requests with
// the commands that create, show, import, export and remove them, the default server
// certificate and the SSL options, and the four dialogs those commands open.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "admin/connection/CertRequests.h"
#include "platform/ui/Controls.h"

// The country list: the joined country texts split at ";".
std::vector<std::wstring> CountryList();
// The code of a country text: the two letters before its closing parenthesis.
std::wstring CountryCode(const std::wstring& text);

// The rows of the detail dialog: "Subject", its parts, "Issuer", its parts; each part as
// two blanks and its key, and the text after its first "=".
std::vector<std::pair<std::wstring, std::wstring>> CertDetailRows(const std::wstring& subject,
                                                                  const std::wstring& issuer);

// The name the save dialog proposes for an export of the certificate, request or key of
// that name (the server's): one file in the chosen folder, "" when the name leaves none.
std::wstring CertExportFileName(const std::wstring& name, const std::wstring& extension);

// A new certificate or certificate request.
class CSSLCertNewDlg : public CDialog {
 public:
  CSSLCertNewDlg();
  void SetCertificateMode(bool certificate) { m_certificate = certificate; }
  NewCertRecord GetRecord() const { return m_record; }
  // The expiry the picker shows, as seconds since 1970 (UTC).
  std::int64_t ShownExpiry() const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ApplyKind(bool email);
  void SetExpiry(std::int64_t seconds);
  bool m_certificate = false;
  NewCertRecord m_record;
  CDateTimeCtrl m_expiry;
};

// A certificate with its private key, from two files.
class CSSLCertImportDlg : public CDialog {
 public:
  CSSLCertImportDlg();
  std::int32_t m_kind = 0;  // 0 server, 1 e-mail
  std::wstring m_name, m_certPath, m_keyPath;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ApplyKind(bool email);
  void Browse(int editId, const wchar_t* filter);
};

// One check of the import dialog's OK (on the values taken from its controls): the message
// shown when it fails. In the order OK applies them.
struct CertImportCheck {
  int (*message)(const CSSLCertImportDlg& dialog);
  bool (*fails)(const CSSLCertImportDlg& dialog);
};
const std::vector<CertImportCheck>& CertImportChecks();
// The message of the first check the values fail; 0 when they pass.
int FirstCertImportRefusal(const CSSLCertImportDlg& dialog);

// The subject and issuer of an entry part by part.
class CSSLCertDetailDlg : public CDialog {
 public:
  CSSLCertDetailDlg();
  void SetData(bool certificate, std::wstring name, std::wstring issuer, std::wstring subject);
  void FillList();
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;

 private:
  bool m_certificate = false;
  std::wstring m_name, m_issuer, m_subject;
  CListCtrl m_list;
};

// The server's SSL protocol switches and cipher list.
class CSSLCertSetup : public CDialog {
 public:
  CSSLCertSetup();
  std::int32_t m_ssl3 = 0, m_tls1 = 1, m_tls11 = 1, m_tls12 = 1, m_tls13 = 1;
  std::wstring m_cipher;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CSSLCertView : public CFormView {
 public:
  // The command states, in this order.
  enum Command {
    kNewCertificate,
    kNewRequest,
    kViewRequest,
    kViewCertificate,
    kViewDetails,
    kImportNew,
    kImportSigned,
    kExportCertificate,
    kExportRequest,
    kExportKey,
    kCommandCount
  };
  using States = std::array<bool, kCommandCount>;

  CSSLCertView();
  ~CSSLCertView() override;
  void OnInitialUpdate() override;

  // The list request; false (list and states kept) when it failed.
  bool Refresh();
  // The request text of an operation: the command line and the body as the operation takes it.
  std::wstring MakeCertCommand(int operation, const std::wstring& body);
  bool UpdateData(bool) { return true; }

  // The command states and "Set as Default" from the selection.
  void OnListClick();
  const States& CommandStates() const { return m_states; }
  bool IsCommandEnabled(int commandId) const;
  // The pop-up of a button (kCtlCertNew, kCtlCertView, kCtlCertImport, kCtlCertExport).
  void OnPopup(int button);

  void OnNewCertificate();
  void OnNewRequest();
  void OnViewDetails();
  void OnViewCertificate();
  void OnViewRequest();
  void OnImportNewCertificate();
  void OnImportSignedCertificate();
  void OnExportCertificate();
  void OnExportRequest();
  void OnExportPrivateKey();
  void OnRemove();
  void OnSetDefault();
  void OnSslOptions();
  bool PreTranslateMessage(const MSG& msg);

  const std::vector<CertRecord>& Records() const { return m_records; }
  CListCtrl& List() { return m_list; }
  // The viewing copy of the last certificate shown; empty before.
  const std::wstring& ViewingCopy() const { return m_viewingCopy; }

 private:
  // The first selected row's name, and its record (null when not in the list).
  bool SelectedName(std::wstring& name) const;
  const CertRecord* FindRecord(const std::wstring& name) const;
  // A sent request's outcome as the reply rule tells it (messages shown); true on success.
  bool Succeeded(TextOutcome outcome, const std::string& result);
  void OnNew(bool certificate);
  void OnExport(int exportType, const wchar_t* extension, const wchar_t* filter);
  // The certificate text in a box titled with the name and the kind.
  void ShowContentText(const std::wstring& name, int kindString, const std::string& content);
  bool WriteViewingCopy(const std::string& content);
  void RemoveViewingCopy();
  void SetStates(const States& states, bool setDefault);

  std::vector<CertRecord> m_records;  // in the order of the last list reply
  States m_states;
  CListCtrl m_list;
  bool m_clickPending = false;
  std::wstring m_viewingFolder, m_viewingCopy;
};
