/*
 * Implements a COM class whose methods can be called through the vtable or by dispatch id, and
 * exports the four entry points of an in-process server. DllGetClassObject ties CComTest to
 * g_module, and DllCanUnloadNow answers from that same module. Late-bound calls go from
 * GetIDsOfNames and Invoke into one static table that leads back to the IComTest methods.
 */
#include "tests/platform/com/TestServer.h"

#include "platform/com/ComModule.h"
#include "platform/com/Dispatch.h"

namespace {

CComModule g_module;

class CComTest final : public IComTest, private CComObjectRoot {
 public:
  explicit CComTest(CComModule& m) : CComObjectRoot(m) {}
  // The three accepted ids yield the same pointer, because IComTest derives from IDispatch in a
  // single chain. *out is cleared first, so a refused id leaves null behind, and a successful call
  // adds a reference the caller must release.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IComTest) {
      *out = static_cast<IComTest*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  HRESULT GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) override {
    return DispGetIDsOfNames(Table(), names, count, ids);
  }
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override {
    return DispInvoke(Table(), static_cast<IComTest*>(this), id, flags, params, result);
  }

  // Copies by stored length, so embedded null characters survive; the caller owns the new string.
  HRESULT Echo(BSTR text, BSTR* out) override {
    *out = SysAllocStringLen(text, SysStringLen(text));
    return S_OK;
  }
  HRESULT Add(int32_t a, int32_t b, int32_t* out) override {
    *out = a + b;
    return S_OK;
  }
  // The negation happens in int and is then narrowed: 5 gives -5, while -32768 gives 32768, which
  // wraps back to -32768.
  HRESULT Negate(int16_t a, int16_t* out) override {
    *out = static_cast<int16_t>(-a);
    return S_OK;
  }
  // The count belongs to one object, so two instances count apart.
  HRESULT Bump() override {
    ++count_;
    return S_OK;
  }
  HRESULT Count(int32_t* out) override {
    *out = count_;
    return S_OK;
  }
  HRESULT Fail(BSTR, int32_t*) override { return E_FAIL; }

  // Built on the first call and shared by the instances. The 6 passed to the table has to match
  // the number of entries.
  static const DispTable<IComTest>& Table() {
    using I = IComTest;
    static const DispMethod<I> methods[] = {
        DispEntry<I, &I::Echo>(1, "Echo"),     DispEntry<I, &I::Add>(2, "Add"),
        DispEntry<I, &I::Negate>(3, "Negate"), DispEntry<I, &I::Bump>(4, "Bump"),
        DispEntry<I, &I::Count>(5, "Count"),   DispEntry<I, &I::Fail>(6, "Fail")};
    static const DispTable<I> table{methods, 6};
    return table;
  }

 private:
  ~CComTest() override = default;
  int32_t count_ = 0;
};

// Registration and removal both take this list, so they work on the same entries.
std::vector<ComClassRegistration> Classes() {
  return {{CLSID_ComTest, "ComTest Class", "Velmora.ComTest.1", "Velmora.ComTest", "Apartment",
           LIBID_ComTestLib, "ComTestLib", "1.0", IID_IComTest, "IComTest"}};
}

}  // namespace

VELMORA_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(clsid == CLSID_ComTest)) return CLASS_E_CLASSNOTAVAILABLE;
  return GetClassObjectFor<CComTest>(g_module, iid, out);
}
VELMORA_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VELMORA_COM_EXPORT HRESULT DllRegisterServer() {
  // The function's own address lies inside this library, which lets the path be found from it.
  return RegisterComClasses(Classes(),
                            ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}
VELMORA_COM_EXPORT HRESULT DllUnregisterServer() { return UnregisterComClasses(Classes()); }
