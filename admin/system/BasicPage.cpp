/*
 * Describes the basic settings as tables of blocks and rows, each row tying an XML element to a
 * model member and often to a control, and leaves the general reading, showing and writing to the
 * base page. The overrides add what the tables cannot say: language codes are reset before a load
 * and matched against the listed ones after it, and the day count is limited on read-back. The
 * size unit has its own handler, which shortens the typed number. The whitelists have no control
 * on the page; they live in the model and are edited in a separate sheet.
 */
#include "admin/system/BasicPage.h"

#include "admin/connection/SystemRequests.h"
#include "admin/shell/Globals.h"
#include "admin/system/AutoShield.h"
#include "admin/system/SystemIds.h"
#include "admin/system/Whitelist.h"
#include "platform/ui/Controls.h"

namespace {
using M = BasicParaModel;

// The model's interval is an index into this list, so the default 1 means "10". The wire values in
// DetectionBlock must keep the same order and count.
const std::vector<std::wstring> kIntervals = {L"5", L"10", L"15", L"20", L"25", L"30"};
// Each unit has its string, its power of two and its typing limit: 1 MB is 1 shifted left by 20,
// or 1048576 bytes, and the limits are 1, 3 and 5 characters.
const SizeUnits kLogSizeUnits{{{kStrUnitMB, 20, 1}, {kStrUnitKB, 10, 3}, {kStrUnitB, 0, 5}}, 1};

// "code:name" items of a language list; an item without ":" is skipped. The list is replaced
// only when the reply has it.
SettingBlock<M> LanguageList(const char* name, std::vector<std::wstring> M::*codes,
                             std::vector<std::wstring> M::*names) {
  SettingBlock<M> b;
  b.name = name;
  b.readOnly = true;
  b.afterRead = [codes, names](CXmlDB& doc, M& m, bool found) {
    if (!found) return;
    (m.*codes).clear();
    (m.*names).clear();
    doc.ResetChildPos();
    while (doc.FindChildElem("item")) {
      std::wstring item = SettingsUtf8ToWide(doc.GetChildData());
      // The first colon splits the item, so "en:English" gives code "en" and name "English", and
      // later colons stay in the name. Both lists grow together, which keeps an index valid in
      // both.
      size_t colon = item.find(L':');
      if (colon == std::wstring::npos) continue;
      (m.*codes).push_back(item.substr(0, colon));
      (m.*names).push_back(item.substr(colon + 1));
    }
  };
  return b;
}

template <class R>
R ReadOnly(R r) {
  // The row still fills its model member on a read but is left out of the write, so an element
  // that also has a row in LogBlock does not go out twice.
  r.noWrite = true;
  return r;
}

SettingBlock<M> ParameterBlock() {
  SettingBlock<M> b;
  b.name = "parameter";
  b.path = {"advanced"};
  SettingRow<M> greeting = Setting::Text("greeting", &M::greeting, kCtlBasGreeting, 512);
  greeting.older = {"servicebanner"};
  b.rows = {
      Setting::Text("hostid", &M::hostId, kCtlBasHost, 128),
      greeting,
      Setting::ReplyChoice("mailtpllanguage", &M::tplLanguage, kCtlBasTplLanguage, &M::tplCodes,
                           &M::tplNames),
      // the log options of older servers, read here and written in "<logoption>"
      ReadOnly(Setting::ReplyChoice("loglanguage", &M::logLanguage)),
      ReadOnly(Setting::Number("historylog", &M::history, 0, 0, 1, 30, ~std::uint64_t(0))),
      ReadOnly(Setting::Switch("rotatelogsize", &M::rotate)),
      ReadOnly(Setting::Size("logsize", &M::logSize, 0, 0, kLogSizeUnits, L"1", 0)),
  };
  return b;
}

SettingBlock<M> LogBlock() {
  SettingBlock<M> b;
  b.name = "logoption";
  b.path = {"advanced"};
  SettingRow<M> level =
      Setting::Choice("level", &M::level, kCtlBasLogLevel, {}, {"1", "2", "3"}, 1, 1);
  // 1 or more selects that entry (the last for a larger value); 0 or less "Information"
  level.match = [](const std::string& value, int) {
    // The minus sign is looked for in the text because the parsed number is held in an unsigned
    // type, where a negative value could not be told apart.
    if (value.empty() || value[0] == '-') return 1;
    std::uint64_t n = SettingsParseNumber(value);
    // The wire counts from 1 and the list from 0: "1" gives 0 (Notice), "2" gives 1, and "9" is
    // cut to 3 and gives 2 (Debug).
    return n == 0 ? 1 : int(std::min<std::uint64_t>(n, 3) - 1);
  };
  SettingRow<M> history = Setting::Number("history", &M::history, kCtlBasDays, 4, 1, 30, 1000);
  b.rows = {
      Setting::ReplyChoice("language", &M::logLanguage, kCtlBasLogLanguage, &M::logCodes,
                           &M::logNames),
      level,
      history,
      Setting::Switch("rotate", &M::rotate, kCtlBasRotate),
      Setting::Size("logsize", &M::logSize, kCtlBasLogSize, kCtlBasSizeUnit, kLogSizeUnits, L"1",
                    0),
      Setting::Switch("flush", &M::flush, kCtlBasFlush),
  };
  return b;
}

SettingBlock<M> DetectionBlock() {
  SettingBlock<M> b;
  b.name = "pwdcheck";
  b.path = {"advanced"};
  SettingRow<M> interval = Setting::Choice("interval", &M::interval, kCtlBasInterval, kIntervals,
                                           {"5", "10", "15", "20", "25", "30"}, 1, -1);
  // above 30 counts as "30"; then the first entry the text begins with, or the selection stays
  interval.match = [](const std::string& value, int current) {
    std::wstring t(value.begin(), value.end());
    // "45" becomes "30" and selects index 5. A shorter text matches by prefix: "1" selects "10" at
    // index 1 and "2" selects "20" at index 3, while "7" fits no entry and keeps the current
    // selection.
    if (SettingsParseNumber(value) > 30) t = L"30";
    // An empty text is a prefix of every entry and would otherwise select the first one.
    if (t.empty()) return current;
    for (size_t i = 0; i < kIntervals.size(); ++i)
      if (kIntervals[i].compare(0, t.size(), t) == 0) return int(i);
    return current;
  };
  // The last four rows name no control: they carry the whitelists between the XML and the model,
  // where OnWhiteList edits them.
  b.rows = {
      Setting::Switch("enable", &M::enable, kCtlBasDetect),
      interval,
      Setting::Digits("iptimes", &M::ipTimes, kCtlBasIpTimes, 2),
      Setting::Digits("usertimes", &M::userTimes, kCtlBasUserTimes, 2),
      Setting::Digits("smtptimes", &M::smtpTimes, kCtlBasSmtpTimes, 3),
      Setting::Digits("smtprcpts", &M::smtpRcpts, kCtlBasSmtpRcpts, 4),
      Setting::Digits("samesubject", &M::sameSubject, kCtlBasSameSubject, 4),
      Setting::Digits("blocktime", &M::blockTime, kCtlBasBlockTime, 5),
      Setting::Switch("checkipgeo", &M::checkIpGeo, kCtlBasCheckGeo),
      Setting::Text("allowedipgeo", &M::allowedIpGeo, kCtlBasAllowedGeo),
      Setting::Switch("report", &M::report, kCtlBasReport),
      Setting::Switch("firewall", &M::firewall, kCtlBasFirewall),
      Setting::Text("iplist", &M::ipList),
      Setting::Text("userlist", &M::userList),
      Setting::Text("ipgeolist", &M::ipGeoList),
      Setting::Text("hostnamelist", &M::hostnameList),
  };
  return b;
}

std::vector<SettingBlock<M>> BasicBlocks() {
  return {LanguageList("mailtpllanguagelist", &M::tplCodes, &M::tplNames),
          LanguageList("loglanguagelist", &M::logCodes, &M::logNames), ParameterBlock(),
          LogBlock(), DetectionBlock()};
}

bool Rotating(const M& m) { return m.rotate != 0; }
bool Detecting(const M& m) { return m.enable != 0; }

// A stored code that equals a listed one but for case selects it (and is written as listed).
void MatchCode(std::wstring& code, const std::vector<std::wstring>& codes) {
  // A stored "EN" becomes "en" when that is how the list spells it. A code the list lacks is left
  // unchanged.
  for (const auto& c : codes)
    if (EqualsNoCaseAZ(c, code)) {
      code = c;
      return;
    }
}
}  // namespace

