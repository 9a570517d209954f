// "AI Setup" against the stand-in settings handler: reading the provider list and the options,
// the provider choice, the enabling chain, the 14714 body with its key, and the test.
#include <gtest/gtest.h>

#include "admin/shell/ShellIds.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/AiAssistantView.h"
#include "admin/system/SystemArea.h"
#include "shared/codec/TextConv.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/system/SecretCheck.h"

namespace {

using W = std::vector<std::wstring>;

// Two entries share the name "Lumen AI" but differ in URL and model, so a test can tell which one
// a choice was filled from. The "extra" element is one the checks expect to do no harm.
const std::string kList =
    "<ailist><item><name>OpenModel</name><url>https://api.openmodel.example/v1</url>"
    "<model>om-4</model></item><item><name>Lumen AI</name><url>https://lumen.example/api</url>"
    "<model>lumen-large</model><extra>x</extra></item><item><name>Lumen AI</name><url>https://"
    "second.example</url><model>second</model></item></ailist>";

class AiView : public AdminFrameFixture {
 protected:
  // The order matters: the server must be up before its port and fingerprint can be read, and the
  // pin must be set before the child frame connects.
  void SetUp() override {
    PrepareFolder("ai", RegisterSystemArea);
    ASSERT_TRUE(StartStandIn(server));
    handler = std::make_unique<SettingsStandIn>("14713", "14714", Options("lumen", "QUEUE"));
    handler->Attach(server);
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
    CChildFrame& f = OpenChild(server.Port(), L"admin", 1);
    view = dynamic_cast<CAISetupView*>(f.GetNodeView(kNodeAiSetup));
    ASSERT_NE(view, nullptr);
  }
  // Provider and key go into the markup as given, so a caller passes them already escaped, as in
  // "Elsewhere &amp; Co".
  static std::string Options(const std::string& provider, const std::string& process,
                             const std::string& key = "") {
    return "<aioption><enable>1</enable><provider>" + provider +
           "</provider><url>https://stored.example</url><apikey>" + key +
           "</apikey><model>stored-model</model><assistant>1</assistant><spamcheck>1</spamcheck>"
           "<process>" + process + "</process><maxsize>2048</maxsize></aioption>";
  }
  // a read answered with the list and these options
  bool ReadWith(const std::string& options, const std::string& list = kList) {
    // A queued reply serves one request and wins over the attached handler; a later plain Refresh
    // gets the handler's own document again.
    server.QueueReply("14713", {StandInSuccessReply(list + options)});
    return view->Refresh();
  }
  // The raw text of an element in the latest write, still escaped or enciphered. At least one
  // write must have been recorded and must hold the element.
  std::string Written(const std::string& element) {
    std::string b = handler->Bodies().back();
    // The 2 counts the angle brackets: for "apikey" the value starts 8 characters after the tag
    // does.
    size_t s = b.find("<" + element + ">") + element.size() + 2, e = b.find("</" + element + ">");
    return b.substr(s, e - s);
  }
  // Names come out in the fixed order of this table, so a test can compare the whole list at once.
  // The enable box and Apply are not part of it.
  W Enabled() {
    W on;
    for (auto [id, name] :
         {std::pair{kCtlAiProvider, L"provider"}, std::pair{kCtlAiUrl, L"url"},
          std::pair{kCtlAiKey, L"key"}, std::pair{kCtlAiModel, L"model"},
          std::pair{kCtlAiTranslation, L"translation"}, std::pair{kCtlAiSpam, L"spam"},
          std::pair{kCtlAiTest, L"test"}, std::pair{kCtlAiWebmail, L"webmail"},
          std::pair{kCtlAiQueue, L"queue"}, std::pair{kCtlAiMaxSize, L"size"}})
      if (view->IsItemEnabled(id)) on.push_back(name);
    return on;
  }
  std::unique_ptr<SettingsStandIn> handler;
  CAISetupView* view = nullptr;
};

TEST_F(AiView, ProvidersAndTheWrite) {
  // Before the first read the view shows its own defaults, not the 2048 and "QUEUE" that the
  // handler holds.
  EXPECT_EQ(view->GetDlgItemText(kCtlAiMaxSize), L"1024");
  EXPECT_TRUE(view->IsDlgButtonChecked(kCtlAiWebmail));
  ASSERT_TRUE(ReadWith(Options("lumen", "QUEUE")));
  ASSERT_EQ(view->Providers().size(), 3u);
  EXPECT_EQ(view->Providers()[1].model, L"lumen-large");
  EXPECT_EQ(view->ComboGetCount(kCtlAiProvider), 3);
  EXPECT_EQ(view->ProviderName(), L"Lumen AI") << "a stored prefix selects the listed name";
  EXPECT_TRUE(view->IsDlgButtonChecked(kCtlAiQueue)) << "\"QUEUE\"";
  // The stored URL wins over the one the list gives for this provider; only a choice by the user
  // fills from the list.
  EXPECT_EQ(view->GetDlgItemText(kCtlAiUrl), L"https://stored.example");
  EXPECT_FALSE(view->IsItemEnabled(kCtlApply));

  // choosing the duplicate name fills from its first entry and keeps the key
  view->TypeItemText(kCtlAiKey, L"sk-\u00e4&<1>");
  // Going to another provider first replaces the URL and model, so the Lumen AI values checked
  // below must come from the second choice.
  view->SelectComboItem(kCtlAiProvider, 0);
  view->SelectComboItem(kCtlAiProvider, 2);
  EXPECT_EQ(view->GetDlgItemText(kCtlAiUrl), L"https://lumen.example/api");
  EXPECT_EQ(view->GetDlgItemText(kCtlAiModel), L"lumen-large");
  EXPECT_EQ(view->GetDlgItemText(kCtlAiKey), L"sk-\u00e4&<1>");
  EXPECT_TRUE(view->IsItemEnabled(kCtlApply));
  ASSERT_TRUE(view->OnApply());
  EXPECT_FALSE(view->IsItemEnabled(kCtlApply));
  std::string body = handler->Bodies().back();
  std::string key = Written("apikey");
  // The expected bytes are the typed key in UTF-8, where U+00E4 is C3 A4.
  EXPECT_EQ(DecipherOutside(key, "Lumen AI"), "sk-\xc3\xa4&<1>") << "keyed by the provider";
  // The body is compared using the key text it carried itself, since the key was checked by
  // deciphering just above. The process goes out as "queue" although it was read as "QUEUE".
  EXPECT_EQ(body,
            "<aioption>\r\n<enable>1</enable>\r\n<provider>Lumen AI</provider>\r\n"
            "<url>https://lumen.example/api</url>\r\n<apikey>" + key + "</apikey>\r\n"
            "<model>lumen-large</model>\r\n<assistant>1</assistant>\r\n<spamcheck>1</spamcheck>\r\n"
            "<process>queue</process>\r\n<maxsize>2048</maxsize>\r\n</aioption>\r\n");

  // the key reads back under the name it was written with; another provider re-keys it
  ASSERT_TRUE(ReadWith(Options("Lumen AI", "webmail", key)));
  EXPECT_EQ(view->GetDlgItemText(kCtlAiKey), L"sk-\u00e4&<1>");
  EXPECT_TRUE(view->IsDlgButtonChecked(kCtlAiWebmail));
  // Only the provider changes here; the key stays untouched, yet it must be enciphered anew or it
  // could not be read under the new name.
  view->SelectComboItem(kCtlAiProvider, 0);
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(DecipherOutside(Written("apikey"), "OpenModel"), "sk-\xc3\xa4&<1>");
  EXPECT_EQ(Written("provider"), "OpenModel");

  // an unlisted provider and a reply without "ailist": kept, and the key under it
  for (const std::string& list : {kList, std::string()}) {
    ASSERT_TRUE(ReadWith(Options("Elsewhere &amp; Co", "queue"), list));
    // Nothing is selected in the combo, yet the write below must still carry the stored provider
    // name.
    EXPECT_EQ(view->ComboGetCurSel(kCtlAiProvider), -1);
    EXPECT_EQ(view->ComboGetCount(kCtlAiProvider), list.empty() ? 0 : 3);
    view->TypeItemText(kCtlAiKey, L"k1");
    ASSERT_TRUE(view->OnApply());
    EXPECT_EQ(Written("provider"), "Elsewhere &amp; Co");
    // The key is bound to the unescaped name, with a plain "&", while the element holds the
    // escaped one.
    EXPECT_EQ(DecipherOutside(Written("apikey"), "Elsewhere & Co"), "k1");
  }

  // an empty key is an empty element; a typed "{aes}" value goes as it is; a stored key that
  // does not decipher is written back as it came
  view->TypeItemText(kCtlAiKey, L"");
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(Written("apikey"), "");
  view->TypeItemText(kCtlAiKey, L"{aes}abc");
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(Written("apikey"), "{aes}abc");
  ASSERT_TRUE(ReadWith(Options("OpenModel", "queue", key)));  // keyed by "Lumen AI"
  // The box is empty because the key could not be read, not because the user cleared it. The write
  // must tell the two apart: clearing sends an empty element, this sends the stored text back.
  EXPECT_EQ(view->GetDlgItemText(kCtlAiKey), L"");
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(Written("apikey"), key);

  // "{AES}" is the enciphered form too: sent as typed
  view->TypeItemText(kCtlAiKey, L"{AES}abc");
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(Written("apikey"), "{AES}abc");
}

// A NUL in one provider's entry ended the parse there: the providers after it and the stored
// options were lost. Now that entry alone is left out and the view says so.
TEST_F(AiView, ANulInOneProviderLeavesOutThatProviderOnly) {
  // The length is given because a string built from the bare literal would end at the NUL, after
  // 23 of its 41 bytes.
  const std::string list =
      std::string("<ailist><item><name>Bro\0ken</name></item>", 41) +
      "<item><name>OpenModel</name><url>https://api.openmodel.example/v1</url></item></ailist>";
  ASSERT_TRUE(ReadWith(Options("OpenModel", "QUEUE"), list));
  EXPECT_EQ(view->ComboGetCount(kCtlAiProvider), 1);
  // The options follow the list in the reply, so this value shows that reading went on past the
  // bad entry.
  EXPECT_EQ(view->GetDlgItemText(kCtlAiModel), L"stored-model");
  EXPECT_EQ(TakeBoxes(), W{LoadStringRes(kStrReplyUnshowable)});
}

TEST_F(AiView, EnablingTestAndRefusals) {
  ASSERT_TRUE(ReadWith(Options("OpenModel", "queue")));
  EXPECT_EQ(Enabled(), (W{L"provider", L"url", L"key", L"model", L"translation", L"spam", L"test",
                          L"webmail", L"queue", L"size"}));
  view->ClickItem(kCtlAiWebmail);
  EXPECT_EQ(Enabled().size(), 9u) << "the size only for queue processing";
  // Queue processing is chosen again before the assistant is switched off, so that the write below
  // has "queue" and a size to carry from disabled controls.
  view->ClickItem(kCtlAiQueue);
  view->ClickItem(kCtlAiEnable);
  EXPECT_EQ(Enabled(), W{}) << "spam ticked, the assistant off: nothing";
  ASSERT_TRUE(view->OnApply());
  EXPECT_EQ(Written("process"), "queue") << "disabled values are written";
  EXPECT_EQ(Written("maxsize"), "2048");
  view->ClickItem(kCtlAiEnable);
  // With the assistant on and spam off, only the controls that depend on spam drop out: webmail,
  // queue and size.
  view->ClickItem(kCtlAiSpam);
  EXPECT_EQ(Enabled(), (W{L"provider", L"url", L"key", L"model", L"translation", L"spam", L"test"}));

  // the test: the key as typed, escaped; outcomes with their content
  view->TypeItemText(kCtlAiKey, L"sk&1");
  // Typing the key enabled Apply. It is switched off by hand so that the loop would notice a test
  // run that enables it.
  view->EnableItem(kCtlApply, false);
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct Case {
    StandInReply reply;
    W boxes;
  };
  // Each reply with the message boxes it must raise. Content is added on a line of its own after
  // either outcome, the result text itself is not shown, and a reply without a result raises no
  // box.
  const std::vector<Case> cases = {
      {{StandInSuccessReply("<content>pong \xc3\xa4</content>")},
       {L"AI setup test successful.\npong \u00e4"}},
      {{StandInSuccessReply()}, {L"AI setup test successful."}},
      {{StandInRefusalReply("quota") }, {L"AI setup test failed."}},
      {{"<protocol>\r\n<result>bad key</result>\r\n<content>401</content>\r\n</protocol>\r\n"},
       {L"AI setup test failed.\n401"}},
      {{"<protocol>\r\n</protocol>\r\n"}, {}},
      {dropped, {L"The server has not response."}},
  };
  for (const auto& c : cases) {
    server.QueueReply("14718", c.reply);
    // A one-shot reply is used up by one request, so the fault is queued twice to meet a second
    // attempt as well.
    if (c.reply.fault != StandInReply::Fault::None) server.QueueReply("14718", c.reply);
    view->OnTest();
    EXPECT_EQ(TakeBoxes(), c.boxes);
    EXPECT_FALSE(view->IsItemEnabled(kCtlApply)) << "the test changes no button";
  }
  auto sent = Requests("14718");
  ASSERT_FALSE(sent.empty());
  // The test sends just these four elements, with the key as typed and escaped, unlike the
  // enciphered key of a write.
  EXPECT_EQ(RequestBody(sent[0].raw),
            "<aioption>\r\n<provider>OpenModel</provider>\r\n<url>https://stored.example</url>\r\n"
            "<apikey>sk&amp;1</apikey>\r\n<model>stored-model</model>\r\n</aioption>\r\n");

  // failed reads and writes keep the values and the buttons
  view->TypeItemText(kCtlAiModel, L"typed");
  // The refusal is used up by this one write, so Apply stays enabled and the same values can be
  // sent again further down.
  server.QueueReply("14714", {StandInRefusalReply("Settings are locked")});
  EXPECT_FALSE(view->OnApply());
  EXPECT_EQ(TakeBoxes(), W{L"Settings are locked"});
  EXPECT_TRUE(view->IsItemEnabled(kCtlApply));
  server.QueueReply("14713", {StandInRefusalReply("Settings are locked")});
  EXPECT_FALSE(view->Refresh());
  EXPECT_EQ(TakeBoxes(), W{L"Settings are locked"});
  // A refused read must not clear what was typed, nor the provider list from the last good read.
  EXPECT_EQ(view->GetDlgItemText(kCtlAiModel), L"typed");
  EXPECT_EQ(view->Providers().size(), 3u);
  // the stand-in keeps what was written
  ASSERT_TRUE(view->OnApply());
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->GetDlgItemText(kCtlAiModel), L"typed");
  EXPECT_TRUE(view->Providers().empty()) << "the stand-in's own document has no list";
}

}  // namespace
