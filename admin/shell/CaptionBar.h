#pragma once
// The strip above the node views: ":: " and the shown node's caption, with its icon at the
// right end; and the category views, which list a branch's children as icons.
#include <string>
#include <vector>

#include "admin/shell/ShellIds.h"
#include "platform/ui/Controls.h"

struct NavigationNode;

class CCaptionBar : public CWnd {
 public:
  CCaptionBar();
  bool Create(CWnd* parent);
  // The icon is a cell of the node images (-1: none); false when there is no such cell
  // (the bar then has no icon but keeps the icon space).
  bool SetIcon(int stripIndex, bool large = false);
  // The program's icon of that resource id.
  bool SetIconResource(int resourceId, bool large = false);
  void UpdateColours();
  int AdjustHeight();
  void OnPaint(CDC& dc) override;
  void OnSysColorChange() override { UpdateColours(); }
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& text);
  int IconIndex() const { return icon_; }
  // The text area and where the icon goes, for a bar of that size.
  struct Geometry {
    CRect text;
    int iconX, iconY;
  };
  Geometry Layout(int width, int height) const;

  int m_shadow = 1, m_autoHeight = 1, m_maxHeight = 96;
  int m_iconWidth = 5, m_iconHeight = 5;
  int m_leftMargin = 10, m_rightMargin = 5, m_shadowX = 2, m_shadowY = 2;
  COLORREF m_frame = 0, m_background = 0, m_text = 0, m_shadowColour = 0;

 private:
  std::wstring caption_;
  int icon_ = -1;
  bool resourceIcon_ = false;
};

class CCaptionBarView : public CWnd {
 public:
  bool Create(CWnd* pane);
  CCaptionBar& GetCaptionBar() { return bar_; }
  void OnPaint(CDC& dc) override;
  void OnSize(int width, int height) override;

 private:
  CCaptionBar bar_;
};

// A view that lists the children of its branch node as icons; a double-click selects one.
class CCategoryView : public CFormView {
 public:
  CCategoryView(int form, int listId, unsigned branchCaption);
  bool Refresh();
  void OnInitialUpdate() override;
  void OnItemDblClick(int index);
  CListCtrl& List() { return list_; }
  const std::vector<const NavigationNode*>& Shown() const { return shown_; }

 protected:
  bool singleSelection_ = false;

 private:
  CListCtrl list_;
  unsigned branch_;
  std::vector<const NavigationNode*> shown_;
};

class CSystemSetupView : public CCategoryView {
 public:
  CSystemSetupView() : CCategoryView(kFormCategorySystem, kCtlCategoryList, kStrNodeSystemSetup) {}
};
class CMailGatewayView : public CCategoryView {
 public:
  CMailGatewayView()
      : CCategoryView(kFormCategoryGateway, kCtlCategoryListWide, kStrNodeMailGateway) {}
};
class CAdvanceSetupView : public CCategoryView {
 public:
  CAdvanceSetupView()
      : CCategoryView(kFormCategoryAdvanced, kCtlCategoryListWide, kStrNodeAdvanced) {}
};
class CAntiSpamView : public CCategoryView {
 public:
  CAntiSpamView() : CCategoryView(kFormCategoryAntiSpam, kCtlCategoryList, kStrNodeAntiSpam) {}
};
class CDomainSetView : public CCategoryView {
 public:
  CDomainSetView()
      : CCategoryView(kFormCategoryDomains, kCtlCategoryList, kStrNodeDomainSettings) {}
};
class CUserGroupView : public CCategoryView {
 public:
  CUserGroupView() : CCategoryView(kFormCategoryUsers, kCtlUserGroupList, kStrNodeUsersAndGroups) {}
};
class CSystemStatusView : public CCategoryView {
 public:
  CSystemStatusView()
      : CCategoryView(kFormCategoryStatus, kCtlCategoryStatusList, kStrNodeSystemStatus) {
    singleSelection_ = true;
  }
};
class CSystemLogView : public CCategoryView {
 public:
  CSystemLogView() : CCategoryView(kFormCategoryLogs, kCtlCategoryLogList, kStrNodeSystemLogs) {
    singleSelection_ = true;
  }
};

// Registers the shell's own node views (the category views); safe to call more than once.
void RegisterShellNodeViews();
