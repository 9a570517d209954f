// Creating registered objects: ProgID -> CLSID -> InprocServer32 library -> factory.
#pragma once

#include <string>

#include "platform/com/Com.h"

constexpr uint32_t CLSCTX_INPROC_SERVER = 1;

// Reads HKEY_CLASSES_ROOT\<progId>\CLSID, following CurVer when the key has no CLSID.
HRESULT CLSIDFromProgID(const std::string& progId, CLSID* out);
// Also accepts a braced CLSID text in place of a ProgID.
HRESULT CLSIDFromString(const std::string& text, CLSID* out);

// Loads the class's registered library and asks its class factory for an object. A loaded
// library is never unmapped: server libraries hold process-wide state (the configuration
// file mutexes, the crypto library's), so unloading one is not safe.
HRESULT CoGetClassObject(const CLSID& clsid, uint32_t context, const IID& iid, void** out);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                         void** out);
// Lets go of every loaded library whose DllCanUnloadNow says S_OK; the next creation
// looks it up again.
void CoFreeUnusedLibraries();

// Loads a library by path and runs its DllRegisterServer / DllUnregisterServer
// (what regsvr32 does). CO_E_DLLNOTFOUND when it cannot be loaded.
HRESULT RegisterServerLibrary(const std::string& path, bool unregister);

// Text of a failure for people: the code in hex and its name when known.
std::string HResultText(HRESULT hr);
