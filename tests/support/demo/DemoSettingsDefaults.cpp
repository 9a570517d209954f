/*
 * Builds the settings XML the demo shows before anything is changed, along with the lists and
 * engine details that go with it. Small helpers do most of the work: E writes one escaped value,
 * Fields strings values together, and Block nests finished XML. The results are fragments, several
 * of them a row of sibling blocks without a common root, so the caller must supply whatever
 * encloses them. Functions that need host names or addresses take the primary domain and fall back
 * to example.com. Nothing is stored and no clock is read: the same argument gives the same text,
 * and the functions can be called in any order.
 */
#include "tests/support/demo/DemoSettingsDefaults.h"

#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

namespace demo {

namespace {

// Escapes the text but not the name, so names must be plain element names. Do not pass finished
// XML as the text: its markup would be escaped and arrive as characters instead of elements.
std::string E(const std::string& name, const std::string& text) {
  return "<" + name + ">" + StandInXmlEscape(text) + "</" + name + ">\r\n";
}
// Puts the children in unescaped, so they must already be XML from E, Fields or Block; a raw value
// here could break the document. Without children the block still holds a line break, while E with
// an empty text holds nothing between its tags.
std::string Block(const std::string& name, const std::string& children) {
  return "<" + name + ">\r\n" + children + "</" + name + ">\r\n";
}
// A vector and not a map, because the fields must come out in the order written; a map would sort
// them by name and drop repeated ones. The names are bare pointers and are meant to be literals,
// while the values are strings because some are put together from the domain or a folder.
std::string Fields(const std::vector<std::pair<const char*, std::string>>& fields) {
  std::string out;
  for (const auto& [name, text] : fields) out += E(name, text);
  return out;
}

}  // namespace

std::string DefaultSmtpSettings(const std::string& primary) {
  // Without this fallback an empty primary domain would leave "postmaster@" and "mail." with
  // nothing behind them.
  const std::string domain = primary.empty() ? "example.com" : primary;
  // All values are texts, numbers and switches too. An empty one is still written as an element,
  // so whoever reads the settings finds the field present with no value, which is not the same as
  // finding it missing.
  const std::string option = Fields({{"maxmessagesize", "20971520"},
                                     {"maxmessagesizeincoming", "20480"},
                                     {"maxmessagesizeoutgoing", "20480"},
                                     {"maxrcpttocount", "100"},
                                     {"maxresetcount", "20"},
                                     {"maxhops", "30"},
                                     {"retryinterval", "60"},
                                     {"queuekeeptime", "259200"},
                                     {"mailsignkeeptime", "100"},
                                     {"remotetimeout", "600"},
                                     {"remoteoutip", ""},
                                     {"bouncemailaddress", "postmaster@" + domain},
                                     {"ehlohostname", "mail." + domain},
                                     {"sendauth", "1"},
                                     {"senderinlocal", "1"},
                                     {"sendersameauthuser", "1"},
                                     {"localsendauth", "1"},
                                     {"localsendauthexclude", "0"},
                                     {"tnef2mime", "0"},
                                     {"sslstart", "1"},
                                     {"vrfyexpn", "0"},
                                     {"plainauth", "0"},
                                     {"mtaauth", "1"},
                                     {"addsender", "1"},
                                     {"addclientip", "1"},
                                     {"addauthuser", "0"},
                                     {"rcpthost", ""},
                                     {"relayclient", "127.0.0.1"}});
  // The plus signs make the inner blocks siblings inside smtpoption. The relay and headerreplace
  // blocks are written although they have no entries, so the places for them exist from the start.
  // Mind the brackets when adding a block: one placed after the last bracket would land beside
  // smtpoption and not in it.
  return Block("smtpoption",
               Block("option", option) +
                   Block("delivery", Fields({{"deliverymode", "0"},
                                             {"directdeliveryfail", "0"},
                                             {"enablesslclient", "1"}})) +
                   Block("relay", "") +
                   Block("domaindelivery", E("domainhostfail", "0")) +
                   Block("headerreplace", "") +
                   Block("msgsecret", Fields({{"secret", ""}, {"confidential", ""}, {"topsecret", ""}})));
}

// The server admin manages keeps its folders in the Windows form; the demo's folder is not
// one of them.
const char kServerFolder[] = "C:\\Velmora\\";

// Builds the parts of the advanced block one by one and joins them at the end; the order of that
// sum, not the order of the variables, is the order in the text. Names such as "enable" and
// "interval" occur in more than one part with different values: "enable" is 1 in pwdcheck and 0 in
// syncoption. A value must therefore be looked up inside its own block.
std::string DefaultSystemSettings(const std::string& primary) {
  const std::string domain = primary.empty() ? "example.com" : primary;
  // A string, because the sums below could not add a literal to a char array. The folder ends in
  // its own backslash, so root + "mail" needs no separator; without that ending, folder and
  // subfolder would run together.
  const std::string root = kServerFolder;
  // The host name "mail." + domain is put together again for httpoption below, for ehlohostname in
  // the SMTP settings and for the quarantine address in the antispam blocks. Change them together,
  // or the demo names more than one host for itself.
  const std::string parameter = Block(
      "parameter",
      Fields({{"hostid", "mail." + domain}, {"greeting", "Welcome"}, {"mailtpllanguage", "en"}}));
  // The language here and mailtpllanguage above hold the short ids that SystemLanguageLists
  // offers. An id missing from those lists would leave the setting without a matching choice.
  const std::string log = Block("logoption", Fields({{"language", "en"},
                                                     {"level", "2"},
                                                     {"history", "30"},
                                                     {"rotate", "1"},
                                                     {"logsize", "10485760"},
                                                     {"flush", "0"}}));
  // The adminoption block below has an interval of 15 and a blocktime of 30 as well. They are
  // separate texts: changing one pair leaves the other as it is.
  const std::string pwdcheck = Block("pwdcheck", Fields({{"enable", "1"},
                                                         {"interval", "15"},
                                                         {"iptimes", "5"},
                                                         {"usertimes", "6"},
                                                         {"smtptimes", "70"},
                                                         {"smtprcpts", "800"},
                                                         {"samesubject", "90"},
                                                         {"blocktime", "30"},
                                                         {"checkipgeo", "0"},
                                                         {"allowedipgeo", ""},
                                                         {"report", "1"},
                                                         {"firewall", "0"},
                                                         {"iplist", "127.0.0.1"},
                                                         {"userlist", ""},
                                                         {"ipgeolist", ""},
                                                         {"hostnamelist", ""}}));
  // Holds three sibling blocks in one string, directory, otherstore and disklimit, so the sum
  // below adds them as one. The folders without a value are left empty and do not get the root,
  // since the root alone would look like a chosen folder.
  const std::string store =
      Block("directory", Fields({{"mailstore", root + "mail"},
                                 {"mailqueue", root + "queue"},
                                 {"netstore", ""},
                                 {"mailbackup", root + "backup"},
                                 {"mailarchive", ""},
                                 {"logpath", root + "log"},
                                 {"onecopy", "1"}})) +
      Block("otherstore", "") +
      Block("disklimit", Fields({{"softlimit", "1024"}, {"hardlimit", "512"}}));
  // Synchronisation starts switched off, with no server, account or password. Only the domain is
  // filled in, with the same fallback as the rest, so it is never empty.
  const std::string sync = Block("syncoption", Fields({{"enable", "0"},
                                                       {"type", "1"},
                                                       {"server", ""},
                                                       {"username", ""},
                                                       {"password", ""},
                                                       {"filter", ""},
                                                       {"field", ""},
                                                       {"domain", domain},
                                                       {"pwdtype", "0"},
                                                       {"fixedpwd", ""},
                                                       {"update", "0"},
                                                       {"interval", "30"},
                                                       {"exception", ""},
                                                       {"lastsynctime", ""}}));
  const std::string signature = Block(
      "signature", Fields({{"signcontent", ""}, {"signformat", "0"}, {"signclient", "0"}}));
  const std::string dns = Block("dnssetup", Fields({{"dnstype", "0"},
                                                    {"dnsip", ""},
                                                    {"lookuprootdns", "0"},
                                                    {"rootdns", ""}}));
  // The report goes to the same postmaster address that the SMTP settings use for bounces. Both
  // are built from the primary domain, so they agree only while both functions are given the same
  // one.
  const std::string report = Block("report", Fields({{"reporttoaddr", "postmaster@" + domain},
                                                     {"archive", "0"},
                                                     {"delete", "0"},
                                                     {"usedspace", "1"},
                                                     {"usage90", "1"},
                                                     {"usagelimit", "80"},
                                                     {"unused", "0"},
                                                     {"mailstat", "0"},
                                                     {"autoforward", "0"},
                                                     {"diskspace", "1"},
                                                     {"queue", "1"},
                                                     {"queuelimit", "500"}}));
  const std::string ipv6 = Block("ipv6", Fields({{"enable", "0"}, {"ipv6first", "0"}}));
  // Six siblings without a common root: advanced, ldapinfo, ftpoption, dboption, httpoption and
  // adminoption. The two FTP port ranges meet but do not overlap, 50000 to 50100 and 50101 to
  // 50200; moving one means checking the other. In dboption the sqlite block stands inside, after
  // the two plain fields, so the wal switch is found one level deeper than dbtype.
  return Block("advanced", parameter + log + pwdcheck + store + sync + signature + dns + report +
                               ipv6) +
         // no directory runs in the demo: its root password is a stored form that deciphers to
         // nothing, which the view keeps as it came
         Block("ldapinfo", Fields({{"basedn", "dc=" + domain},
                                   {"rootdn", "cn=root,dc=" + domain},
                                   {"rootpwd", "{aes}ZGVtbw=="},
                                   {"anonymous", "0"},
                                   {"ssl", "0"}})) +
         Block("ftpoption", Fields({{"ftpdataip", "127.0.0.1"},
                                    {"ftpdataportmin", "50000"},
                                    {"ftpdataportmax", "50100"},
                                    {"ftpssldataip", "127.0.0.1"},
                                    {"ftpssldataportmin", "50101"},
                                    {"ftpssldataportmax", "50200"}})) +
         Block("dboption", Fields({{"dbtype", "sqlite"}, {"msgcache", "1"}}) +
                               Block("sqlite", E("wal", "1"))) +
         Block("httpoption", Fields({{"fastcgi", "1"},
                                     {"phpcache", "0"},
                                     {"maxupload", "100"},
                                     {"forcehttps", "0"},
                                     {"admindir", "webadmin"},
                                     {"allowhost", "0"},
                                     {"mailhost", "mail." + domain}})) +
         Block("adminoption", Fields({{"sessiontimeout", "900"},
                                      {"twiceauth", "0"},
                                      {"interval", "15"},
                                      {"authfailedtimes", "5"},
                                      {"blocktime", "30"}}));
}

// Each item is an id and a shown name divided by a colon, as in "en:English"; the settings store
// only the id. The two lists differ: "zh" is offered for the mail templates but not for the log.
// The text is written by hand and passes no escaping, so a name with an ampersand or an angle
// bracket would have to be escaped here.
std::string SystemLanguageLists() {
  return "<mailtpllanguagelist>\r\n<item>en:English</item>\r\n<item>de:Deutsch</item>\r\n"
         "<item>zh:Chinese</item>\r\n</mailtpllanguagelist>\r\n"
         "<loglanguagelist>\r\n<item>en:English</item>\r\n<item>de:Deutsch</item>\r\n"
         "</loglanguagelist>\r\n";
}

// Returns two siblings, the webmail block with its four pages of options and the weakpassword list
// after it.
std::string DefaultWebmailSettings() {
  // The defaultlanguage and defaulttheme values are ids from WebmailServerLists, "en" and
  // "default". Removing or renaming an id there means changing it here too.
  const std::string index = Block("indexpage", Fields({{"inputmaildomain", "0"},
                                                       {"allowwebadmin", "1"},
                                                       {"displaywebadmin", "0"},
                                                       {"enablecookie", "1"},
                                                       {"enableipcheck", "1"},
                                                       {"allowgetpassword", "0"},
                                                       {"allowautologin", "0"},
                                                       {"onlinehelp", "1"},
                                                       {"displaylanguage", "1"},
                                                       {"displaytheme", "1"},
                                                       {"fixedloginpage", "0"},
                                                       {"defaultlanguage", "en"},
                                                       {"defaulttheme", "default"},
                                                       {"checkcode", "1"}}));
  // This sessiontimeout belongs to the webmail; the one in the adminoption block of the system
  // settings is separate and has another value, 900 against 3600.
  const std::string main = Block("mainpage", Fields({{"defaultpage", "onlynew"},
                                                     {"sessiontimeout", "3600"},
                                                     {"pubboardfolder", ""},
                                                     {"displayimage", "0"},
                                                     {"defaulteditor", "html"},
                                                     {"sendcharset", "utf"},
                                                     {"cloudattach", "1"},
                                                     {"cloudattachsize", "20"},
                                                     {"cloudattachday", "7"},
                                                     {"cloudattachclient", "0"},
                                                     {"cloudattachwebmailurl", ""},
                                                     {"autosavetodraft", "1"},
                                                     {"autosavetimespan", "600"},
                                                     {"savetosent", "1"},
                                                     {"clienttosent", "0"},
                                                     {"requestnotify", "1"},
                                                     {"loginnotify", "0"},
                                                     {"allowauthcode", "0"},
                                                     {"allowsetupsms", "0"}}));
  // The reserved mailbox names are one value divided by ";", without one at the end. The checkcode
  // field also occurs in indexpage, so the two are told apart only by their block.
  const std::string reg = Block("regpage", Fields({{"namelength", "3"},
                                                   {"pwdlength", "8"},
                                                   {"checkcode", "1"},
                                                   {"fullname", "1"},
                                                   {"pwdquestion", "0"},
                                                   {"pwdanswer", "0"},
                                                   {"homeaddress", "0"},
                                                   {"homephone", "0"},
                                                   {"mobile", "0"},
                                                   {"company", "0"},
                                                   {"department", "0"},
                                                   {"jobtitle", "0"},
                                                   {"office", "0"},
                                                   {"officephone", "0"},
                                                   {"holdmailboxname", "admin;postmaster;root"}}));
  // Here twiceauth is a block with fields of its own, while adminoption in the system settings has
  // a plain field of that name. The provider's key and secret are empty, so the demo holds no
  // credentials for it.
  const std::string twice = Block("twiceauth", Fields({{"enable", "0"},
                                                       {"login", "0"},
                                                       {"forgotpwd", "0"},
                                                       {"changepwd", "0"},
                                                       {"auth2type", "totp"},
                                                       {"provider", ""},
                                                       {"appkey", ""},
                                                       {"appsecret", ""},
                                                       {"template", ""},
                                                       {"sign", ""}}));
  // The weak passwords are one text with a line break between them and none after the last, so
  // splitting it at the breaks gives five entries and no empty one. The element closes outside the
  // webmail block; a reader searching inside that block would not find it.
  return Block("webmail", index + main + reg + twice) +
         "<weakpassword>123456\r\npassword\r\nqwerty\r\n12345678\r\n111111</weakpassword>\r\n";
}

// Items here have separate id and name elements, unlike the "id:name" texts of
// SystemLanguageLists, and the ids differ too: Chinese is "ch_gb" here and "zh" there. The lists
// cannot stand in for each other. The pubmailbox list is sent empty instead of being left out, so
// a reader finds it and sees no entries.
std::string WebmailServerLists() {
  return "<language>\r\n<item><id>en</id><name>English</name></item>\r\n"
         "<item><id>de</id><name>Deutsch</name></item>\r\n"
         "<item><id>ch_gb</id><name>Chinese (Simplified)</name></item>\r\n</language>\r\n"
         "<theme>\r\n<item><id>default</id><name>Default</name></item>\r\n"
         "<item><id>blue</id><name>Blue</name></item>\r\n</theme>\r\n"
         "<pubmailbox>\r\n</pubmailbox>\r\n";
}

// Returns two siblings: the options, and the attachment filter with one item block per pattern.
// Items share one name and are told apart by position only, so their order counts. A further
// pattern needs its own item with the same four fields. The update time is a fixed number, which
// keeps the defaults the same on each call.
std::string DefaultAntiVirusSettings() {
  return Block("antivirussetup", Fields({{"active", "1"},
                                         {"extractattach", "1"},
                                         {"scanmaxsize", "2048"},
                                         {"waittimeout", "3"},
                                         {"integrated", "1"},
                                         {"checkupdate", "1"},
                                         {"updateinterval", "12"},
                                         {"lastupdatetime", "1798344000"},
                                         {"usetype", "0"},
                                         {"found", "FOUND"},
                                         {"notfound", "OK"},
                                         {"attachfilter", "1"},
                                         {"filterextractattach", "0"},
                                         {"maxattachnum", "10"},
                                         {"filtermaxsize", "4096"},
                                         {"filterexclude", "0"},
                                         {"filteractionusers", ""},
                                         {"antivirusnotify", "1"},
                                         {"filterattachnotify", "1"},
                                         {"notifypostmaster", "0"},
                                         {"notifysender", "1"},
                                         {"notifyreceiver", "0"}})) +
         Block("attachfilefilter",
               Block("item", Fields({{"enable", "1"},
                                     {"filtertype", "0"},
                                     {"pattern", "*.exe"},
                                     {"description", "Programs"}})) +
                   Block("item", Fields({{"enable", "1"},
                                         {"filtertype", "0"},
                                         {"pattern", "*.scr"},
                                         {"description", "Screen savers"}})));
}

// Separate from the antivirus settings and not derived from them: lastupdatetime there has a
// value, while databasetime here is empty.
std::string AntiVirusEngineInfo() {
  // no engine runs in the demo: the versions say so
  return Block("clamavinfo", Fields({{"engineversion", "demo (no scanning)"},
                                     {"databaseversion", "0"},
                                     {"databasetime", ""}}));
}

// The proxy is switched off and has no host or account; the port is filled in all the same, so it
// is no sign that a proxy is set up.
std::string DefaultInternetSettings() {
  return Block("internet", Fields({{"userproxy", "0"},
                                   {"proxytype", "0"},
                                   {"proxyhost", ""},
                                   {"proxyport", "1080"},
                                   {"proxyuser", ""},
                                   {"proxypass", ""}}));
}

// The provider, url and model repeat the first item of AiProviderList word for word. Nothing links
// the two, so a change to one must be made in the other, or the settings name a provider the list
// does not offer. All the switches are 0 and the key is empty.
std::string DefaultAiSettings() {
  return Block("aioption", Fields({{"enable", "0"},
                                   {"provider", "OpenModel"},
                                   {"url", "https://api.openmodel.example/v1"},
                                   {"apikey", ""},
                                   {"model", "om-4"},
                                   {"assistant", "0"},
                                   {"spamcheck", "0"},
                                   {"process", "queue"},
                                   {"maxsize", "1024"}}));
}

// Each item gives a provider's name with the address and model that go with it. The second item
// points to the local machine; neither holds a key.
std::string AiProviderList() {
  return Block("ailist", Block("item", Fields({{"name", "OpenModel"},
                                               {"url", "https://api.openmodel.example/v1"},
                                               {"model", "om-4"}})) +
                             Block("item", Fields({{"name", "LocalModel"},
                                                   {"url", "http://127.0.0.1:11434/v1"},
                                                   {"model", "local-8b"}})));
}

// Returns one backup block with two parts, mailbackup and databackup. Both have enable, autoclean
// and cleandays, with different values: cleandays is 12 in the first and 30 in the second.
std::string DefaultBackupSettings() {
  const std::string root = kServerFolder;
  // The backuppath is the same folder that DefaultSystemSettings gives as mailbackup, so change
  // both together. In filelist the two literals join into one value: entries divided by ";", each
  // a file name, a colon and a number. There is no ";" after the last entry, so a split gives
  // exactly two.
  return Block(
      "backup",
      Block("mailbackup", Fields({{"enable", "0"},
                                  {"local", "1"},
                                  {"incoming", "1"},
                                  {"outgoing", "1"},
                                  {"relayed", "0"},
                                  {"archiveto", "1"},
                                  {"chgsubject", "0"},
                                  {"localto", ""},
                                  {"incomingto", ""},
                                  {"outgoingto", ""},
                                  {"relayedto", ""},
                                  {"savebyuser", "1"},
                                  {"autoclean", "0"},
                                  {"cleandays", "12"},
                                  {"archivepath", root + "archive"}})) +
          Block("databackup", Fields({{"enable", "1"},
                                      {"type", "0"},
                                      {"interval", "1"},
                                      {"attime", "3:00"},
                                      {"lasttime", ""},
                                      {"backuppath", root + "backup"},
                                      // demo data: no such archives exist
                                      {"filelist", "demo-backup-20261201.zip:1764558000;"
                                                   "demo-backup-20261215.zip:1765767600"},
                                      {"autoclean", "1"},
                                      {"cleandays", "30"}})));
}

std::string DefaultAntispamBlocks(const std::string& primary) {
  const std::string domain = primary.empty() ? "example.com" : primary;
  // The good and bad lists are written even when empty, so each has its element from the start.
  // Only goodhost has an entry, the local machine.
  const std::string option = Fields({{"mailfromempty", "0"},
                                     {"checkaddress", "1"},
                                     {"dnscheck", "1"},
                                     {"checkrcptto", "1"},
                                     {"checkehlo", "0"},
                                     {"ehlomatchtype", "1"},
                                     {"checkfromfield", "0"},
                                     {"checktofield", "0"},
                                     {"spfcheck", "1"},
                                     {"spfchecklevel", "0"},
                                     {"spfcheckexist", "0"},
                                     {"dkimcheck", "1"},
                                     {"ptrcheck", "0"},
                                     {"trapcheck", "0"},
                                     {"trapmailbox", ""},
                                     {"spamassassin", "0"},
                                     {"checksenderserver", "0"},
                                     {"spammsgdeal", "0"},
                                     {"spamquarantine", "1"},
                                     {"spammsgto", ""},
                                     {"flowcontrol", "0"},
                                     {"maxsendfreq", "60"},
                                     {"badmailfrom", ""},
                                     {"goodmailfrom", ""},
                                     {"badrcptto", ""},
                                     {"goodrcptto", ""},
                                     {"badhost", ""},
                                     {"goodhost", "127.0.0.1"},
                                     {"nofilterclient", ""},
                                     {"badehlo", ""},
                                     {"goodehlo", ""},
                                     {"goodptr", ""}});
  // The greylist block contains a field that is also called greylist, its switch, so a search by
  // name must first enter the block or it stops at the wrong level. The rblhost value holds two
  // hosts divided by ";", while dblhost holds one. Both checks are set to 0, so the hosts are only
  // filled in, not switched on.
  return Block("option", option) +
         Block("autoblock", Fields({{"interval", "10"},
                                    {"rejecttimes", "20"},
                                    {"blocktime", "30"},
                                    {"firewall", "0"}})) +
         Block("rblrwl", Fields({{"rblcheck", "0"},
                                 {"rblhost", "zen.spamhaus.example;bl.spamcop.example"},
                                 {"dblcheck", "0"},
                                 {"dblhost", "dbl.example.org"}})) +
         Block("greylist", Fields({{"greylist", "0"},
                                   {"rejecttime", "2"},
                                   {"cachetime", "6"},
                                   {"retaintime", "30"},
                                   {"starttime", "0"},
                                   {"endtime", "24"},
                                   {"greyhost", "0"},
                                   {"greyreject", "0"}})) +
         Block("online", Fields({{"enable", "0"},
                                 {"improve", "0"},
                                 {"version", ""},
                                 {"lasttime", "0"}})) +
         Block("embedfilter", Fields({{"enable", "0"},
                                      {"external", "0"},
                                      {"maxsize", "1024"},
                                      {"filterword", ""}})) +
         Block("quarantine", Fields({{"spamnotify", "1"},
                                     {"spamnotifytimespan", "24"},
                                     {"spamreservedays", "15"},
                                     {"spamwebmailurl", "https://mail." + domain + "/"},
                                     {"spamlasttime", ""}}));
}

// Writes one element per service, named after its key, in the order of the table. Only key, port
// and autorun differ; the address, limits and timeout are the same for each service and stand in
// the text below.
std::string DefaultServices() {
  // the demo itself answers as "admin"; the mail services are set to start with the server
  // (the state the list shows is the demo's: only "admin" runs)
  struct Service {
    // Becomes the element name without escaping, so it must be a valid XML name, and unique, or
    // two services would share one element.
    const char* key;
    int port, autorun;
  };
  // No two services share a port, which a new row should respect since they all have the same bind
  // address. The four with autorun 0 are ftp, ftpssl, ldap and msms.
  static const Service services[] = {
      {"admin", 6000, 1},   {"smtp", 25, 1},      {"smtpmsa", 587, 1}, {"smtpssl", 465, 1},
      {"pop3", 110, 1},     {"pop3ssl", 995, 1},  {"imap4", 143, 1},   {"imap4ssl", 993, 1},
      {"http", 6080, 1},    {"httpssl", 6443, 1}, {"ftp", 6021, 0},    {"ftpssl", 6990, 0},
      {"ldap", 389, 0},     {"msms", 6060, 0}};
  std::string out;
  // A service is written on one line with a break only at its end, unlike Block, which also breaks
  // after the opening tag. The key is made a string first because two character pointers cannot be
  // added. Any autorun other than 0 is written as "1".
  for (const Service& s : services)
    out += "<" + std::string(s.key) + "><bindip>0.0.0.0</bindip><port>" + std::to_string(s.port) +
           "</port><control>0</control><autorun>" + (s.autorun ? "1" : "0") +
           "</autorun><accessip></accessip><maxconnectnum>200</maxconnectnum><timeout>120</timeout>"
           "<maxconnectsperip>10</maxconnectsperip><ipconnectspermin>60</ipconnectspermin>"
           "<unlimitedip>127.0.0.1</unlimitedip></" +
           s.key + ">\r\n";
  return out;
}

}  // namespace demo