// The table pairs a control with the condition that enables it: the size and its unit follow log
// rotation, the others follow detection. The handlers of the two switches call ApplyEnables to
// evaluate it again.
CSystemParaPage1Dlg::CSystemParaPage1Dlg()
    : CModelSettingsPage(kFormSysBasic, BasicBlocks(),
                         {{kCtlBasLogSize, Rotating},
                          {kCtlBasSizeUnit, Rotating},
                          {kCtlBasInterval, Detecting},
                          {kCtlBasIpTimes, Detecting},
                          {kCtlBasUserTimes, Detecting},
                          {kCtlBasSmtpTimes, Detecting},
                          {kCtlBasSmtpRcpts, Detecting},
                          {kCtlBasBlockTime, Detecting},
                          {kCtlBasReport, Detecting},
                          {kCtlBasFirewall, Detecting},
                          {kCtlBasBlockedList, Detecting},
                          {kCtlBasWhiteList, Detecting}}) {
  // the level's entries come from the string table
  for (auto& f : m_fields)
    if (f.control == kCtlBasLogLevel)
      f.items = {LoadStringRes(kStrLevelNotice), LoadStringRes(kStrLevelInformation),
                 LoadStringRes(kStrLevelDebug)};
}

bool CSystemParaPage1Dlg::OnInitDialog() {
  // The same limits are enforced again in OnReadBack, because a spin button's range does not bind
  // what is typed into the box.
  CSpinButtonCtrl(*this, kCtlBasDays).SetRange(1, 1000);
  CModelSettingsPage::OnInitDialog();
  // the unit list's own binding cuts the number to the unit's length; then the marking
  OnSelChange(kCtlBasSizeUnit, [this] { OnSizeUnitChanged(); });
  OnCommand(kCtlBasBlockedList, [this] { OnBlockedList(); });
  OnCommand(kCtlBasWhiteList, [this] { OnWhiteList(); });
  return true;
}

