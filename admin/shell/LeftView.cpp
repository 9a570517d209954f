#include "admin/shell/LeftView.h"

#include <algorithm>
#include <cwctype>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"

namespace {

const std::vector<AdminRight> kRights = {
    {L"sys_service", 61222, 2},  {L"sys_smtp", 61224, 3},      {L"sys_pop3", 61228, 5},
    {L"sys_etrn", 61229, 6},     {L"sys_scheduler", 61227, 7}, {L"sys_para", 61248, 9},
    {L"sys_webmail", 62812, 10}, {L"sys_template", 62996, 11}, {L"sys_broadcast", 62947, 12},
    {L"sys_monitor", 61247, 13}, {L"sys_sign", 61353, 14},     {L"sys_internet", 61226, 15},
    {L"sys_ssl", 62734, 16},     {L"sys_iplocate", 393, -1},   {L"sys_folder", 62765, 18},
    {L"sys_virus", 61595, 19},   {L"sys_backup", 61231, 21},   {L"sys_aisetup", 456, 22},
    {L"spam_smtp", 250, 24},     {L"spam_bglist", 251, 25},    {L"spam_rbl", 252, 26},
    {L"spam_grey", 253, 27},     {L"spam_filter", 61225, 28},  {L"spam_image", 329, 29},
    {L"spam_online", 330, 30},   {L"spam_quaratine", 281, 31}, {L"spam_spamstat", 450, 32},
    {L"dom_domain", 61244, 34},  {L"dom_alias", 61245, 35},    {L"usr_user", 61233, 37},
    {L"usr_group", 61234, 38},   {L"usr_alias", 61235, 39},    {L"usr_public", 62754, 41},
    {L"stat_queue", 61236, 43},  {L"stat_system", 61237, 45},  {L"stat_flow", 130, 46},
    {L"stat_user", 131, 47},     {L"stat_active", 132, 48},    {L"log_log", 61220, 49},
};

// node, caption id, parent node (-1 top), image
struct NodeDef {
  int node;
  unsigned caption;
  int parent;
  int image;
};
const NodeDef kNodes[] = {
    {0, 61218, -1, 0},   {1, 61217, 0, 1},    {2, 61222, 1, 2},    {3, 61224, 1, 3},
    {4, 61246, 1, 4},    {5, 61228, 4, 5},    {6, 61229, 4, 6},    {7, 61227, 1, 7},
    {8, 61230, 1, 8},    {9, 61248, 8, 9},    {10, 62812, 8, 10},  {11, 62996, 8, 11},
    {12, 62947, 8, 12},  {13, 61247, 8, 13},  {14, 61353, 8, 14},  {15, 61226, 8, 15},
    {16, 62734, 8, 16},  {18, 62765, 1, 18},  {19, 61595, 1, 19},  {21, 61231, 1, 21},
    {22, 456, 1, 22},    {23, 249, 0, 23},    {24, 250, 23, 24},   {25, 251, 23, 25},
    {26, 252, 23, 26},   {27, 253, 23, 27},   {28, 61225, 23, 28}, {29, 329, 23, 29},
    {30, 330, 23, 30},   {31, 281, 23, 31},   {32, 450, 23, 32},   {33, 61223, 0, 33},
    {34, 61244, 33, 34}, {35, 61245, 33, 35}, {36, 61216, 0, 36},  {37, 61233, 36, 37},
    {38, 61234, 36, 38}, {39, 61235, 36, 39}, {40, 61636, 36, 40}, {41, 62754, 36, 41},
    {42, 61219, 0, 42},  {43, 61236, 42, 43}, {45, 61237, 42, 45}, {46, 130, 42, 46},
    {47, 131, 42, 47},   {48, 132, 42, 48},   {49, 61220, 0, 49},  {50, 61242, 49, 50},
    {51, 61238, 49, 50}, {52, 63033, 49, 50}, {53, 61365, 49, 50}, {54, 61239, 49, 50},
    {55, 61366, 49, 50}, {56, 61240, 49, 50}, {57, 61367, 49, 50}, {58, 61243, 49, 50},
    {59, 61241, 49, 50}, {60, 62846, 49, 50}, {61, 62886, 49, 50}, {62, 62887, 49, 50},
    {64, 61348, 49, 50}, {65, 61556, 0, 51},
};

bool StartsNoCase(const std::wstring& s, const std::wstring& prefix) {
  return s.size() >= prefix.size() && EqualsNoCaseAZ(s.substr(0, prefix.size()), prefix);
}
bool IsLogCaption(unsigned id) {
  for (int log : {kStrLogSystem, kStrLogSmtp, kStrLogSmtpMsa, kStrLogSecureSmtp, kStrLogPop3,
                  kStrLogSecurePop3, kStrLogImap, kStrLogSecureImap, kStrLogQueue, kStrLogWebmail,
                  kStrLogSecureWebmail, kStrLogFtp, kStrLogSecureFtp, kStrLogAdmin})
    if (id == unsigned(log)) return true;
  return false;
}

}  // namespace

