/*
 * Shows and edits the server's AI assistant settings. Refresh reads the provider list and the
 * settings into the form, edits turn on Apply and Reset through Modified, and OnApply and OnTest
 * send what BuildRequest makes of the form. m_provider and m_keptKey carry over what the form
 * cannot show: a provider missing from the list and a stored key that could not be decoded.
 * m_leftOut records what had to be dropped from the reply and blocks Apply when that touches the
 * settings.
 */
#include "admin/system/AiAssistantView.h"

#include <cstdlib>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/SettingsModel.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kModuleAi = 147;

const std::vector<StringDef> kStrings = {
    {470, L"AI setup test successful."},
    {471, L"AI setup test failed."},
};

DialogDef Form() {
  return {kFormAiSetup,
          L"",
          {{kCtlAiEnable, Ctl::Check, L"Enable AI assistant"},
           {IDC_STATIC, Ctl::Text, L"Provider"},
           {kCtlAiProvider, Ctl::DropList, L"", 0, 30},
           {IDC_STATIC, Ctl::Text, L"Url"},
           {kCtlAiUrl, Ctl::Edit, L"", 0, 50},
           {IDC_STATIC, Ctl::Text, L"API Key"},
           {kCtlAiKey, Ctl::Password, L"", 0, 50},
           {IDC_STATIC, Ctl::Text, L"Model"},
           {kCtlAiModel, Ctl::Edit, L"", 0, 30},
           {kCtlAiTest, Ctl::Button, L"Test", kSameRow},
           {kCtlAiTranslation, Ctl::Check, L"Translation, analysis"},
           {kCtlAiSpam, Ctl::Check, L"Spam detection"},
           {kCtlAiWebmail, Ctl::Radio, L"Webmail processing", kGroupStart},
           {kCtlAiQueue, Ctl::Radio, L"Queue processing"},
           {IDC_STATIC, Ctl::Text, L"Discard detection when the message exceeds "},
           {kCtlAiMaxSize, Ctl::Number, L"", 0, 8},
           {IDC_STATIC, Ctl::Text, L"KB", kSameRow},
           {IDC_STATIC, Ctl::Text, L"", kStretch | kNoLabelColumn},
           {kCtlApply, Ctl::Button, L"Apply", kRight},
           {kCtlReset, Ctl::Button, L"Reset", kSameRow}}};
}

// The text goes in as given; escaping is up to the caller.
std::wstring Line(const wchar_t* name, const std::wstring& text) {
  return std::wstring(L"<") + name + L">" + text + L"</" + name + L">\r\n";
}
// Any number but 0 counts as on; empty text or text without leading digits counts as off.
bool Decimal(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10) != 0; }

}  // namespace

CAISetupView::CAISetupView() : CFormView(kFormAiSetup) {}

void CAISetupView::OnInitialUpdate() {
  SetItemLimitText(kCtlAiMaxSize, 6);
  SetItemPasswordMode(kCtlAiKey, true);
  // This size and the webmail choice below stand until a reply brings other values.
  SetDlgItemText(kCtlAiMaxSize, L"1024");
  SetQueueProcessing(false);
  for (int id : {kCtlAiEnable, kCtlAiSpam, kCtlAiWebmail, kCtlAiQueue})
    OnCommand(id, [this] {
      // These four controls decide which others are enabled, so that is worked out again on each
      // click.
      UpdateControls();
      Modified();
    });
  OnCommand(kCtlAiTranslation, [this] { Modified(); });
  OnSelChange(kCtlAiProvider, [this] { OnProviderChange(); });
  for (int id : {kCtlAiUrl, kCtlAiKey, kCtlAiModel, kCtlAiMaxSize})
    OnChange(id, [this] { Modified(); });
  OnCommand(kCtlAiTest, [this] { OnTest(); });
  OnCommand(kCtlApply, [this] { OnApply(); });
  OnCommand(kCtlReset, [this] { OnReset(); });
  // Escape never leaves the view; Enter only on Test
  SetKeySwallow([this](unsigned vk) { return vk == 0x1B || GetFocusItem() != kCtlAiTest; });
  UpdateControls();
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
}

// The two buttons' ids do not form a range.
void CAISetupView::SetQueueProcessing(bool queue) {
  CheckDlgButton(kCtlAiWebmail, !queue);
  CheckDlgButton(kCtlAiQueue, queue);
}

void CAISetupView::Modified() {
  // While part of the settings is left out, an edit still turns on Reset but not Apply.
  EnableItem(kCtlApply, !PartlyRead());
  EnableItem(kCtlReset, true);
}

