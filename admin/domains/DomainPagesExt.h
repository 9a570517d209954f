// The domain sheet's pages with compound values: outside authentication, migration, default
// messages, distributed domain, DKIM key, customization and directory synchronisation. Each
// reads and builds its record element by a table of its parts ("||" parts, "{aes}" and Base64
// sub-fields, a kept tail) and moves its members to its controls by a field table.
//
// Included by DomainPages.h after the page base class; include DomainPages.h to use these.
#ifndef VELMORA_DOMAIN_PAGES_EXT_ENTERED
#define VELMORA_DOMAIN_PAGES_EXT_ENTERED
#include "admin/domains/DomainPages.h"
#endif

#ifndef VELMORA_DOMAIN_PAGES_EXT_BODY
#define VELMORA_DOMAIN_PAGES_EXT_BODY
#include <optional>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/domains/LogoCodec.h"

// A page whose element its own code builds from members of O (the page itself or a part of
// it); a field table over O is its data exchange. A page never opened hands back the element
// it was given, byte for byte.
template <class O>
class CCompoundDomainPage : public CDomainPage {
 public:
  CCompoundDomainPage(int templateId, const std::vector<PageField<O>>& fields)
      : CDomainPage(templateId, NoRecordFields()), m_members(fields) {}
  std::vector<std::string> FieldProblems() const override {
    return CheckPageFields(TemplateId(), m_members.Fields());
  }

 protected:
  virtual O& Members() = 0;
  // Members into the controls (false) or back (true; false after a refusal, nothing taken).
  virtual bool Exchange(bool save) {
    if (!save) m_members.ToControls(*this, Members());
    return !save || m_members.FromControls(*this, Members());
  }
  bool OnKillActive() override { return Exchange(true); }
  // The element as given by the view, for a page never opened.
  static void Keep(std::optional<std::wstring>& stored, const std::wstring& value) {
    stored = value;
  }
  bool UseStored(const std::optional<std::wstring>& stored) const { return stored && !IsCreated(); }

 private:
  static const std::vector<PageField<DomainRecord>>& NoRecordFields() {
    static const std::vector<PageField<DomainRecord>> none;
    return none;
  }
  MemberFields<O> m_members;
};

// Third-Party Authentication (401): "thirdauth".
class CAddDomainPage10 : public CCompoundDomainPage<CAddDomainPage10> {
 public:
  CAddDomainPage10();
  std::wstring GetThirdAuthValue() const;
  void SetThirdAuthValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  void OnSelchangeType();

  int m_type = 0;  // 0 LDAP, 1 RADIUS
  std::wstring m_host, m_port = L"389";
  int m_ssl = 0;
  std::wstring m_user;
  SealedPassword m_password;
  std::wstring m_baseDn, m_filter;

 protected:
  CAddDomainPage10& Members() override { return *this; }
  bool OnInitDialog() override;
  bool Exchange(bool save) override;

 private:
  std::optional<std::wstring> m_stored;
};

// Migration (402): "migration".
class CAddDomainPage11 : public CCompoundDomainPage<CAddDomainPage11> {
 public:
  CAddDomainPage11();
  std::wstring GetMigrationValue() const;
  void SetMigrationValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  void OnMigrationClicked();
  void OnIncomingProtocolChanged();
  void OnOutgoingSslClicked();

  int m_enabled = 0;
  int m_protocol = 0;  // 0 POP3, 1 IMAP
  std::wstring m_inServer, m_inPort = L"110";
  int m_inSsl = 0;
  std::wstring m_account;
  int m_backup = 0;
  std::wstring m_count = L"500";
  std::wstring m_outServer, m_outPort = L"25";
  int m_outSsl = 0;

 protected:
  CAddDomainPage11& Members() override { return *this; }
  bool OnInitDialog() override;
  bool Exchange(bool save) override;

 private:
  bool m_filling = false;
  std::optional<std::wstring> m_stored;
};

// Default Messages (403): "autoarchive" and "autocleanup"; the mailbox sheet's messages page is
// the same page class.
class CAddDomainPage12 : public CMessagesPageT<DomainRecord, CDomainPage> {
 public:
  CAddDomainPage12() : CMessagesPageT(kFormPageMessages) {}
};

