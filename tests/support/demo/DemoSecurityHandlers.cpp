// The demo replies of the administrator accounts (module 126) and the own password (12414),
// read from and written to data/adminuser.cfg, the file the login checks; and of the
// scheduled tasks (module 111), the certificates (module 128) and the external POP3 accounts
// (module 112), answered by their stand-ins over records kept in the demo table.
#include "maildata/AdminUser.h"
#include "maildata/MailUserDB.h"
#include "shared/markup/XmlDB.h"
#include "tests/support/demo/DemoReplies.h"
#include "tests/support/demo/DemoState.h"
#include "tests/support/security/CertPop3StandIn.h"
#include "tests/support/security/SecurityStandIn.h"

#include <strings.h>

namespace {

using demo::Line;

// The children AdminRead sends, in reply order. One that the item lacks is sent empty.
const char* const kAdminElements[] = {"username",    "password", "status",
                                      "description", "usertype", "adminrange",
                                      "mailmonitor", "mailsign", "mailarchive"};

// Positions doc on the "adminuser" list; false when the file has none.
bool IntoAdminList(CXmlDB& doc) {
  // Starting from the top lets the list be entered again whatever item an earlier search stopped
  // at.
  doc.ResetPos();
  return doc.FindElem("database") && doc.IntoElem() && doc.FindElem("adminuser") &&
         doc.IntoElem();
}

// Resetting the child position first lets callers read children in any order. A missing child
// reads as "", like an empty one.
std::string Child(CXmlDB& doc, const char* name) {
  doc.ResetChildPos();
  return doc.FindChildElem(name) ? doc.GetChildData() : std::string();
}

// Positions doc on the account's item (names compared without regard to case).
bool FindAdmin(CXmlDB& doc, const std::string& name) {
  // Without the test for an empty name, an item that has no username would match it.
  if (name.empty() || !IntoAdminList(doc)) return false;
  // On a match the document stays on that item, and the Child and SetChild calls that follow work
  // on it. Moving the position in between would make them read or change another account.
  while (doc.FindElem("item"))
    if (strcasecmp(Child(doc, "username").c_str(), name.c_str()) == 0) return true;
  return false;
}

// Keeps the low eight bits only: 255 stays 255, 256 becomes 0 and 257 becomes 1.
uint8_t Small(const std::string& text) {
  return static_cast<uint8_t>(storesql::ParseDecimal(text) & 0xff);
}

// A file without an account list gives an empty list, not a refusal. The password is left out
// here; only AdminRead sends the stored form.
std::string AdminList(const StandInRequest&) {
  CAdminUser admins(true);
  // The document belongs to admins, so the reference is good only while admins lives.
  CXmlDB& doc = *admins.GetDocument();
  std::string items;
  if (IntoAdminList(doc))
    while (doc.FindElem("item")) {
      std::string item;
      Line(item, "username", Child(doc, "username"));
      // A missing type or status is shown as "0", so the list has a number in both places for each
      // account.
      const std::string type = Child(doc, "usertype"), status = Child(doc, "status");
      Line(item, "usertype", type.empty() ? "0" : type);
      Line(item, "status", status.empty() ? "0" : status);
      Line(item, "description", Child(doc, "description"));
      items += "<item>\r\n" + item + "</item>\r\n";
    }
  return demo::ListReply("adminuser", items);
}

// The account replies share their codes: 1 for values that are not accepted, 2 for a name already
// taken, 3 for an unknown account, 4 for a wrong old password.
std::string AdminRead(const StandInRequest& r) {
  CAdminUser admins(true);
  CXmlDB& doc = *admins.GetDocument();
  if (!FindAdmin(doc, r.Value("username"))) return DemoRefusal(3);
  std::string body;
  // The stored form goes back as the password: sent back unchanged it keeps the password.
  for (const char* e : kAdminElements) Line(body, e, Child(doc, e));
  return DemoSuccess(body);
}

// The name is lower-cased here, so new accounts are filed in lower case; FindAdmin ignores case
// and still finds older spellings in the file.
AdminUserItem ItemOf(const StandInRequest& r) {
  AdminUserItem item;
  item.username = demo::Lower(r.Value("username"));
  item.password = r.Value("password");
  item.status = Small(r.Value("status"));
  item.description = r.Value("description");
  item.usertype = Small(r.Value("usertype"));
  item.adminrange = r.Value("adminrange");
  item.mailmonitor = Small(r.Value("mailmonitor"));
  item.mailsign = Small(r.Value("mailsign"));
  item.mailarchive = Small(r.Value("mailarchive"));
  return item;
}

// Hides demo::NameOk inside this file and adds the length limit of 1 to 64 characters to it.
bool NameOk(const std::string& name) { return !name.empty() && name.size() <= 64 && demo::NameOk(name); }

// The values are checked before the file is opened. A taken name is asked for separately so that
// it gets its own code 2 instead of the plain failure of Add.
std::string AdminAdd(const StandInRequest& r) {
  AdminUserItem item = ItemOf(r);
  if (!NameOk(item.username) || item.password.empty() || item.description.size() > 256)
    return DemoRefusal(1);
  CAdminUser admins(true);
  if (admins.Exists(item.username)) return DemoRefusal(2);
  return demo::PassFail(admins.Add(item));
}

// Sets (or adds) the child's data in the positioned item.
bool SetChild(CXmlDB& doc, const char* name, const std::string& value) {
  // An item that lacks the child gets a new one, so a change works on accounts stored with fewer
  // fields.
  doc.ResetChildPos();
  if (doc.FindChildElem(name)) return doc.SetChildData(value.c_str());
  return doc.AddChildElem(name, value.c_str());
}

// Apart from the password, each field is overwritten with what the request gave, so a caller must
// send the full set. The username is not written: the spelling in the file stays.
std::string AdminModify(const StandInRequest& r) {
  const AdminUserItem item = ItemOf(r);
  if (item.description.size() > 256) return DemoRefusal(1);
  CAdminUser admins(true);
  CXmlDB& doc = *admins.GetDocument();
  if (!FindAdmin(doc, item.username)) return DemoRefusal(3);
  // An empty password keeps the stored one; the stored form sent back stays as it is.
  std::string password = Child(doc, "password"), secret;
  if (!item.password.empty()) CAdminUser::PreparePassword(item, password, secret);
  // The chain stops at the first child that cannot be set, and Save is then not called.
  const bool ok = SetChild(doc, "password", password) &&
                  SetChild(doc, "status", std::to_string(item.status)) &&
                  SetChild(doc, "description", item.description) &&
                  SetChild(doc, "usertype", std::to_string(item.usertype)) &&
                  SetChild(doc, "adminrange", item.adminrange) &&
                  SetChild(doc, "mailmonitor", std::to_string(item.mailmonitor)) &&
                  SetChild(doc, "mailsign", std::to_string(item.mailsign)) &&
                  SetChild(doc, "mailarchive", std::to_string(item.mailarchive));
  return demo::PassFail(ok && admins.Save());
}

// Takes several usernames in one request. One deletion is enough for success; code 3 comes back
// only when none was deleted.
std::string AdminDelete(const StandInRequest& r) {
  bool any = false;
  for (const auto& [k, v] : r.elements)
    if (k == "username" && CAdminUser(true).Delete(v)) any = true;
  return any ? DemoSuccess() : DemoRefusal(3);
}

// The new password is stored only after the account is found and the old password matches. The
// checks run in the order 1, 3, 4, so an empty new password is reported even for an unknown
// account.
std::string OwnPassword(const StandInRequest& r) {
  const std::string fresh = r.Value("newpassword");
  if (fresh.empty()) return DemoRefusal(1);
  CAdminUser admins(true);
  CXmlDB& doc = *admins.GetDocument();
  if (!FindAdmin(doc, r.Value("username"))) return DemoRefusal(3);
  if (!DemoAdminPasswordMatches(r.Value("oldpassword"), Child(doc, "password")))
    return DemoRefusal(4);
  // Only the password is filled in, because the item serves just to prepare the stored form; the
  // account's other fields are not touched.
  AdminUserItem item;
  item.password = fresh;
  std::string stored, secret;
  CAdminUser::PreparePassword(item, stored, secret);
  return demo::PassFail(SetChild(doc, "password", stored) && admins.Save());
}

// ---- the stand-in areas ---------------------------------------------------------------------

DemoRecord FromFields(const std::map<std::string, std::string>& f) {
  // The map hands the fields over sorted by name, so saved records have one fixed order and
  // compare equal on the next request if nothing changed.
  return DemoRecord(f.begin(), f.end());
}
// If a record names a field twice, the first one is kept.
std::map<std::string, std::string> ToFields(const DemoRecord& r) {
  return std::map<std::string, std::string>(r.begin(), r.end());
}

std::string Text(const StandInReply& reply) { return reply.text; }

std::string Tasks(const StandInRequest& r) {
  SecurityStandIn tasks;
  const DemoRecords before = DemoLoadOrSeed("schedules", {});
  for (const DemoRecord& rec : before) tasks.AddTask(ToFields(rec));
  const std::string reply = Text(tasks.Handle(r));
  DemoRecords out;
  // the id kept is the one the task is filed under, whatever text a change sent
  for (auto [id, f] : tasks.Tasks()) {
    f["schedulerid"] = std::to_string(id);
    out.push_back(FromFields(f));
  }
  // A request that changes nothing writes nothing.
  if (out != before) DemoSaveState("schedules", DemoRecordsText(out));
  return reply;
}

std::string Pop3(const StandInRequest& r) {
  Pop3StandIn accounts;
  const DemoRecords before = DemoLoadOrSeed("pop3", {});
  for (const DemoRecord& rec : before) accounts.Add(ToFields(rec));
  const auto reply = accounts.Handle(r);
  DemoRecords out;
  for (auto [id, f] : accounts.Accounts()) {
    f["pop3id"] = std::to_string(id);
    out.push_back(FromFields(f));
  }
  if (out != before) DemoSaveState("pop3", DemoRecordsText(out));
  return reply ? reply->text : DemoResult("1003");
}

// Certificates: one record per entry, and a last record "ssloption" with the SSL options
// when the server keeps them.
std::string Certificates(const StandInRequest& r) {
  CertStandIn certs;
  const DemoRecords before = DemoLoadOrSeed("certificates", {});
  for (const DemoRecord& rec : before) {
    // The options record is told apart by its "record" field. That tag is taken off before
    // loading, or it would be handed over as an SSL option itself.
    if (DemoField(rec, "record") == "ssloption") {
      auto f = ToFields(rec);
      f.erase("record");
      certs.SetSslOptions(f);
      continue;
    }
    CertStandIn::Entry e;
    e.name = DemoField(rec, "name");
    e.type = static_cast<int>(storesql::ParseDecimal(DemoField(rec, "type")));
    e.flag = static_cast<int>(storesql::ParseDecimal(DemoField(rec, "flag")));
    e.expire = DemoField(rec, "expire");
    e.subject = DemoField(rec, "subject");
    e.issuer = DemoField(rec, "issuer");
    e.cert = DemoField(rec, "cert");
    e.request = DemoField(rec, "request");
    e.key = DemoField(rec, "key");
    certs.Add(e);
  }
  const auto reply = certs.Handle(r);
  DemoRecords out;
  // Entries follow the order Names gives. That order counts in the comparison below: the same
  // entries in another order are saved again.
  for (const std::string& name : certs.Names()) {
    const auto e = certs.Find(name);
    if (!e) continue;
    out.push_back({{"record", "entry"},
                   {"name", e->name},
                   {"type", std::to_string(e->type)},
                   {"flag", std::to_string(e->flag)},
                   {"expire", e->expire},
                   {"subject", e->subject},
                   {"issuer", e->issuer},
                   {"cert", e->cert},
                   {"request", e->request},
                   {"key", e->key}});
  }
  if (const auto ssl = certs.SslOptions()) {
    DemoRecord rec = {{"record", "ssloption"}};
    for (const auto& [k, v] : *ssl) rec.emplace_back(k, v);
    out.push_back(rec);
  }
  if (out != before) DemoSaveState("certificates", DemoRecordsText(out));
  return reply ? reply->text : DemoResult("1003");
}

}  // namespace

// These work on the administrators' file and not on the demo table, so they are registered without
// DemoGuarded.
void AddDemoAccountCommands(DemoCommands& commands) {
  commands["12615"] = AdminList;
  commands["12613"] = AdminRead;
  commands["12610"] = AdminAdd;
  commands["12612"] = AdminModify;
  commands["12611"] = AdminDelete;
  commands["12414"] = OwnPassword;
}

// A code is the module followed by the operation: "111" and "13" make "11113". Certificates have a
// longer list of operations than tasks and POP3 accounts, hence the second loop.
void AddDemoSecurityCommands(DemoCommands& commands) {
  for (const char* op : {"10", "11", "12", "13", "15"}) {
    commands[std::string("111") + op] = [](const StandInRequest& r) {
      return DemoGuarded([&] { return Tasks(r); });
    };
    commands[std::string("112") + op] = [](const StandInRequest& r) {
      return DemoGuarded([&] { return Pop3(r); });
    };
  }
  for (const char* op : {"10", "11", "12", "13", "14", "15", "18", "19", "20"})
    commands[std::string("128") + op] = [](const StandInRequest& r) {
      return DemoGuarded([&] { return Certificates(r); });
    };
}
