#pragma once
// "Bad/Good List" (node 25): the bad and good lists of senders, recipients, client addresses
// and HELO/PTR names on four tabs and automatic blocking on a fifth, read in one settings read
// (kAntispamRead) and written in one settings write (kAntispamWrite): the "option" block (the
// children the SMTP filter options own, kept from the last read, then the eight lists) followed by
// the "autoblock" block.
#include <memory>
#include <string>

#include "admin/antispam/BgListPage5View.h"
#include "admin/antispam/BgListPages.h"
#include "admin/shell/SettingsTabView.h"

// The "option" children no list page edits, kept from the last good read and written back
// ahead of the lists. A write before any good read first reads the document for them.
class CKeptOptionPart : public CSettingsPage {
 public:
  CKeptOptionPart() : CSettingsPage(0) {}
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  const std::wstring& Text() const { return m_text; }
  bool HasRead() const { return m_read; }

 private:
  std::wstring m_text;
  bool m_read = false;
};

class CBgListSetupView : public CSettingsTabView {
 public:
  CBgListSetupView();
  ~CBgListSetupView() override;

  void OnInitialUpdate() override;
  // The request text of an operation of module 139.
  std::wstring MakeCommand(unsigned module, unsigned operation);
  void OnSelchangeTab();
  bool IsModified() const { return IsViewModified(this); }

  CBgListPage& ListPage(int index) const;  // 0 to 3
  CBgListPage1View& Page1() const { return *m_page1; }
  CBgListPage2View& Page2() const { return *m_page2; }
  CBgListPage3View& Page3() const { return *m_page3; }
  CBgListPage4View& Page4() const { return *m_page4; }
  CBgListPage5View& Page5() const { return *m_page5; }
  const CKeptOptionPart& Kept() const { return *m_kept; }
  // The page on the selected tab.
  CSettingsPage* SelectedPage() const { return PageOnTab(SelectedTab()); }

 private:
  std::unique_ptr<CBgListPage1View> m_page1;
  std::unique_ptr<CBgListPage2View> m_page2;
  std::unique_ptr<CBgListPage3View> m_page3;
  std::unique_ptr<CBgListPage4View> m_page4;
  std::unique_ptr<CBgListPage5View> m_page5;
  std::unique_ptr<CKeptOptionPart> m_kept;
};
