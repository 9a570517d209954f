#pragma once
// Ids of the built-in directory, FTP data port, database and user synchronisation pages of
// the system options view (their forms are in SystemIds.h).

// LDAP Options (kFormSysLdap)
inline constexpr int kCtlLdapPassword = 1192, kCtlLdapConfirm = 1193, kCtlLdapAnonymous = 1307,
                     kCtlLdapSsl = 1392, kCtlLdapClear = 1901;
inline constexpr int kStrLdapPasswordEmpty = 61633, kStrLdapPasswordMismatch = 61634,
                     kStrLdapEmptyAsk = 278, kStrLdapEmptied = 279, kStrLdapEmptyFailed = 280;

// FTP Options (kFormSysFtp)
inline constexpr int kCtlFtpIp = 1580, kCtlFtpPortMin = 1581, kCtlFtpPortMax = 1587,
                     kCtlFtpsIp = 2214, kCtlFtpsPortMin = 2135, kCtlFtpsPortMax = 2136;
inline constexpr int kStrFtpAddressMissing = 325, kStrFtpPortRange = 61565;
