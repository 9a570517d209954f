#include "admin/antispam/BgListSetupView.h"

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListRules.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"

void CKeptOptionPart::LoadFromXml(CXmlDB& doc) {
  // called only for a usable reply
  m_text.clear();
  m_read = true;
  if (!FindAntispamBlock(doc, "option", true)) return;
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    if (!IsBgListElement(tag)) m_text += KeptOptionLine(tag, doc.GetChildData());
  }
}

bool CKeptOptionPart::BuildXml(std::wstring& out) {
  if (!m_read) {
    // without the other view's children the block would drop them on the server
    std::string reply;
    if (!ReadAntispamBlockWhole("option", true, reply)) return false;
    CXmlDB doc;
    doc.SetDoc(std::move(reply));
    LoadFromXml(doc);
  }
  out += m_text;
  return true;
}

CBgListSetupView::CBgListSetupView()
    : CSettingsTabView(kFormBgList),
      m_page1(std::make_unique<CBgListPage1View>()),
      m_page2(std::make_unique<CBgListPage2View>()),
      m_page3(std::make_unique<CBgListPage3View>()),
      m_page4(std::make_unique<CBgListPage4View>()),
      m_page5(std::make_unique<CBgListPage5View>()),
      m_kept(std::make_unique<CKeptOptionPart>()) {
  SettingsTabConfig c;
  c.module = kAntispamModule;
  c.readOperation = kAntispamRead;
  c.writeOperation = kAntispamWrite;
  c.tabControl = kCtlBgTab;
  c.tabs = {{kStrBgTab1, m_page1.get()},
            {kStrBgTab2, m_page2.get()},
            {kStrBgTab3, m_page3.get()},
            {kStrBgTab4, m_page4.get()},
            {kStrBgTab5, m_page5.get()}};
  c.loadOrder = {m_kept.get(), m_page1.get(), m_page2.get(), m_page3.get(), m_page4.get(),
                 m_page5.get()};
  c.layout = {{L"<option>\r\n"},     {L"", m_kept.get()},  {L"", m_page1.get()},
              {L"", m_page2.get()},  {L"", m_page3.get()}, {L"", m_page4.get()},
              {L"</option>\r\n"},    {L"", m_page5.get()}};
  c.written = {"antispam/option", "antispam/autoblock", "smtpoption/option",
               "smtpoption/autoblock"};
  // built-in good lists shown for an empty one leave the view unmodified: they stand in the
  // lists and reach the server with the next Apply the administrator makes
  Configure(std::move(c));
}
CBgListSetupView::~CBgListSetupView() = default;

void CBgListSetupView::OnInitialUpdate() {
  CSettingsTabView::OnInitialUpdate();
  SetKeySwallow([](unsigned vk) { return vk == 0x1B || vk == 0x0D; });
}

std::wstring CBgListSetupView::MakeCommand(unsigned module, unsigned operation) {
  std::wstring text;
  BuildRequest(int(module), int(operation), text);
  return text;
}

void CBgListSetupView::OnSelchangeTab() { CSettingsTabView::OnSelchangeTab(); }

CBgListPage& CBgListSetupView::ListPage(int index) const {
  switch (index) {
    case 0: return *m_page1;
    case 1: return *m_page2;
    case 2: return *m_page3;
    default: return *m_page4;
  }
}
