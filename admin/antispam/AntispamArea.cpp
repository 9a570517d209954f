#include "admin/antispam/AntispamArea.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/antispam/EmbedFilterView.h"
#include "admin/antispam/FilterCombine.h"
#include "admin/antispam/GreyListView.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/antispam/MailFilterView.h"
#include "admin/antispam/OnlineFilterView.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/antispam/QuarantineView.h"
#include "admin/antispam/RblRwlView.h"
#include "admin/antispam/SmtpFilterView.h"
#include "admin/antispam/SpamStatView.h"
#include "admin/shell/FilterConditionEditor.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

void RegisterAntispamArea() {
  RegisterMailFilterForms();
  RegisterMailFilterNodeViews();
  RegisterAntispamSettingsForms();
  RegisterAntispamSettingsNodeViews();
  RegisterBadGoodListForms();
  RegisterBadGoodListNodeViews();
  RegisterQuarantineForms();
  RegisterQuarantineNodeViews();
  SetFilterConditionEditor(RunFilterCombine);
}

void RegisterMailFilterNodeViews() {
  RegisterNode<CFilterView>({kNodeMailFilter,
                             kStrNodeMailFilter,
                             kNodeAntiSpam,
                             kFormMailFilter,
                             NodeKind::Plain,
                             {L"spam_filter"}});
}

void RegisterAntispamSettingsNodeViews() {
  RegisterNode<CGreyListView>({kNodeGreyList,
                               kStrNodeGreyList,
                               kNodeAntiSpam,
                               kFormGreyList,
                               NodeKind::Settings,
                               {L"spam_grey"}});
  RegisterNode<CRblRwlView>(
      {kNodeRblRwl, kStrNodeRblRwl, kNodeAntiSpam, kFormRblRwl, NodeKind::Settings, {L"spam_rbl"}});
  RegisterNode<COnlineFilterView>({kNodeOnlineFilter,
                                   kStrNodeOnlineFilter,
                                   kNodeAntiSpam,
                                   kFormOnlineFilter,
                                   NodeKind::Settings,
                                   {L"spam_online"}});
}

void RegisterBadGoodListNodeViews() {
  RegisterNode<CSmtpFilterView>({kNodeSmtpFilter,
                                 kStrNodeSmtpFilter,
                                 kNodeAntiSpam,
                                 kFormSmtpFilter,
                                 NodeKind::Settings,
                                 {L"spam_smtp"}});
  RegisterNode<CBgListSetupView>({kNodeBgList,
                                  kStrNodeBgList,
                                  kNodeAntiSpam,
                                  kFormBgList,
                                  NodeKind::Settings,
                                  {L"spam_bglist"}});
}

void RegisterQuarantineNodeViews() {
  RegisterNode<CQuarantineView>({kNodeQuarantine,
                                 kStrNodeQuarantine,
                                 kNodeAntiSpam,
                                 kFormQuarantine,
                                 NodeKind::Plain,
                                 {L"spam_quaratine"}});
  RegisterNode<CSpamStatView>({kNodeSpamStat,
                               kStrNodeSpamStat,
                               kNodeAntiSpam,
                               kFormSpamStat,
                               NodeKind::Plain,
                               {L"spam_spamstat"}});
  RegisterNode<CEmbedFilterView>({kNodeEmbedFilter,
                                  kStrNodeEmbedFilter,
                                  kNodeAntiSpam,
                                  kFormEmbedFilter,
                                  NodeKind::Settings,
                                  {L"spam_image"}});
}
