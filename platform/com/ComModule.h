// What an in-process server library needs: its module counts, a reference-counted object
// base, a class factory, its registration under HKEY_CLASSES_ROOT, and the entry points.
//
// A library exports (with VELMORA_COM_EXPORT):
//   HRESULT DllGetClassObject(const CLSID&, const IID&, void**)
//   HRESULT DllCanUnloadNow()          S_OK when no object and no lock is left
//   HRESULT DllRegisterServer()        writes its classes, type library and interfaces
//   HRESULT DllUnregisterServer()      removes them again
// Build such a library with hidden visibility so each keeps its own copy of this layer.
#pragma once

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "platform/com/Com.h"

#define VELMORA_COM_EXPORT extern "C" __attribute__((visibility("default")))

using DllGetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

// Live objects and server locks of one library.
class CComModule {
 public:
  void Lock() { count_.fetch_add(1, std::memory_order_relaxed); }
  void Unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
  long GetLockCount() const { return count_.load(std::memory_order_acquire); }
  HRESULT CanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<long> count_{0};
};

// Reference count of one object; the object keeps its module loaded while it lives.
class CComObjectRoot {
 public:
  CComObjectRoot(const CComObjectRoot&) = delete;
  CComObjectRoot& operator=(const CComObjectRoot&) = delete;

 protected:
  explicit CComObjectRoot(CComModule& module) : module_(module) { module_.Lock(); }
  virtual ~CComObjectRoot() { module_.Unlock(); }
  ULONG InternalAddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG InternalRelease() {
    ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }
  CComModule& Module() { return module_; }

 private:
  CComModule& module_;
  std::atomic<ULONG> refs_{0};
};

// Creates T(module); T is an IUnknown-derived object that starts with no reference.
template <class T>
class CComClassFactory final : public IClassFactory, private CComObjectRoot {
 public:
  explicit CComClassFactory(CComModule& module) : CComObjectRoot(module) {}

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    T* obj = new (std::nothrow) T(Module());
    if (!obj) return E_OUTOFMEMORY;
    obj->AddRef();
    HRESULT hr = obj->QueryInterface(iid, out);
    obj->Release();
    return hr;
  }
  HRESULT LockServer(bool lock) override {
    if (lock)
      Module().Lock();
    else
      Module().Unlock();
    return S_OK;
  }
};

// Hands out a new factory for T as DllGetClassObject does.
template <class T>
HRESULT GetClassObjectFor(CComModule& module, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* factory = new (std::nothrow) CComClassFactory<T>(module);
  if (!factory) return E_OUTOFMEMORY;
  factory->AddRef();
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

// One creatable class with its dispatch interface and type library, as registered under
// HKEY_CLASSES_ROOT:
//   <ProgID> = description, \CLSID = {clsid}
//   <VersionIndependentProgID> = description, \CLSID = {clsid}, \CurVer = <ProgID>
//   CLSID\{clsid} = description, \ProgID, \VersionIndependentProgID, \Programmable,
//       \InprocServer32 = module path (value ThreadingModel), \TypeLib = {libid}
//   TypeLib\{libid}\<version> = library name, \0\linux64 = module path, \FLAGS = "0",
//       \HELPDIR = module folder
//   Interface\{iid} = interface name, \ProxyStubClsid32 = the dispatch proxy,
//       \TypeLib = {libid} (value Version)
struct ComClassRegistration {
  CLSID clsid;
  std::string description;
  std::string progId;
  std::string versionIndependentProgId;
  std::string threadingModel;
  GUID libid;
  std::string libName;
  std::string libVersion;  // "1.0"
  IID iid;
  std::string interfaceName;
};

// Registers every class; on a failure removes what it wrote and gives SELFREG_E_CLASS.
HRESULT RegisterComClasses(const std::vector<ComClassRegistration>& classes,
                           const std::string& modulePath);
// Removes the class keys, the ProgIDs, the type library version and the interfaces.
// The CLSID, TypeLib and Interface folders themselves stay. Missing keys are fine.
HRESULT UnregisterComClasses(const std::vector<ComClassRegistration>& classes);

// Full path of the loaded library (or program) that holds the given address.
std::string ModulePathOf(const void* address);
