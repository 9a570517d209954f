#pragma once
// Documents of the system parameter read (11813): the elements of every block, in the
// current form and in the forms of older servers.
#include <string>

namespace system_replies {

// The user synchronisation block: from an LDAP directory (a field map with an empty part, a
// part without an attribute and one without a colon; an interval below the minimum) and from a
// Windows directory (a filter and a map the ADSI form does not write). The domains come beside
// "advanced".
inline const std::string kSyncLdap =
    "<syncoption>\r\n<enable>1</enable>\r\n<type>1</type>\r\n"
    "<server>ldap://dir.example.com/dc=example,dc=com</server>\r\n"
    "<username>cn=reader</username>\r\n<password>sync-pw</password>\r\n"
    "<filter>(&amp;(objectClass=person)(mail=*))</filter>\r\n"
    "<field>name:uid;;mobile;company:;fullname:cn</field>\r\n<domain>Example.com</domain>\r\n"
    "<pwdtype>2</pwdtype>\r\n<fixedpwd>start-123</fixedpwd>\r\n<update>1</update>\r\n"
    "<interval>3</interval>\r\n<exception>bob;;carol</exception>\r\n"
    "<lastsynctime>2026-12-01 10:00:00</lastsynctime>\r\n</syncoption>\r\n";
inline const std::string kSyncAdsi =
    "<syncoption>\r\n<enable>1</enable>\r\n<type>0</type>\r\n"
    "<server>LDAP://dc=corp,dc=example</server>\r\n<username>administrator</username>\r\n"
    "<password></password>\r\n<filter>(cn=*)</filter>\r\n<field>name:uid</field>\r\n"
    "<domain>other.example</domain>\r\n<pwdtype>0</pwdtype>\r\n<fixedpwd></fixedpwd>\r\n"
    "<update>0</update>\r\n<interval>30</interval>\r\n<exception></exception>\r\n"
    "<lastsynctime></lastsynctime>\r\n</syncoption>\r\n";
inline const std::string kDomainList = "<domainlist>example.org;example.com</domainlist>\r\n";
// The blocks that later pages edit, as a server sends them; the view writes them back as they are.
inline const std::string kLdap =
    "<ldapinfo>\r\n<rootdn>cn=root,dc=example</rootdn>\r\n<rootpwd>{aes}b3BhcXVl</rootpwd>\r\n"
    "<anonymous>0</anonymous>\r\n</ldapinfo>\r\n";
inline const std::string kFtp =
    "<ftpoption>\r\n<ftpdataportmin>50000</ftpdataportmin>\r\n<ftpdataportmax>50100</"
    "ftpdataportmax>\r\n</ftpoption>\r\n";
// The built-in database's settings: kept and written back byte for byte.
inline const std::string kBuiltin =
    "<host>127.0.0.1</host>\r\n<port>6306</port>\r\n<username>velmora</username>\r\n"
    "<password>{aes}a2VwdA==</password>\r\n<database>velmora</database>\r\n<tblprefix></tblprefix>\r\n";
inline const std::string kKeptOutside = "<mysqlin>\r\n" + kBuiltin + "</mysqlin>\r\n";
inline const std::string kDatabase =
    "<dboption>\r\n<dbtype>pgsql</dbtype>\r\n<msgcache>1</msgcache>\r\n<sqlite>\r\n<wal>0</wal>\r\n"
    "</sqlite>\r\n" + kKeptOutside +
    "<mysql>\r\n<host>db.example.com</host>\r\n<port>3307</port>\r\n<username>mail</username>\r\n"
    "<password>pw-plain</password>\r\n<database>mails</database>\r\n<tblprefix></tblprefix>\r\n"
    "</mysql>\r\n<pgsql>\r\n<host>pg.example.com</host>\r\n<username>pg&amp;user</username>\r\n"
    "<password>pg-pw</password>\r\n</pgsql>\r\n<odbc>\r\n<connection>DSN=mail;UID=a</connection>\r\n"
    "</odbc>\r\n</dboption>\r\n";

// The basic parameters page's blocks, and the language lists beside "advanced".
inline const std::string kBasic =
    "<parameter>\r\n<hostid>mail.example.com</hostid>\r\n<greeting>Welcome &amp; "
    "hello</greeting>\r\n"
    "<mailtpllanguage>zh</mailtpllanguage>\r\n</parameter>\r\n"
    "<logoption>\r\n<language>en</language>\r\n<level>2</level>\r\n<history>30</history>\r\n"
    "<rotate>1</rotate>\r\n<logsize>10485760</logsize>\r\n<flush>0</flush>\r\n</logoption>\r\n"
    "<pwdcheck>\r\n<enable>1</enable>\r\n<interval>15</interval>\r\n<iptimes>5</iptimes>\r\n"
    "<usertimes>6</usertimes>\r\n<smtptimes>70</smtptimes>\r\n<smtprcpts>800</smtprcpts>\r\n"
    "<samesubject>90</samesubject>\r\n<blocktime>30</blocktime>\r\n<checkipgeo>1</checkipgeo>\r\n"
    "<allowedipgeo>CN;US</allowedipgeo>\r\n<report>1</report>\r\n<firewall>0</firewall>\r\n"
    "<iplist>10.0.0.2;10.0.0.1</iplist>\r\n<userlist></userlist>\r\n"
    "<ipgeolist>cn</ipgeolist>\r\n<hostnamelist>mx.example.com</hostnamelist>\r\n</pwdcheck>\r\n";
inline const std::string kLanguageLists =
    "<mailtpllanguagelist>\r\n<item>en:English</item>\r\n<item>zh:Chinese</item>\r\n"
    "</mailtpllanguagelist>\r\n"
    "<loglanguagelist>\r\n<item>en:English</item>\r\n<item>de:Deutsch</item>\r\n"
    "</loglanguagelist>\r\n";

// The storage directories page's blocks.
inline const std::string kStore =
    "<directory>\r\n<mailstore>D:\\Velmora\\mail</mailstore>\r\n<mailqueue>D:\\Velmora\\queue"
    "</mailqueue>\r\n<netstore></netstore>\r\n<mailbackup>E:\\backup</mailbackup>\r\n"
    "<mailarchive></mailarchive>\r\n<logpath>D:\\Velmora\\log</logpath>\r\n"
    "<onecopy>1</onecopy>\r\n</directory>\r\n"
    "<otherstore>\r\n<storeitem>1||F:\\store1||0</storeitem>\r\n<storeitem>3||F:\\store3||1"
    "</storeitem>\r\n<storeitem>F:\\store2||1</storeitem>\r\n</otherstore>\r\n"
    "<disklimit>\r\n<softlimit>1024</softlimit>\r\n<hardlimit>512</hardlimit>\r\n</disklimit>\r\n";

// The DNS page's block, and the cache total beside "advanced".
inline const std::string kDns =
    "<dnssetup>\r\n<dnstype>1</dnstype>\r\n<dnsip>192.0.2.53;198.51.100.53</dnsip>\r\n"
    "<lookuprootdns>1</lookuprootdns>\r\n<rootdns>ns1.example.net;NS1.example.net</rootdns>\r\n"
    "</dnssetup>\r\n";
inline const std::string kDnsTotal = "<dnstotal>42</dnstotal>\r\n";

inline const std::string kSignature =
    "<signature>\r\n<signcontent>{BASE64}WmVpbGUgMQ0KR3LDvMOfZQ==</signcontent>\r\n"
    "<signformat>1</signformat>\r\n<signclient>1</signclient>\r\n</signature>\r\n";
inline const std::string kReport =
    "<report>\r\n<reporttoaddr>postmaster@example.com</reporttoaddr>\r\n<archive>1</archive>\r\n"
    "<delete>0</delete>\r\n<usedspace>1</usedspace>\r\n<usage90>1</usage90>\r\n<usagelimit>80</"
    "usagelimit>\r\n"
    "<unused>0</unused>\r\n<mailstat>0</mailstat>\r\n<autoforward>0</autoforward>\r\n<diskspace>1</"
    "diskspace>\r\n"
    "<queue>1</queue>\r\n<queuelimit>500</queuelimit>\r\n</report>\r\n";
inline const std::string kIpv6 =
    "<ipv6>\r\n<enable>0</enable>\r\n<ipv6first>1</ipv6first>\r\n</ipv6>\r\n";
inline const std::string kHttp =
    "<httpoption>\r\n<fastcgi>1</fastcgi>\r\n<phpcache>0</phpcache>\r\n<maxupload>100</"
    "maxupload>\r\n"
    "<forcehttps>1</forcehttps>\r\n<admindir>webadmin</admindir>\r\n<allowhost>1</allowhost>\r\n"
    "<mailhost>Mail.Example.com;;webmail.example.org</mailhost>\r\n</httpoption>\r\n";
inline const std::string kAdmin =
    "<adminoption>\r\n<sessiontimeout>900</sessiontimeout>\r\n<twiceauth>1</twiceauth>\r\n"
    "<interval>15</interval>\r\n<authfailedtimes>3</authfailedtimes>\r\n<blocktime>60</"
    "blocktime>\r\n</adminoption>\r\n";

// The whole current document (the children of "protocol" after "result").
inline std::string Current() {
  return kLanguageLists + kDomainList + "<advanced>\r\n" + kBasic + kStore + kSyncLdap + kSignature + kDns +
         kReport + kIpv6 + "</advanced>\r\n" + kDnsTotal + kLdap + kFtp + kDatabase + kHttp + kAdmin;
}

// Older servers: the signature in "webmail", the report address in "parameter".
inline std::string Older(const std::string& webmailType = "0") {
  return "<advanced>\r\n<parameter>\r\n<hostid>old.example.com</hostid>\r\n"
         "<reporttoaddr>old@example.com</reporttoaddr>\r\n</parameter>\r\n"
         "<webmail>\r\n<webmailsignature>{BASE64}QWx0ZSBTaWduYXR1cg==</webmailsignature>\r\n"
         "<webmailsigntexttype>" +
         webmailType + "</webmailsigntexttype>\r\n</webmail>\r\n</advanced>\r\n";
}

}  // namespace system_replies
