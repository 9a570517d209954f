#include "admin/rules/MailTemplateView.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/rules/RuleIds.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kTemplateModule = 136;
enum : int { kTemplateRead = 13, kTemplateWrite = 14, kTemplateDefault = 17 };

const struct {
  const wchar_t* name;
  int caption;
} kTemplates[] = {{L"welcome", kStrTplWelcome},           {L"bounce", kStrTplBounce},
                  {L"filternotify", kStrTplFilter},       {L"quotawarning", kStrTplQuota},
                  {L"signednotify", kStrTplSignNotify},   {L"signedapprove", kStrTplSignApproved},
                  {L"signedreject", kStrTplSignRejected}};

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && CompareAnsiNoCase(a, b) == 0;
}
}  // namespace

CMailTemplateView::CMailTemplateView() : CFormView(kFormMailTemplates) {
  OnSelChange(kCtlTemplateCombo, [this] { Refresh(); });
  OnChange(kCtlTemplateSubject, [this] { SetChanged(true); });
  OnChange(kCtlTemplateContent, [this] { SetChanged(true); });
  // the box is a setting like the texts: its change alone is asked about on leaving
  OnCommand(kCtlTemplateHtml, [this] { SetChanged(true); });
  OnCommand(kCtlTemplateApply, [this] { OnApply(); });
  OnCommand(kCtlTemplateReset, [this] { Refresh(); });
  OnCommand(kCtlTemplateDefault, [this] { OnDefault(); });
}

void CMailTemplateView::OnInitialUpdate() {
  m_names.clear();
  ComboResetContent(kCtlTemplateCombo);
  for (const auto& t : kTemplates) {
    m_names.push_back(t.name);
    ComboAddString(kCtlTemplateCombo, LoadStringRes(t.caption));
  }
  m_selected = -1;
  ComboSetCurSel(kCtlTemplateCombo, -1);
  SetChanged(false);
  // Escape never leaves the view; Enter only makes a new line in the content
  SetKeySwallow([this](unsigned vk) {
    return vk == kVkEscape || (vk == kVkReturn && GetFocusItem() != kCtlTemplateContent);
  });
}

void CMailTemplateView::SetChanged(bool changed) {
  EnableItem(kCtlTemplateApply, changed && !m_partly);
  EnableItem(kCtlTemplateReset, changed);
}

void CMailTemplateView::ReadControls() {
  m_selected = ComboGetCurSel(kCtlTemplateCombo);
  m_subject = GetDlgItemText(kCtlTemplateSubject);
  m_content = GetDlgItemText(kCtlTemplateContent);
  m_html = IsDlgButtonChecked(kCtlTemplateHtml);
}

void CMailTemplateView::WriteControls() {
  const bool apply = IsItemEnabled(kCtlTemplateApply);
  ComboSetCurSel(kCtlTemplateCombo, m_selected);
  SetDlgItemText(kCtlTemplateSubject, m_subject);
  SetDlgItemText(kCtlTemplateContent, m_content);
  CheckDlgButton(kCtlTemplateHtml, m_html);
  SetChanged(apply);  // setting the texts is no edit
}

std::wstring CMailTemplateView::MakeTemplateCommand(int module, int operation) {
  ReadControls();
  std::wstring body;
  if (m_selected >= 0 && m_selected < int(m_names.size()) && !m_names[size_t(m_selected)].empty())
    body += L"<template>" + XmlEscape(m_names[size_t(m_selected)]) + L"</template>\r\n";
  if (operation == kTemplateWrite)
    body += L"<subject>" + XmlEscape(m_subject) + L"</subject><content>" + XmlEscape(m_content) +
            L"</content><ishtml>" + (m_html ? L"1" : L"0") + L"</ishtml>";
  return MakeCommandText(FormatCommandCode(module, operation), body);
}

bool CMailTemplateView::ShowReply(std::string reply) {
  // a field that held a NUL is left out and said so, and the template is not written back
  UnshowableBytes left;
  const bool read = PrepareViewReply(reply, left, kStrSettingsUnshowable);
  m_partly = left.LeftOutAny();
  if (!read) {
    if (m_partly) SetChanged(false);
    return false;
  }
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  doc.FindElem("protocol");
  std::wstring name;
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    if (tag == "template")
      name = Utf8ToWide(doc.GetChildData());
    else if (tag == "subject")
      m_subject = Utf8ToWide(doc.GetChildData());
    else if (tag == "content")
      m_content = Utf8ToWide(doc.GetChildData());
    else if (tag == "ishtml")
      m_html = ParseInt32(doc.GetChildData()) != 0;
  }
  if (!name.empty())
    for (size_t i = 0; i < m_names.size(); ++i)
      if (EqualsNoCase(name, m_names[i])) m_selected = int(i);
  WriteControls();
  ShowItem(kCtlTemplateNote, m_selected == 0);
  m_shownIndex = m_selected;
  ReportLeftOut(left, kStrSettingsUnshowable);
  return true;
}

bool CMailTemplateView::Refresh() {
  const std::wstring request = MakeTemplateCommand(kTemplateModule, kTemplateRead);
  if (!ShowReply(SendRequest(request, nullptr, kDefaultReceiveTimeout))) {
    // the combo goes back to the entry whose text is shown, so that Apply cannot store
    // that text under the name of the entry that could not be read
    if (m_selected != m_shownIndex) {
      m_selected = m_shownIndex;
      ComboSetCurSel(kCtlTemplateCombo, m_selected);
    }
    return false;
  }
  SetChanged(false);
  return true;
}

bool CMailTemplateView::OnApply() {
  if (m_partly) {
    WarningBox(kStrSettingsUnshowable);
    return false;
  }
  ReadControls();
  if (m_subject.empty() || m_content.empty()) {
    ErrorBox(kStrSubjectContentEmpty);
    return false;
  }
  const std::string reply =
      SendRequest(MakeTemplateCommand(kTemplateModule, kTemplateWrite), nullptr,
                  kDefaultReceiveTimeout);
  if (!ReplyAccepted(reply)) return false;
  SetChanged(false);
  return true;
}

void CMailTemplateView::OnDefault() {
  const std::wstring request = MakeTemplateCommand(kTemplateModule, kTemplateDefault);
  if (ShowReply(SendRequest(request, nullptr, kDefaultReceiveTimeout))) SetChanged(true);
}