void CSystemParaPage1Dlg::LoadFromXml(CXmlDB& doc) {
  // every load looks for its codes anew
  m_model.tplLanguage = m_model.logLanguage = L"en";
  // The reset has to come first, as this call reads the reply over the model.
  CModelSettingsPage::LoadFromXml(doc);
}

void CSystemParaPage1Dlg::OnLoaded() {
  MatchCode(m_model.tplLanguage, m_model.tplCodes);
  MatchCode(m_model.logLanguage, m_model.logCodes);
}

bool CSystemParaPage1Dlg::OnReadBack() {
  // the days count goes out within 1 to 1000
  if (m_model.history < 1) m_model.history = 1;
  // A typed 9999 goes out as 1000, and 0 as 1.
  if (m_model.history > 1000) m_model.history = 1000;
  return true;
}

void CSystemParaPage1Dlg::ApplySizeUnit() {
  // the unit's length governs typing; a loaded size is shown whole
  int unit = ComboGetCurSel(kCtlBasSizeUnit);
  // A combo box without a selection reports a negative index, which must not reach the unit table.
  if (unit < 0 || unit >= int(kLogSizeUnits.units.size())) return;
  const int limit = kLogSizeUnits.units[size_t(unit)].typingLimit;
  std::wstring t = GetDlgItemText(kCtlBasLogSize);
  // This cuts characters and converts nothing: "512" in KB becomes "5" when the unit changes to
  // MB.
  if (int(t.size()) > limit) t.resize(size_t(limit));
  // The page's own copy of the values is updated along with the controls, so both hold the
  // shortened text.
  m_values.index[kCtlBasSizeUnit] = unit;
  m_values.text[kCtlBasLogSize] = t;
  SetItemLimitText(kCtlBasLogSize, limit);
  SetDlgItemText(kCtlBasLogSize, t);
}

void CSystemParaPage1Dlg::OnRotateLog() {
  ApplyEnables();
  Modified();
}
void CSystemParaPage1Dlg::OnEnableDetection() {
  ApplyEnables();
  Modified();
}
void CSystemParaPage1Dlg::OnSizeUnitChanged() {
  Modified();
  ApplySizeUnit();
}

void CSystemParaPage1Dlg::OnBlockedList() { OpenAutoShieldSheet(kAutoShieldList, this); }

void CSystemParaPage1Dlg::OnWhiteList() {
  CWhitelistSheet sheet(kStrWhitelistCaption, this);
  // The sheet works on its own texts, so leaving it with anything but OK keeps the model as it
  // was.
  sheet.m_page1.m_text = m_model.ipList;
  sheet.m_page2.m_text = m_model.userList;
  sheet.m_page3.m_text = m_model.ipGeoList;
  sheet.m_page4.m_text = m_model.hostnameList;
  if (sheet.DoModal() != IDOK) return;
  bool changed = false;
  // Takes over a text only if it differs, so pressing OK without an edit does not mark the page as
  // modified.
  auto take = [&changed](std::wstring& mine, const std::wstring& back) {
    if (mine == back) return;
    mine = back;
    changed = true;
  };
  take(m_model.ipList, sheet.m_page1.m_text);
  take(m_model.userList, sheet.m_page2.m_text);
  take(m_model.ipGeoList, sheet.m_page3.m_text);
  take(m_model.hostnameList, sheet.m_page4.m_text);
  // The new lists are in the model only; marking the page lets the user apply them.
  if (changed) Modified();
}
