// The stand-in provisioning object (see ProvisioningStandin.h).
#include "ProvisioningStandin.h"

#include <ole2.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// The platform's class and interface: one method after IUnknown's three.
const CLSID kClass = {0x2AA2B5FE, 0xB846, 0x4D07, {0x81, 0x0C, 0xB2, 0x1E, 0xE4, 0x53, 0x20, 0xE3}};
// Any IID other than IUnknown or this one makes QueryInterface fail with E_NOINTERFACE.
const IID kInterface = {0xC96FBD51, 0x24DD, 0x11D8, {0x89, 0xFB, 0x00, 0x90, 0x4B, 0x2E, 0xA9, 0xC6}};
// WriteServerKey puts this text into the registry path. It has to spell the same value as kClass,
// or the class that COM is told to load from this DLL would be one that DllGetClassObject refuses
// with CLASS_E_CLASSNOTAVAILABLE.
const wchar_t kClassText[] = L"{2AA2B5FE-B846-4D07-810C-B21EE45320E3}";

// Only the vtable shape matters here: CreateProfile takes the slot after IUnknown's three, so a
// caller of the interface reaches Object::CreateProfile. Another virtual declared before it would
// move that slot.
class ProfileWireless : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE CreateProfile(BSTR profile, BSTR connection, GUID* adapter,
                                                  ULONG* specificError) = 0;
};

// DllMain sets this when the process attaches; Register needs it to find this DLL's own path.
HMODULE gModule;

struct Call {
  std::wstring document;
  GUID adapter;
  // Only whether a connection BSTR was passed is kept, not its text.
  BOOL connection;
};

class Standin : public ProvisioningStandinControl {
 public:
  // live is left alone, because objects still referenced elsewhere decrement it when they are
  // released.
  void Reset() override {
    results.clear();
    calls.clear();
    fault = false;
  }
  void QueueResult(HRESULT result, ULONG specific) override { results.emplace_back(result, specific); }
  void FaultNext() override { fault = true; }
  DWORD Calls() override { return static_cast<DWORD>(calls.size()); }
  // At most capacity - 1 characters are copied, followed by a terminator, but the full length is
  // returned, so a null out measures the document. For example, a 10-character document with
  // capacity 4 gets 3 characters and returns 10. An out-of-range i returns 0, the same as an empty
  // document.
  DWORD Document(DWORD i, wchar_t* out, DWORD capacity) override {
    if (i >= calls.size()) return 0;
    const std::wstring& d = calls[i].document;
    if (out && capacity) {
      size_t n = d.size() < capacity - 1 ? d.size() : capacity - 1;
      d.copy(out, n);
      out[n] = 0;
    }
    return static_cast<DWORD>(d.size());
  }
  GUID Adapter(DWORD i) override { return i < calls.size() ? calls[i].adapter : GUID{}; }
  BOOL HadConnectionDocument(DWORD i) override { return i < calls.size() && calls[i].connection; }
  LONG LiveObjects() override { return live; }
  HRESULT Register() override;

  std::deque<std::pair<HRESULT, ULONG>> results;
  std::vector<Call> calls;
  bool fault = false;
  LONG live = 0;
};

// A function-local static exists on first use from any export, whatever the order of static
// initialization.
Standin& State() {
  static Standin standin;
  return standin;
}

class Object final : public ProfileWireless {
 public:
  // The count starts at 1; that reference belongs to the creator, here CreateInstance.
  Object() { ++State().live; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kInterface)) {
      *out = static_cast<ProfileWireless*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = InterlockedDecrement(&references);
    if (n == 0) {
      --State().live;
      delete this;
    }
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE CreateProfile(BSTR profile, BSTR connection, GUID* adapter,
                                          ULONG* specificError) override {
    Standin& s = State();
    // The flag is cleared before the fault, so only one call faults.
    if (s.fault) {
      s.fault = false;
      *static_cast<volatile int*>(nullptr) = 0;
    }
    Call call;
    // The length comes from SysStringLen, so embedded nulls are kept. A null profile is recorded
    // as empty.
    call.document.assign(profile ? profile : L"", profile ? SysStringLen(profile) : 0);
    call.adapter = adapter ? *adapter : GUID{};
    call.connection = connection != nullptr;
    s.calls.push_back(call);
    // When the environment names a log file, each document is appended as one line. A file that
    // can't be opened is ignored.
    if (const char* path = std::getenv("VENTORA_PROVISIONING_LOG")) {
      if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%ls\n", call.document.c_str());
        std::fclose(log);
      }
    }
    HRESULT result = S_OK;
    ULONG specific = 0;
    // Queued results are used one per call, oldest first, and each call is recorded before its
    // result is taken. For example, after QueueResult(E_FAIL, 5), the first call returns E_FAIL
    // with 5 and the next returns S_OK with 0.
    if (!s.results.empty()) {
      result = s.results.front().first;
      specific = s.results.front().second;
      s.results.pop_front();
    }
    if (specificError) *specificError = specific;
    return result;
  }

 private:
  LONG references = 1;
};

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object, so its reference counting is constant and nothing is deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Object* object = new Object;
    // On success QueryInterface adds the caller's reference, and Release drops the creation one.
    // On failure the count reaches zero and the object is destroyed.
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory gFactory;

HRESULT WriteServerKey(HKEY root, const wchar_t* path) {
  std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + kClassText + L"\\InprocServer32";
  HKEY k;
  LONG r = RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  // The byte count includes the terminating null.
  r = RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                     static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)));
  if (r == ERROR_SUCCESS) {
    static const wchar_t kModel[] = L"Both";
    r = RegSetValueExW(k, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(kModel), sizeof kModel);
  }
  RegCloseKey(k);
  return HRESULT_FROM_WIN32(r);
}

HRESULT Standin::Register() {
  wchar_t path[MAX_PATH];
  // GetModuleFileNameW returns MAX_PATH when it truncates, so that result is treated as failure,
  // the same as zero.
  DWORD n = GetModuleFileNameW(gModule, path, MAX_PATH);
  if (!n || n >= MAX_PATH) return E_FAIL;
  // HKLM is written first; if that fails, HKCU is not tried.
  HRESULT hr = WriteServerKey(HKEY_LOCAL_MACHINE, path);
  if (FAILED(hr)) return hr;
  return WriteServerKey(HKEY_CURRENT_USER, path);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) gModule = instance;
  return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return gFactory.QueryInterface(iid, out);
}

// The test's own reference keeps the scripted state: never unloaded early.
__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }

__declspec(dllexport) HRESULT WINAPI DllRegisterServer() { return State().Register(); }

__declspec(dllexport) ProvisioningStandinControl* WINAPI ProvisioningStandin() { return &State(); }

}  // extern "C"