void CAISetupView::UpdateControls() {
  // The choices are nested: the assistant enables spam detection, that enables the two processing
  // buttons, and the size limit needs queue processing on top. Disabled controls keep their
  // values, and BuildRequest still sends them.
  const bool on = IsDlgButtonChecked(kCtlAiEnable);
  for (int id : {kCtlAiProvider, kCtlAiUrl, kCtlAiKey, kCtlAiModel, kCtlAiTranslation, kCtlAiSpam,
                 kCtlAiTest})
    EnableItem(id, on);
  const bool choices = on && IsDlgButtonChecked(kCtlAiSpam);
  EnableItem(kCtlAiWebmail, choices);
  EnableItem(kCtlAiQueue, choices);
  EnableItem(kCtlAiMaxSize, choices && IsDlgButtonChecked(kCtlAiQueue));
}

std::wstring CAISetupView::ProviderName() const {
  int sel = ComboGetCurSel(kCtlAiProvider);
  // With nothing selected, the provider from the last reply is used, so applying another change
  // does not blank a provider the list lacks.
  return sel >= 0 ? ComboGetText(kCtlAiProvider, sel) : m_provider;
}

void CAISetupView::OnProviderChange() {
  int sel = ComboGetCurSel(kCtlAiProvider);
  std::wstring name = sel >= 0 ? ComboGetText(kCtlAiProvider, sel) : L"";
  // Choosing a provider overwrites the address and model with that entry's values, the first match
  // winning; the key stays as it is.
  if (!name.empty())
    for (const auto& p : m_providers)
      if (p.name == name) {
        SetDlgItemText(kCtlAiUrl, p.url);
        SetDlgItemText(kCtlAiModel, p.model);
        break;
      }
  Modified();
}

// Operation 14 writes the settings, 18 tests them, and any other, such as the read with 13, gets
// an empty body. An empty result means that the key could not be encoded and nothing may be sent.
std::wstring CAISetupView::BuildRequest(int module, int operation) {
  std::wstring body;
  // The provider name also goes into encoding the key, and Refresh decodes with the provider it
  // reads back, so the name written and the name used for encoding must be the same.
  const std::wstring provider = ProviderName(), key = GetDlgItemText(kCtlAiKey);
  if (operation == 14) {
    std::string wire;
    // An empty field sends back the stored key that Refresh could not decode, so saving other
    // settings does not lose it.
    if (key.empty())
      wire = m_keptKey;
    else if (key.size() >= 5 && CompareTextNoCase(key.substr(0, 5), L"{aes}") == 0)
      wire = WideToUtf8(key);  // already enciphered
    else if (!EncodeSecret(SecretForm::AesOnly, WideToUtf8(provider), key, wire))
      return {};  // never the key in plain text
    body = L"<aioption>\r\n";
    body += Line(L"enable", IsDlgButtonChecked(kCtlAiEnable) ? L"1" : L"0");
    body += Line(L"provider", XmlEscape(provider, false));
    body += Line(L"url", XmlEscape(GetDlgItemText(kCtlAiUrl), false));
    body += Line(L"apikey", Utf8ToWide(wire));
    body += Line(L"model", XmlEscape(GetDlgItemText(kCtlAiModel), false));
    body += Line(L"assistant", IsDlgButtonChecked(kCtlAiTranslation) ? L"1" : L"0");
    body += Line(L"spamcheck", IsDlgButtonChecked(kCtlAiSpam) ? L"1" : L"0");
    body += Line(L"process", IsDlgButtonChecked(kCtlAiWebmail) ? L"webmail" : L"queue");
    body += Line(L"maxsize", GetDlgItemText(kCtlAiMaxSize));
    body += L"</aioption>\r\n";
  } else if (operation == 18) {
    // the server tests the key as typed; it travels only inside the verified connection
    body = L"<aioption>\r\n";
    body += Line(L"provider", XmlEscape(provider, false));
    body += Line(L"url", XmlEscape(GetDlgItemText(kCtlAiUrl), false));
    body += Line(L"apikey", XmlEscape(key, false));
    body += Line(L"model", XmlEscape(GetDlgItemText(kCtlAiModel), false));
    body += L"</aioption>\r\n";
  }
  return MakeCommand(module, operation, body);
}

