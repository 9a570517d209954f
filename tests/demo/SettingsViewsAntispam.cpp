/*
 * Hands the settings test the antispam nodes with the names its failure messages print, and
 * applies whichever view one of those nodes opened. The node's view is passed in as a plain
 * window, and casts find its class, so a new view class needs a cast of its own here.
 */
#include "SettingsViews.h"

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/antispam/EmbedFilterView.h"
#include "admin/antispam/GreyListView.h"
#include "admin/antispam/OnlineFilterView.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/antispam/RblRwlView.h"
#include "admin/antispam/SmtpFilterView.h"

std::vector<SettingsViewNode> AntispamSettingsNodes() {
  return {{kNodeSmtpFilter, "SMTP filter"}, {kNodeBgList, "bad/good lists"},
          {kNodeRblRwl, "RBL"},             {kNodeGreyList, "greylisting"},
          {kNodeOnlineFilter, "online filter"}, {kNodeEmbedFilter, "embedded images"}};
}

// The chain stops at the first class that matches, even when its Apply returned false, so one call
// applies a view once at most. With no match applied keeps the caller's value.
bool ApplyAntispamView(CWnd* view, bool& applied) {
  return TryApply<CSettingsTabView>(view, applied) || TryApply<CSmtpFilterView>(view, applied) ||
         TryApply<CRblRwlView>(view, applied) || TryApply<CGreyListView>(view, applied) ||
         TryApply<COnlineFilterView>(view, applied) || TryApply<CEmbedFilterView>(view, applied);
}