const std::vector<AdminRight>& AdminRights() { return kRights; }

CLeftView::CLeftView() : tree_(*this, kTreeId) {}

bool CLeftView::Create(CWnd* pane) {
  if (!CreateChildIn(pane, 0)) return false;
  DialogDef def{0, L"", {{kTreeId, Ctl::Tree, L"", kStretch, 0, 0}}};
  BuildControls(def);
  tree_.SetImageStrip(kNodeStrip);
  tree_.OnSelChanged([this](HTREEITEM item) { OnSelChanged(item); });
  return true;
}

CChildFrame* CLeftView::Frame() const { return frame_ ? frame_ : ActiveChildFrame(); }

bool CLeftView::IsNodeAllowed(unsigned id) const {
  auto anyRight = [&](auto pred) {
    for (const auto& r : m_rights)
      if (pred(r)) return true;
    return false;
  };
  switch (m_adminType) {
    case kSuperAdmin: return true;
    case kDomainAdmin:
      switch (id) {
        case kStrNodeUsersAndGroups:
        case kStrNodeSystemSetup:
        case kStrNodeSystemInfo:
        case kStrNodeDomainSettings:
        case kStrNodeUsers:
        case kStrNodeGroups:
        case kStrNodeUserAliases:
        case kStrNodeDomains:
        case kStrNodeDomainAliases:
        case kStrNodeChangePassword:
        case kStrNodePublicFolders: return true;
        case kStrNodeMailMonitoring: return m_mailMonitor != 0;
        case kStrNodeMailSigning: return m_mailSign != 0;
        default: return false;
      }
    case kRoleAdmin: {
      if (id == kStrNodeSystemInfo || id == kStrNodeChangePassword) return true;
      const wchar_t* prefix = nullptr;
      switch (id) {
        case kStrNodeSystemSetup: prefix = L"sys_"; break;
        case kStrNodeAntiSpam: prefix = L"spam_"; break;
        case kStrNodeDomainSettings: prefix = L"dom_"; break;
        case kStrNodeUsersAndGroups: prefix = L"usr_"; break;
        case kStrNodeSystemStatus: prefix = L"stat_"; break;
        default:
          if (id == kStrNodeSystemLogs || IsLogCaption(id)) prefix = L"log_";
      }
      if (prefix) return anyRight([&](const std::wstring& r) { return StartsNoCase(r, prefix); });
      for (const AdminRight& r : kRights)
        if (unsigned(r.captionId) == id)
          return anyRight([&](const std::wstring& have) { return EqualsNoCaseAZ(have, r.key); });
      return false;
    }
    default: return false;
  }
}

int CLeftView::AddNode(int node, unsigned captionId, int parentPos, int image) {
  if (!IsNodeAllowed(captionId)) return -1;
  auto n = std::make_unique<NavigationNode>();
  n->captionId = captionId;
  n->caption = LoadStringRes(int(captionId)).substr(0, kCaptionChars - 1);
  n->parent = parentPos;
  n->image = image;
  n->nodeIndex = node;
  nodes_.push_back(std::move(n));
  return int(nodes_.size()) - 1;
}

