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

namespace {
template <class V>
bool Try(CWnd* view, bool& applied) {
  auto* v = dynamic_cast<V*>(view);
  if (v) applied = v->Apply();
  return v != nullptr;
}
}  // namespace

bool ApplyAntispamView(CWnd* view, bool& applied) {
  return Try<CSettingsTabView>(view, applied) || Try<CSmtpFilterView>(view, applied) ||
         Try<CRblRwlView>(view, applied) || Try<CGreyListView>(view, applied) ||
         Try<COnlineFilterView>(view, applied) || Try<CEmbedFilterView>(view, applied);
}
