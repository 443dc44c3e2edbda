#pragma once
// A wireless provisioning object of our own for tests (Wine has none): an
// in-process COM server (provisioning-standin.dll) that a test registers in
// its own Wine prefix under the platform's class id. It records every
// profile document it is given and answers with scripted results. Tests
// script it from inside their process through ProvisioningStandin().
#include <windows.h>

class ProvisioningStandinControl {
 public:
  virtual void Reset() = 0;
  // The next CreateProfile calls answer these, in order; afterwards S_OK.
  virtual void QueueResult(HRESULT result, ULONG specificError) = 0;
  // The next CreateProfile call faults inside the object.
  virtual void FaultNext() = 0;
  virtual DWORD Calls() = 0;
  // Document i (UTF-16) into out; returns its length in characters.
  virtual DWORD Document(DWORD i, wchar_t* out, DWORD capacity) = 0;
  virtual GUID Adapter(DWORD i) = 0;
  virtual BOOL HadConnectionDocument(DWORD i) = 0;
  // Objects created and not yet released.
  virtual LONG LiveObjects() = 0;
  // Writes the server's registration (HKCU and HKLM classes) for this DLL.
  virtual HRESULT Register() = 0;
};

typedef ProvisioningStandinControl*(WINAPI* ProvisioningStandinFunctionPointer)();
