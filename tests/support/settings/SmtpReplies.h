/*
 * Holds sample SMTP parameter markup as string constants and offers two whole documents. Current
 * wraps the block constants in one "smtpoption" element, while Older is written out on its own and
 * shares none of them, so a change to a constant reaches only the current form. Several list
 * entries are irregular, with empty parts, missing parts or colon separators; tidying them would
 * remove those cases from what a parser is given.
 */
#pragma once
// Documents of the SMTP parameter read (10813): the children of "protocol" after "result",
// in the current form and in the forms of older servers.
#include <string>

namespace smtp_replies {

// The general, incoming and outgoing sizes all differ, so a reader that mixes them up gives a
// visibly wrong number. "rcpthost" repeats one name in different case and has an empty part
// between two semicolons.
inline const std::string kOption =
    "<option>\r\n<maxmessagesize>10485760</maxmessagesize>\r\n"
    "<maxmessagesizeincoming>2048</maxmessagesizeincoming>\r\n"
    "<maxmessagesizeoutgoing>1536</maxmessagesizeoutgoing>\r\n"
    "<maxrcpttocount>100</maxrcpttocount>\r\n<maxresetcount>20</maxresetcount>\r\n"
    "<maxhops>30</maxhops>\r\n<retryinterval>60</retryinterval>\r\n"
    "<queuekeeptime>259200</queuekeeptime>\r\n<mailsignkeeptime>100</mailsignkeeptime>\r\n"
    "<remotetimeout>600</remotetimeout>\r\n<remoteoutip>192.0.2.25</remoteoutip>\r\n"
    "<bouncemailaddress>postmaster@example.com</bouncemailaddress>\r\n"
    "<ehlohostname>mail.example.com</ehlohostname>\r\n<sendauth>0</sendauth>\r\n"
    "<senderinlocal>1</senderinlocal>\r\n<sendersameauthuser>0</sendersameauthuser>\r\n"
    "<localsendauth>1</localsendauth>\r\n<localsendauthexclude>1</localsendauthexclude>\r\n"
    "<tnef2mime>0</tnef2mime>\r\n<sslstart>1</sslstart>\r\n<vrfyexpn>0</vrfyexpn>\r\n"
    "<plainauth>0</plainauth>\r\n<mtaauth>1</mtaauth>\r\n<addsender>1</addsender>\r\n"
    "<addclientip>1</addclientip>\r\n<addauthuser>0</addauthuser>\r\n"
    "<rcpthost>partner.example.org;Partner.Example.org;;other.example.net</rcpthost>\r\n"
    "<relayclient>192.0.2.10;10.1.*</relayclient>\r\n</option>\r\n";

// Two sibling blocks in one string. The first and third relay items split at "||" into nine parts,
// empty ones included, and the third has nothing where the first has its host. The second is just
// a host and port joined by a colon.
inline const std::string kDelivery =
    "<delivery>\r\n<deliverymode>0</deliverymode>\r\n<directdeliveryfail>1</directdeliveryfail>\r\n"
    "<enablesslclient>1</enablesslclient>\r\n</delivery>\r\n"
    "<relay>\r\n<relayitem>smtp.relay.example.net||0||1||relayuser||||||1||0||</relayitem>\r\n"
    "<relayitem>backup.example.net:2525</relayitem>\r\n"
    "<relayitem>||25||0||nohost||||||0||0||</relayitem>\r\n</relay>\r\n";

// Split at the semicolon, the first item gives a rule of two parts and one of eight; the next item
// separates its parts with single colons instead.
inline const std::string kDomainDelivery =
    "<domaindelivery>\r\n"
    "<domainhost>branch.example.com||mx.branch.example.com;partner.example.org||10.0.0.5||2525||"
    "0||||||bounce@example.com||0</domainhost>\r\n"
    "<domainhost>old.example.com:mx.old.example.com:587</domainhost>\r\n"
    "<domainhostfail>1</domainhostfail>\r\n</domaindelivery>\r\n";

// One item has four parts joined by "||", one has four joined by colons, and the last has only
// three, so a reader finds no fourth value there.
inline const std::string kHeaderReplace =
    "<headerreplace>\r\n<replaceitem>example.com||internal.example.com||1||0</replaceitem>\r\n"
    "<replaceitem>public.example.com:corp.local:0:1</replaceitem>\r\n"
    "<replaceitem>three||parts||1</replaceitem>\r\n</headerreplace>\r\n";

// The addresses are shifted against the tags: "secret" holds classified@, "confidential" holds
// secret@ and "topsecret" holds confidential@. A reader must go by the tag, as the address name
// points to a different level.
inline const std::string kSecret =
    "<msgsecret>\r\n<secret>classified@example.com</secret>\r\n"
    "<confidential>secret@example.com</confidential>\r\n"
    "<topsecret>confidential@example.com</topsecret>\r\n</msgsecret>\r\n";

inline std::string Current() {
  return "<smtpoption>\r\n" + kOption + kDelivery + kDomainDelivery + kHeaderReplace + kSecret +
         "</smtpoption>\r\n";
}

// Older servers: the outgoing size under its older name, one relay server as children of
// "relay", the domain rules and header rules inside "option", the fallback in "delivery".
inline std::string Older() {
  // "maxmessagesizeoutcoming" must keep this spelling, or the document no longer carries the older
  // name. Many options and the whole "msgsecret" block are absent, so a reader finds no value for
  // them.
  return "<smtpoption>\r\n<option>\r\n<maxmessagesize>1073741824</maxmessagesize>\r\n"
         "<maxmessagesizeoutcoming>4096</maxmessagesizeoutcoming>\r\n"
         "<queuekeeptime>8640000</queuekeeptime>\r\n<sendauth>1</sendauth>\r\n"
         "<bouncemailaddress>postmaster@example.com</bouncemailaddress>\r\n"
         "<domainhost>a.example.com||mx.a.example.com</domainhost>\r\n"
         "<replaceitem>new.example.com||old.example.com||1||1</replaceitem>\r\n</option>\r\n"
         "<delivery>\r\n<deliverymode>1</deliverymode>\r\n<domainhostfail>1</domainhostfail>\r\n"
         "</delivery>\r\n"
         "<relay>\r\n<relayservername>relay.example.net</relayservername>\r\n"
         "<relayserverport>587</relayserverport>\r\n<relayusessl>0</relayusessl>\r\n"
         "<relayauthenabled>1</relayauthenabled>\r\n<relayauthuser>olduser</relayauthuser>\r\n"
         "<relayauthpassword>plainpw</relayauthpassword>\r\n"
         "<relaymailfrom>bounce@example.net</relaymailfrom>\r\n</relay>\r\n</smtpoption>\r\n";
}

}  // namespace smtp_replies
