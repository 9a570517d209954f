#include "admin/monitoring/MailboxStatSheet.h"

#include "admin/shell/SheetButtons.h"

#define VELMORA_STAT_PAGE(cls, form, columns, reader)                     \
  cls::cls() : CMailUserStatPage(form, columns(), reader, SortState()) {} \
  ListSortState& cls::SortState() {                                       \
    static ListSortState state{0, false};                                 \
    return state;                                                         \
  }
VELMORA_STAT_PAGE(CMailUserStatPage1, kFormVisitPage, VisitColumns, ReadVisitRecords)
VELMORA_STAT_PAGE(CMailUserStatPage2, kFormSentMailPage, SentMailColumns, ReadSentMailRecords)
VELMORA_STAT_PAGE(CMailUserStatPage3, kFormReceivedMailPage, ReceivedMailColumns,
                  ReadReceivedMailRecords)
#undef VELMORA_STAT_PAGE

CMailUserStatSheet::CMailUserStatSheet(int captionId, CWnd* parent, int firstPage)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
  AddPage(&m_page3);
  (void)firstPage;  // the first page is the one shown first
}

void CMailUserStatSheet::SetReply(const std::wstring& mailbox, const std::string& reply) {
  m_page1.m_mailbox = m_page2.m_mailbox = m_page3.m_mailbox = mailbox;
  m_page1.m_reply = m_page2.m_reply = m_page3.m_reply = reply;
}

bool CMailUserStatSheet::OnInitDialog() {
  InitAccountSheetButtons(*this);
  return true;
}