// Distributed (405): "distrib", and the check of a new slave with its master (10318).
class CAddDomainPage13 : public CCompoundDomainPage<CAddDomainPage13> {
 public:
  CAddDomainPage13();
  std::wstring GetDistribValue() const;
  void SetDistribValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  void BuildSlaveList();
  void BuildMasterInfo();
  void FillSlaveList();
  void FillMasterInfo();
  void OnEnableDistributedClicked();
  void OnAsMasterClicked();
  void OnAsSlaveClicked();
  void OnAddSlaveHost();
  void OnDeleteSlaveHosts();
  // The message for a refused check (empty for "success").
  static std::wstring CheckReplyMessage(const std::string& reply);

  int m_enabled = 0;
  SealedPassword m_password;
  int m_role = 0;  // 0 master, 1 slave
  std::wstring m_slaveHost;
  std::wstring m_slaveList;  // hosts joined by ";"
  std::wstring m_masterHost, m_masterPort;
  std::wstring m_masterField;
  std::wstring m_carry3 = L"1", m_carry4 = L"60";

 protected:
  CAddDomainPage13& Members() override { return *this; }
  bool OnInitDialog() override;
  bool OnKillActive() override;

 private:
  void EnableRoleControls();
  void ShowSlaves();
  std::vector<std::wstring> m_slaves;  // the list's rows, sorted
  int m_startEnabled = 0, m_startRole = 0;
  std::optional<std::wstring> m_stored;
};

// DKIM Settings (413): "dkimkey".
class CAddDomainPage14 : public CCompoundDomainPage<CAddDomainPage14> {
 public:
  CAddDomainPage14();
  std::wstring GetDkimKeyValue() const;
  void SetDkimKeyValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  // The DNS texts from the private key; with quiet no message for a key without markers.
  void UpdateDnsRecord(bool quiet = false);
  void OnGenerate();
  void OnCopy();
  void OnChangePrivateKey();

  std::wstring m_selector = L"mail";
  std::wstring m_key;
  std::wstring m_dnsType = L"TXT", m_dnsHost, m_dnsValue;
  int m_keyEdited = 0;

 protected:
  CAddDomainPage14& Members() override { return *this; }
  bool OnInitDialog() override;
  bool OnKillActive() override;
  bool Exchange(bool save) override;

 private:
  void TakeKey();
  bool m_filling = false;
  std::optional<std::wstring> m_stored;
};

// Customization (414): "company", "website", "icpno", "logoimage".
class CAddDomainPage15 : public CDomainPage {
 public:
  CAddDomainPage15();
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  void EncodeLogoImage();
  void DecodeLogoImage();
  void DrawLogo();
  void OnBrowseLogo();
  void OnClearLogo();
  bool OnSetActive() override;

  std::wstring m_logoValue;
  std::wstring m_logoPath;

 private:
  bool m_placeholder = false;
  CLogoTempFile m_temp;
};

// Synchronize (457): "syncapi", and the directory reads for the field map and the exceptions.
class CAddDomainPage16 : public CCompoundDomainPage<CAddDomainPage16> {
 public:
  CAddDomainPage16();
  std::wstring GetSyncApiValue() const;
  void SetSyncApiValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  void OnSelchangeSourceType();
  void OnSelchangeAuthType();
  void OnChangeSourceText(int id);
  void OnFieldMapping();
  void OnException();

  int m_source = 0;  // 0 ADSI, 1 LDAP, 2 WeChat Work, 3 DingTalk, 4 Feishu
  std::wstring m_text[6];
  int m_auth = 0;
  std::wstring m_fixedPassword;
  int m_syncUser = 0, m_updateUser = 0, m_syncGroup = 0, m_addToGroup = 0, m_notify = 0;
  int m_changed = 0;  // the source or a directory text was edited
  std::wstring m_tail;
  bool m_hasTail = false;
  std::wstring m_exceptions;
  std::wstring m_fieldMap;
  std::vector<UserInfoRecord> m_users;
  std::vector<std::wstring> m_attributes;

 protected:
  CAddDomainPage16& Members() override { return *this; }
  bool OnInitDialog() override;
  bool OnKillActive() override;
  bool Exchange(bool save) override;

 private:
  void ApplySource(int source);
  int EditOf(int text) const;  // the edit of text n (0-based)
  std::optional<std::wstring> m_stored;
  bool m_filling = false;
};
#endif
