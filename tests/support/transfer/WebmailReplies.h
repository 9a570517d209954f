/*
 * Holds the pieces of a webmail settings reply as ready-made XML text, one string for each list or
 * block, and joins them in Current. The pieces refer to each other: the default language, default
 * theme and board folder name entries of the lists, so a change to a list must keep those values
 * in step. Markup characters inside values are already escaped, so the text goes into a reply as
 * it stands.
 */
#pragma once
// Documents of the webmail settings read (13413): the reply's lists and every block.
#include <string>

namespace webmail_replies {

inline const std::string kLanguages =
    "<language>\r\n"
    "<item><id>en</id><name>English</name></item>\r\n"
    "<item><id>de</id><name>Deutsch</name></item>\r\n"
    "<item><id>ch_gb</id><name>Chinese (Simplified)</name></item>\r\n"
    "</language>\r\n";
// The second name reads "Blue & White" once unescaped.
inline const std::string kThemes =
    "<theme>\r\n"
    "<item><id>default</id><name>Default</name></item>\r\n"
    "<item><id>blue</id><name>Blue &amp; White</name></item>\r\n"
    "</theme>\r\n";
// folder names in IMAP modified UTF-7: "日本語" and "R&D"
inline const std::string kPublicMailboxes =
    "<pubmailbox>\r\n"
    "<item><name>Notices</name></item>\r\n"
    "<item><name>&amp;ZeVnLIqe-</name></item>\r\n"
    "<item><name>R&amp;-D</name></item>\r\n"
    "<item><owner>nobody</owner></item>\r\n"
    "</pubmailbox>\r\n";
// The defaults "de" and "blue" are the second entries of their lists, so a reader that just takes
// the first entry shows up.
inline const std::string kIndexPage =
    "<indexpage>\r\n<inputmaildomain>1</inputmaildomain>\r\n<allowwebadmin>1</allowwebadmin>\r\n"
    "<displaywebadmin>0</displaywebadmin>\r\n<enablecookie>1</enablecookie>\r\n"
    "<enableipcheck>0</enableipcheck>\r\n<allowgetpassword>1</allowgetpassword>\r\n"
    "<allowautologin>0</allowautologin>\r\n<onlinehelp>1</onlinehelp>\r\n"
    "<displaylanguage>1</displaylanguage>\r\n<displaytheme>1</displaytheme>\r\n"
    "<fixedloginpage>0</fixedloginpage>\r\n<defaultlanguage>de</defaultlanguage>\r\n"
    "<defaulttheme>blue</defaulttheme>\r\n<checkcode>2</checkcode>\r\n</indexpage>\r\n";
// The board folder is the second named public mailbox, in the same encoded form. The URL holds an
// escaped ampersand between its two parameters.
inline const std::string kMainPage =
    "<mainpage>\r\n<defaultpage>onlynew</defaultpage>\r\n<sessiontimeout>3600</sessiontimeout>\r\n"
    "<pubboardfolder>&amp;ZeVnLIqe-</pubboardfolder>\r\n<displayimage>0</displayimage>\r\n"
    "<defaulteditor>text</defaulteditor>\r\n<sendcharset>utf</sendcharset>\r\n"
    "<cloudattach>1</cloudattach>\r\n<cloudattachsize>20</cloudattachsize>\r\n"
    "<cloudattachday>7</cloudattachday>\r\n<cloudattachclient>1</cloudattachclient>\r\n"
    "<cloudattachwebmailurl>https://mail.example.com/?a=1&amp;b=2</cloudattachwebmailurl>\r\n"
    "<autosavetodraft>1</autosavetodraft>\r\n<autosavetimespan>600</autosavetimespan>\r\n"
    "<savetosent>1</savetosent>\r\n<clienttosent>1</clienttosent>\r\n"
    "<requestnotify>1</requestnotify>\r\n<loginnotify>0</loginnotify>\r\n"
    "<allowauthcode>1</allowauthcode>\r\n<allowsetupsms>0</allowsetupsms>\r\n</mainpage>\r\n";
// "checkcode" occurs here with 1 and in the index page with 2, so a lookup must stay within its
// block. Splitting the held names at ';' gives five pieces, two of them empty.
inline const std::string kRegPage =
    "<regpage>\r\n<namelength>4</namelength>\r\n<pwdlength>8</pwdlength>\r\n"
    "<checkcode>1</checkcode>\r\n<fullname>1</fullname>\r\n<pwdquestion>0</pwdquestion>\r\n"
    "<pwdanswer>0</pwdanswer>\r\n<homeaddress>0</homeaddress>\r\n<homephone>0</homephone>\r\n"
    "<mobile>1</mobile>\r\n<company>0</company>\r\n<department>0</department>\r\n"
    "<jobtitle>0</jobtitle>\r\n<office>0</office>\r\n<officephone>1</officephone>\r\n"
    "<holdmailboxname>admin;;postmaster;root;</holdmailboxname>\r\n</regpage>\r\n";
inline const std::string kTwiceAuth =
    "<twiceauth>\r\n<enable>1</enable>\r\n<login>1</login>\r\n<forgotpwd>0</forgotpwd>\r\n"
    "<changepwd>1</changepwd>\r\n<auth2type>sms</auth2type>\r\n<provider>qq.sms</provider>\r\n"
    "<appkey>key-1</appkey>\r\n<appsecret>{BASE64}c2VjcmV0</appsecret>\r\n"
    "<template>SMS_100</template>\r\n<sign>Example &amp; Co</sign>\r\n</twiceauth>\r\n";
// Plain lines instead of child elements, with a blank line, a padded word and two spellings that
// differ only in case.
inline const std::string kWeakPasswords =
    "<weakpassword>\r\n123456\r\n\r\n  password  \r\nqwerty\r\nPassword\r\n</weakpassword>\r\n";

// The children of "protocol" a current server sends.
inline std::string Current() {
  // The lists and the weak passwords stand beside "webmail", and the four settings blocks inside
  // it.
  return kLanguages + kThemes + kPublicMailboxes + "<webmail>\r\n" + kIndexPage + kMainPage +
         kRegPage + kTwiceAuth + "</webmail>\r\n" + kWeakPasswords;
}

}  // namespace webmail_replies
