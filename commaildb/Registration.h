// Corviel's entries under HKEY_CLASSES_ROOT of the registry stand-in:
//   Corviel.MailDBInterface.1 = "MailDBInterface Class", \CLSID = {clsid}
//   Corviel.MailDBInterface   = "MailDBInterface Class", \CLSID = {clsid},
//                               \CurVer = Corviel.MailDBInterface.1
//   CLSID\{clsid} (rewritten whole on registration) = "MailDBInterface Class",
//       \ProgID, \VersionIndependentProgID, \InprocServer32 = module path (ThreadingModel
//       "Both"), \TypeLib = {libid}
//   and the type library: TypeLib\{libid}\1.0 = "CORVIELLib", \0\linux64 = module path,
//       \FLAGS = "0", \HELPDIR = module folder; Interface\{iid} = "IMailDBInterface",
//       \ProxyStubClsid32 = the dispatch proxy, \TypeLib = {libid} (value Version "1.0").
// The CLSID, TypeLib and Interface keys themselves are never removed.
#pragma once

#include <string>

#include "platform/com/Com.h"

namespace corviel {

HRESULT RegisterMailDBServer(const std::string& modulePath);
HRESULT UnregisterMailDBServer();

}  // namespace corviel
