#pragma once
// The domain property sheet and its sixteen pages. Each page keeps its values in its own
// model (PageValues), filled from a DomainRecord before the sheet opens and read back into
// the record after OK; a page never opened hands back what it was given.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/domains/DomainIds.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/SharedPages.h"
#include "platform/ui/Controls.h"

class CDomainView;

// 0 valid, 1 empty, 2 not a valid domain name.
int CheckDomainText(const std::wstring& domain);

class CDomainPage : public CTablePage<DomainRecord> {
 public:
  CDomainPage(int templateId, const std::vector<PageField<DomainRecord>>& fields)
      : CTablePage<DomainRecord>(templateId, fields) {}
  int m_adminType = 0;  // AdminType: 2 (domain administrator) finds controls disabled
 protected:
  bool IsDomainAdmin() const { return m_adminType == 2; }
  void EnableItems(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableItem(id, enable);
  }
};

// Basic Parameters (147)
class CAddDomainPage1 : public CDomainPage {
 public:
  CAddDomainPage1();
  int m_isPrimary = 0;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;
};

// Advanced Properties (344)
class CAddDomainPage5 : public CDomainPage {
 public:
  CAddDomainPage5();

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;

 private:
  void EnableDeliverTo();
  void EnableRegistration();
};

// Default Quota (149)
class CAddDomainPage2 : public CDomainPage {
 public:
  CAddDomainPage2();
  bool CheckQuotasAndPaths();

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;
};

// Mailbox Settings (287)
class CAddDomainPage3 : public CDomainPage {
 public:
  CAddDomainPage3();

 protected:
  bool OnInitDialog() override;
};

// Default Rights (343)
class CAddDomainPage4 : public CDomainPage {
 public:
  static constexpr int kExpiryCheck = kCtlRightsExpiryCheck;  // the picker's "date set" box
  CAddDomainPage4();
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
  std::uint64_t m_expire = 0;  // seconds since 1970, 0 none
 protected:
  DateTimeValue m_shownDate;  // what the picker was given
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;

 private:
  void ShowExpiry();
};

// Default Send/Recv (356): the bit sets are the mailbox page's too.
class CAddDomainPage6 : public CSendRecvPageT<CDomainPage> {
 public:
  CAddDomainPage6();
};

// Signature (366)
class CAddDomainPage7 : public CDomainPage {
 public:
  CAddDomainPage7();
  std::wstring GetSignatureValue() const;
  void SetSignatureValue(const std::wstring& value);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;
};

// Default Flow Control (379)
class CAddDomainPage8 : public CDomainPage {
 public:
  CAddDomainPage8();

 protected:
  bool OnInitDialog() override;
};

// Default Password Policy (382)
class CAddDomainPage9 : public CPasswordChangePageT<CDomainPage> {
 public:
  CAddDomainPage9();
  int GetPwdLevel() const;
  void SetPwdLevel(int level);
  void Fill(const DomainRecord& rec) override;
  void Read(DomainRecord& rec) const override;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;
};

#include "admin/domains/DomainPagesExt.h"  // the pages with compound values

// The pages outlive the sheet's own clean-up, which still reaches them.
struct CDomainSheetPages {
  CAddDomainPage1 m_page1;
  CAddDomainPage5 m_page5;
  CAddDomainPage2 m_page2;
  CAddDomainPage4 m_page4;
  CAddDomainPage6 m_page6;
  CAddDomainPage8 m_page8;
  CAddDomainPage9 m_page9;
  CAddDomainPage12 m_page12;
  CAddDomainPage10 m_page10;
  CAddDomainPage11 m_page11;
  CAddDomainPage7 m_page7;
  CAddDomainPage15 m_page15;
  CAddDomainPage14 m_page14;
  CAddDomainPage13 m_page13;
  CAddDomainPage16 m_page16;
  CAddDomainPage3 m_page3;
};

class CDomainSheet : public CDomainSheetPages, public CPropertySheet {
 public:
  CDomainSheet(int captionId, CDomainView* view);
  CDomainView* View() const { return m_view; }
  // Every page but the DKIM page.
  void SetAdminType(int adminType);
  // record -> every page; every page -> record (elements no page holds stay as they were)
  void FillPages(const DomainRecord& rec);
  void ReadPages(DomainRecord& rec) const;

 protected:
  bool OnInitDialog() override;

 private:
  std::vector<CDomainPage*> Pages() const;
  CDomainView* m_view;
};
