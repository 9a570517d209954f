// The domain and domain-alias commands of the demo server.
#include "tests/support/demo/DemoReplies.h"

#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "tests/support/demo/DemoStatements.h"

using storesql::Column;

namespace {

using namespace demo;

// ---- domains --------------------------------------------------------------------------------

std::string AddDomain(const StandInRequest& r) {
  // Lowered before the check and before storing, so "Example.ORG" and "example.org" end up as the
  // same domain.
  const std::string name = Lower(r.Value("domain"));
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal();
  DomainRow row;
  DomainRow::FromRow(ElementRow(r), row);
  // The request's elements have already filled the row, so id and name are overwritten here: the
  // caller cannot pick the id, and the checked, lowered name replaces the raw text.
  row.domainid = 0;
  row.domain = name;
  CDomainDB store;
  return StatusReply(store.InsertDomain(row));
}

std::string ModifyDomain(const StandInRequest& r) {
  const std::string name = Lower(r.Value("domain"));
  const std::string former = Lower(r.Value("olddomain"));
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal();
  if (!former.empty() && !ValidateDomainName(former.c_str())) return DemoRefusal();
  CDomainDB store;
  DomainRow current;
  if (!store.GetDomain(former.empty() ? name : former, current)) return DemoRefusal();
  const bool rename = !former.empty() && former != name;
  // Mailboxes, aliases and groups name their domain: a rename would leave them behind.
  if (rename && !IsDomainEmpty(current.domain)) return DemoRefusal();
  // The new row is built from the request, not merged into current; only the id is carried over
  // from the stored row.
  DomainRow row;
  DomainRow::FromRow(ElementRow(r), row);
  row.domainid = current.domainid;
  row.domain = name;
  // The second argument names the stored domain to rename; an empty string means the name stays.
  return StatusReply(store.UpdateDomain(row, rename ? current.domain : std::string()));
}

// The name decides when it is given; domainid is only a fallback, and 0 counts as not given.
std::string DeleteDomain(const StandInRequest& r) {
  std::string name = Lower(r.Value("domain"));
  if (name.empty() && Number(r, "domainid") != 0) {
    DbRow row;
    // When no row has this id, name stays empty and the check below refuses the request.
    if (DemoOneRow(kTableDomain, "domainid=?", {DbValue::Int(Number(r, "domainid"))}, row))
      name = Column(row, "domain");
  }
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal(1);
  CDomainDB store;
  if (!store.DomainExists(name)) return DemoRefusal(1);
  // The reader takes a refusal without a code for success: every refusal carries one.
  return StatusReply(store.DeleteDomain(name), true);
}

// A name that is given but unknown is refused without trying domainid. With neither given, found
// stays false and the reply is a refusal too.
std::string GetDomain(const StandInRequest& r) {
  const std::string name = Lower(r.Value("domain"));
  DbRow row;
  bool found = false;
  if (!name.empty()) {
    if (!ValidateDomainName(name.c_str())) return DemoRefusal();
    found = DemoOneRow(kTableDomain, "domain=?", {DbValue::Text(name)}, row);
  } else if (Number(r, "domainid") != 0) {
    found = DemoOneRow(kTableDomain, "domainid=?", {DbValue::Int(Number(r, "domainid"))}, row);
  }
  return found ? InfoReply(row, {}) : DemoRefusal();
}

std::string ListDomains() {
  std::string xml;
  // A failed read becomes a refusal, so it cannot be mistaken for an empty list.
  if (!DemoListXml(kTableDomain, "*", nullptr, {}, "domainid", xml)) return DemoRefusal();
  return ListReply("domain", xml);
}

// Here "domain" is the alias and "realdomain" the domain it leads to, which must exist already.
std::string AddDomainAlias(const StandInRequest& r) {
  const std::string alias = Lower(r.Value("domain"));
  const std::string real = Lower(r.Value("realdomain"));
  if (alias.empty() || real.empty() || !ValidateDomainName(alias.c_str()) ||
      !ValidateDomainName(real.c_str()))
    return DemoRefusal();
  CDomainDB store;
  if (!store.DomainExists(real)) return DemoRefusal();
  DomainAliasRow row;
  row.domain = alias;
  row.realdomain = real;
  return StatusReply(store.AddDomainAlias(row));
}

std::string DeleteDomainAlias(const StandInRequest& r) {
  const std::string alias = Lower(r.Value("domain"));
  if (alias.empty() || !ValidateDomainName(alias.c_str())) return DemoRefusal();
  CDomainDB store;
  // An unknown alias is refused before the store is asked to delete anything.
  if (!store.DomainAliasExists(alias)) return DemoRefusal();
  return PassFail(store.DeleteDomainAlias(alias));
}

std::string ListDomainAliases() {
  std::string xml;
  if (!DemoListXml(kTableDomainAlias, "*", nullptr, {}, "domain", xml)) return DemoRefusal();
  return ListReply("domainalias", xml);
}

}  // namespace

// Handlers that need nothing from the request are wrapped in lambdas to fit the common signature.
void AddDemoDomainCommands(DemoCommands& commands) {
  commands["10310"] = AddDomain;
  commands["10311"] = DeleteDomain;
  commands["10312"] = ModifyDomain;
  commands["10313"] = GetDomain;
  commands["10314"] = [](const StandInRequest&) { return PassFail(DemoRecountDomains()); };
  commands["10315"] = [](const StandInRequest&) { return ListDomains(); };
  commands["10610"] = AddDomainAlias;
  commands["10611"] = DeleteDomainAlias;
  commands["10615"] = [](const StandInRequest&) { return ListDomainAliases(); };
}
