#pragma once
// Property sheets (tabbed) and wizards (one page at a time with Back, Next and Finish).
// A page's controls are created when the page is first shown, so a page that was never
// opened keeps the values its owner gave it.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class CPropertySheet;
class TabRows;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(int templateId);
  CPropertySheet* GetSheet() const { return sheet_; }
  bool IsCreated() const { return created_; }
  // Enables the sheet's Apply button.
  void SetModified(bool modified = true);
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }  // false keeps the page
  virtual bool OnApply() { return true; }       // OK and Apply, for every created page
  virtual void OnReset() {}
  // Wizard buttons: -1 stays on the page, 0 goes on, another value jumps to that page.
  virtual int OnWizardNext() { return 0; }
  virtual int OnWizardBack() { return 0; }
  virtual bool OnWizardFinish() { return true; }

 private:
  friend class CPropertySheet;
  bool CreateIn(CWnd* sheet, int placeholderId);
  CPropertySheet* sheet_ = nullptr;
  bool created_ = false;
};

enum : unsigned {
  PSWIZB_BACK = 0x1,
  PSWIZB_NEXT = 0x2,
  PSWIZB_FINISH = 0x4,
  PSWIZB_DISABLEDFINISH = 0x8
};
enum : int {
  ID_APPLY_NOW = 0x3021,
  ID_WIZBACK = 0x3023,
  ID_WIZNEXT = 0x3024,
  ID_WIZFINISH = 0x3025,
  // A wizard's heading above the page: the page's caption and which step it is.
  ID_WIZCAPTION = 0x3026,
  ID_WIZSTEP = 0x3027
};

class CPropertySheet : public CDialog {
 public:
  explicit CPropertySheet(const std::wstring& caption, CWnd* parent = nullptr);
  ~CPropertySheet() override;
  void AddPage(CPropertyPage* page);  // not owned
  void SetWizardMode();
  // The wizard shows Finish beside Next on every page, enabled whatever a page asks.
  void SetWizardHasFinish() { wizardHasFinish_ = true; }
  bool IsWizard() const { return wizard_; }
  void SetWizardButtons(unsigned flags);
  unsigned WizardButtons() const { return wizardButtons_; }
  int GetPageCount() const { return int(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const { return active_; }
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  bool SetActivePage(int index);
  template <class T>
  T& Page() {
    for (auto* p : pages_)
      if (auto* t = dynamic_cast<T*>(p)) {
        EnsurePage(p);
        return *t;
      }
    throw std::logic_error("no such page");
  }
  void EnsurePage(CPropertyPage* page);
  bool IsApplyEnabled() const;
  bool DispatchCommand(int id) override;

 protected:
  bool BuildWindow(CWnd* parent) override;
  void OnOK() override;

 private:
  friend class CPropertyPage;
  void UpdateButtons();
  void FitPagesToScreen(TabRows* tabs);
  void GrowForPage(CPropertyPage* page);
  bool Activate(int index);
  bool ApplyAll();
  std::wstring caption_;
  bool applyEnabled_ = false;
  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  bool wizard_ = false;
  bool wizardHasFinish_ = false;
  unsigned wizardButtons_ = PSWIZB_NEXT;
  int pageRoomWidth_ = 0, pageRoomHeight_ = 0;  // the most the pages may take of the screen
};