bool CAISetupView::Refresh() {
  std::string reply = SendRequest(BuildRequest(kModuleAi, 13), nullptr, 120);
  // a NUL in one provider's entry leaves out that entry, not the providers and settings after
  // it; one in the settings keeps Apply off
  if (!PrepareViewReply(reply, m_leftOut, kStrSettingsUnshowable)) {
    if (PartlyRead()) EnableItem(kCtlApply, false);
    return false;
  }
  CXmlDB doc;
  doc.SetDoc(reply);
  m_providers.clear();
  doc.ResetPos();
  doc.FindElem("protocol");
  doc.IntoElem();
  if (doc.FindElem("ailist")) {
    doc.IntoElem();
    while (doc.FindElem("item")) {
      AIProviderEntry e;
      // Unknown tags are skipped, and a missing one leaves its text empty.
      while (doc.FindChildElem()) {
        const std::string tag = doc.GetChildTagName();
        if (tag == "name") e.name = Utf8ToWide(doc.GetChildData());
        else if (tag == "url") e.url = Utf8ToWide(doc.GetChildData());
        else if (tag == "model") e.model = Utf8ToWide(doc.GetChildData());
      }
      m_providers.push_back(std::move(e));
    }
    doc.OutOfElem();
  }
  // Goes back to the start of this level, so the settings are found whether they stand before or
  // after the provider list.
  doc.ResetMainPos();
  std::string storedKey;
  bool haveKey = false;
  if (doc.FindElem("aioption")) {
    // A setting the reply does not hold keeps its present value in the form.
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName(), data = doc.GetChildData();
      const std::wstring text = Utf8ToWide(data);
      if (tag == "enable") CheckDlgButton(kCtlAiEnable, Decimal(data));
      else if (tag == "assistant") CheckDlgButton(kCtlAiTranslation, Decimal(data));
      else if (tag == "spamcheck") CheckDlgButton(kCtlAiSpam, Decimal(data));
      else if (tag == "provider") m_provider = text;
      else if (tag == "url") SetDlgItemText(kCtlAiUrl, text);
      else if (tag == "apikey") {
        // Only noted here: decoding needs the provider, which may come later in the reply.
        storedKey = data;
        haveKey = true;
      } else if (tag == "model") SetDlgItemText(kCtlAiModel, text);
      else if (tag == "maxsize") SetDlgItemText(kCtlAiMaxSize, text);
      else if (tag == "process")
        SetQueueProcessing(CompareTextNoCase(text, L"queue") == 0);
    }
  }
  ComboResetContent(kCtlAiProvider);
  for (const auto& p : m_providers) ComboAddString(kCtlAiProvider, p.name);
  // When nothing is selected, ProviderName falls back to m_provider.
  ComboSetCurSel(kCtlAiProvider, m_provider.empty() ? -1 : ComboFindString(kCtlAiProvider, m_provider));
  if (haveKey) {
    std::wstring key;
    // Emptied first, so after a successful decode no old key remains and clearing the field really
    // writes an empty key. If decoding fails, the stored text is kept for BuildRequest.
    m_keptKey.clear();
    if (!DecodeSecret(SecretForm::AesOnly, WideToUtf8(m_provider), storedKey, key))
      m_keptKey = storedKey;
    SetDlgItemText(kCtlAiKey, key);
  }
  // Needs the check boxes as just read. The buttons are turned off after it, so that filling the
  // form does not count as an edit.
  UpdateControls();
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  // a provider left out is one entry fewer to pick; a setting left out cannot be written back
  ReportLeftOut(m_leftOut, PartlyRead() ? kStrSettingsUnshowable : kStrReplyUnshowable);
  return true;
}

bool CAISetupView::PartlyRead() const { return m_leftOut.LeftOutWithin("aioption"); }

bool CAISetupView::OnApply() {
  // A write sends all the settings at once, so one that was left out would be overwritten with
  // whatever the form holds.
  if (PartlyRead()) {
    ReportLeftOut(m_leftOut, kStrSettingsUnshowable);
    return false;
  }
  const std::wstring request = BuildRequest(kModuleAi, 14);
  if (request.empty()) {
    ShowMessage(LoadStringRes(kStrSetOperationFailed), MessageIcon::Error);
    return false;
  }
  std::string reply = SendRequest(request, nullptr, 120);
  // After a refusal the buttons stay as they are, so the edits can be applied again.
  if (!ReplyAccepted(reply)) return false;
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  return true;
}

void CAISetupView::OnTest() {
  // Tests the fields as they stand in the form, applied or not.
  std::string reply = SendRequest(BuildRequest(kModuleAi, 18), nullptr, 120);
  CXmlDB doc;
  if (reply.empty() || !doc.SetDoc(reply) || !doc.FindElem("protocol")) {
    ShowNoReplyMessage();
    return;
  }
  if (!doc.FindChildElem("result")) return;
  // Any result other than "success" is shown as a failure.
  const bool ok = doc.GetChildData() == "success";
  std::wstring text = LoadStringRes(ok ? kStrAiTestOk : kStrAiTestFailed);
  // The search runs on from the current child, so it is reset to find the server's text even when
  // that comes before the result.
  doc.ResetChildPos();
  if (doc.FindChildElem("content")) text += L"\n" + Utf8ToWide(doc.GetChildData());
  ShowMessage(text, ok ? MessageIcon::Information : MessageIcon::Error);
}

// The view refers to its form and texts by id alone, so this has to run before they are used.
void RegisterAiAssistantView() {
  RegisterStrings(kStrings);
  RegisterDialogs({Form()});
}
