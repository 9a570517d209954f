#include "admin/antispam/AntispamArea.h"

#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/antispam/SmtpFilterView.h"
#include "admin/antispam/FilterCombine.h"
#include "admin/antispam/GreyListView.h"
#include "admin/antispam/OnlineFilterView.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/antispam/EmbedFilterView.h"
#include "admin/antispam/QuarantineView.h"
#include "admin/antispam/SpamStatView.h"
#include "admin/antispam/RblRwlView.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/antispam/MailFilterView.h"
#include "admin/shell/FilterConditionEditor.h"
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

void RegisterMailFilterNodeViews() { RegisterNodeView<CFilterView>(kNodeMailFilter, kFormMailFilter); }

void RegisterAntispamSettingsNodeViews() {
  RegisterNodeView<CGreyListView>(kNodeGreyList, kFormGreyList);
  RegisterNodeView<CRblRwlView>(kNodeRblRwl, kFormRblRwl);
  RegisterNodeView<COnlineFilterView>(kNodeOnlineFilter, kFormOnlineFilter);
}

void RegisterBadGoodListNodeViews() {
  RegisterNodeView<CSmtpFilterView>(kNodeSmtpFilter, kFormSmtpFilter);
  RegisterNodeView<CBgListSetupView>(kNodeBgList, kFormBgList);
}

void RegisterQuarantineNodeViews() {
  RegisterNodeView<CQuarantineView>(kNodeQuarantine, kFormQuarantine);
  RegisterNodeView<CSpamStatView>(kNodeSpamStat, kFormSpamStat);
  RegisterNodeView<CEmbedFilterView>(kNodeEmbedFilter, kFormEmbedFilter);
}
