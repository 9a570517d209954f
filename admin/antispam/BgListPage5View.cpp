/*
 * Shows and edits the auto-block settings, with m_s as the store between the server's XML and the
 * controls. A reply is read into m_s and then shown; for sending, the controls are read back into
 * m_s and written out as one block. UpdateData does the copying in both directions, and user
 * changes are reported through Modified.
 */
#include "admin/antispam/BgListPage5View.h"

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/shell/BlockedList.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {
const wchar_t* const kIntervals[] = {L"5", L"10", L"15", L"20", L"25", L"30"};
// True for a character the number boxes are to refuse. Only ASCII 0 to 9 pass, so signs, blanks
// and digits of other scripts are kept out.
bool NotDigit(wchar_t c) { return c < L'0' || c > L'9'; }
}  // namespace

CBgListPage5View::CBgListPage5View() : CSettingsPage(kFormBgPage5) {}

bool CBgListPage5View::OnInitDialog() {
  ComboResetContent(kCtlAbInterval);
  for (const wchar_t* i : kIntervals) ComboAddString(kCtlAbInterval, i);
  SetItemLimitText(kCtlAbRejections, 3);
  SetItemLimitText(kCtlAbBlockTime, 4);
  SetItemCharFilter(kCtlAbRejections, NotDigit);
  SetItemCharFilter(kCtlAbBlockTime, NotDigit);
  // the defaults stand in the boxes; the interval shows no choice until the first read
  SetDlgItemText(kCtlAbRejections, m_s.rejections);
  SetDlgItemText(kCtlAbBlockTime, m_s.blockTime);
  CheckDlgButton(kCtlAbFirewall, m_s.firewall != 0);
  // Hooked after the boxes are filled, so this first fill cannot count as a change by the user.
  OnSelChange(kCtlAbInterval, [this] { Modified(); });
  OnChange(kCtlAbRejections, [this] { Modified(); });
  OnChange(kCtlAbBlockTime, [this] { Modified(); });
  OnCommand(kCtlAbFirewall, [this] { Modified(); });
  OnCommand(kCtlAbBlockedList, [this] { OnBlockedList(); });
  SetKeySwallow([this](unsigned vk) { return SwallowsKey(GetFocusItem(), vk); });
  return true;
}

// Without a window nothing is copied: a reply then stays in m_s, and MakeBlock sends m_s as it
// stands.
void CBgListPage5View::UpdateData(bool save) {
  if (!IsCreated()) return;
  if (save) {
    const int sel = ComboGetCurSel(kCtlAbInterval);
    // With no choice made, the interval becomes empty.
    m_s.interval = sel >= 0 ? ComboGetText(kCtlAbInterval, sel) : std::wstring();
    m_s.rejections = GetDlgItemText(kCtlAbRejections);
    m_s.blockTime = GetDlgItemText(kCtlAbBlockTime);
    m_s.firewall = IsDlgButtonChecked(kCtlAbFirewall) ? 1 : 0;
    return;
  }
  SetItemLimitText(kCtlAbRejections, 3);
  SetItemLimitText(kCtlAbBlockTime, 4);
  SetDlgItemText(kCtlAbRejections, m_s.rejections);
  SetDlgItemText(kCtlAbBlockTime, m_s.blockTime);
  CheckDlgButton(kCtlAbFirewall, m_s.firewall != 0);
  // the first item that begins with the text; none keeps the previous choice
  for (int i = 0; i < ComboGetCount(kCtlAbInterval); ++i)
    if (ComboGetText(kCtlAbInterval, i).rfind(m_s.interval, 0) == 0) {
      // The test compares beginnings, so "10" picks the second item, index 1, while "1" would also
      // stop there.
      ComboSetCurSel(kCtlAbInterval, i);
      break;
    }
}

void CBgListPage5View::LoadFromReply(CXmlDB& doc) {
  // An element that is absent keeps its former value, and so do all of them if the block is not
  // found.
  if (FindAntispamBlock(doc, "autoblock", true))
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName(), data = doc.GetChildData();
      if (tag == "interval")
        m_s.interval = Utf8ToWide(data);
      else if (tag == "rejecttimes")
        m_s.rejections = Utf8ToWide(data);
      else if (tag == "blocktime")
        m_s.blockTime = Utf8ToWide(data);
      else if (tag == "firewall")
        m_s.firewall = AntispamDecimal(data) != 0 ? 1 : 0;
    }
  UpdateData(false);
}

// The tag names must match those LoadFromReply looks for; the rejections travel as "rejecttimes".
std::wstring CBgListPage5View::MakeBlock() {
  UpdateData(true);
  return L"<autoblock>\r\n<interval>" + XmlEscape(m_s.interval) + L"</interval>\r\n<rejecttimes>" +
         XmlEscape(m_s.rejections) + L"</rejecttimes>\r\n<blocktime>" + XmlEscape(m_s.blockTime) +
         L"</blocktime>\r\n<firewall>" + (m_s.firewall ? L"1" : L"0") +
         L"</firewall>\r\n</autoblock>\r\n";
}

void CBgListPage5View::OnBlockedList() { OpenBlockedList(kAutoBlockListType, this); }