void CLeftView::BuildNodeTable() {
  nodes_.clear();
  nodes_.reserve(100);
  if (CChildFrame* f = Frame()) {
    m_adminType = f->m_data.adminType;
    m_mailMonitor = f->m_data.mailMonitor;
    m_mailSign = f->m_data.mailSign;
    m_rights = f->m_data.adminRange;
  }
  if (m_adminType == 0) return;
  int pos[kViewNodes];
  std::fill(std::begin(pos), std::end(pos), -1);
  for (const NodeDef& d : kNodes) {
    int parent = d.parent;
    // children of a refused gateway or advanced branch hang under System Setup
    if ((parent == 4 || parent == 8) && pos[parent] < 0) parent = 1;
    int parentPos = parent < 0 ? -1 : pos[parent];
    pos[d.node] = AddNode(d.node, d.caption, parentPos, d.image);
  }
}

void CLeftView::FillTree() {
  BuildNodeTable();
  filling_ = true;
  tree_.DeleteAllItems();
  tree_.SetImageStrip(kNodeStrip);
  HTREEITEM lastTop = nullptr;
  for (auto& n : nodes_) {
    if (n->parent < 0) {
      n->item = tree_.InsertItem(n->caption, TVI_ROOT, TVI_LAST);
      tree_.SetItemImage(n->item, 0);
      lastTop = n->item;
    } else if (HTREEITEM parent = nodes_[size_t(n->parent)]->item) {
      n->item = tree_.InsertItem(n->caption, parent, TVI_LAST);
      tree_.SetItemImage(n->item, n->image);
    }
  }
  if (lastTop) tree_.Expand(lastTop);
  if (!nodes_.empty() && nodes_[0]->item) {
    tree_.SelectItem(nodes_[0]->item);
    m_selectedItem = nodes_[0]->item;
  }
  filling_ = false;
  m_selectedNode = 0;
  if (frame_) frame_->FitNavigationPane();
}

int CLeftView::IdealWidth() {
  int width = 0;
  for (auto& n : nodes_)
    if (n->item) width = std::max(width, tree_.GetItemWidth(n->item));
  // the form's margins around the tree
  CRect pane = GetClientRect(), tree = GetItemRect(kTreeId);
  int margins = pane.Width() > tree.Width() && tree.Width() > 0 ? pane.Width() - tree.Width() : 28;
  return width + margins;
}

const NavigationNode* CLeftView::FindNode(int node) const {
  for (auto& n : nodes_)
    if (n->nodeIndex == node) return n.get();
  return nodes_.empty() ? nullptr : nodes_[0].get();
}

std::vector<const NavigationNode*> CLeftView::GetChildNodes(unsigned captionId) const {
  int at = 0;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->captionId == captionId) {
      at = int(i);
      break;
    }
  std::vector<const NavigationNode*> out;
  for (size_t i = size_t(at) + 1; i < nodes_.size(); ++i)
    if (nodes_[i]->parent == at) out.push_back(nodes_[i].get());
  return out;
}

void CLeftView::OnSelChanged(HTREEITEM item) {
  if (filling_ || m_selectedNode == -1 || !item) return;
  const NavigationNode* rec = nullptr;
  for (auto& n : nodes_)
    if (n->item == item) rec = n.get();
  if (!rec) return;
  CChildFrame* f = Frame();
  if (!f || item == m_selectedItem) return;
  if (f->SwitchView(rec->nodeIndex)) {
    m_selectedItem = item;
    m_selectedNode = rec->nodeIndex;
  } else if (m_selectedItem) {
    tree_.SelectItem(m_selectedItem);
  }
}

void CLeftView::SetSelection(int node) {
  const NavigationNode* rec = FindNode(node);
  if (!rec || !rec->item) return;
  m_selectedItem = rec->item;
  m_selectedNode = rec->nodeIndex;
  tree_.SelectItem(rec->item);
}
