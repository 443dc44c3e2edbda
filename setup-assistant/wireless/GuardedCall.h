#pragma once
// Calls into code we do not own (the wireless service's DLL, the
// provisioning object) so that a processor exception inside it (an access
// violation, an illegal instruction, an exception the code raised and did
// not handle) comes back as a failed call instead of ending the program.
//
// The compiler has no structured exception handling, so the guard installs
// an exception-registration frame of its own on the thread's handler chain;
// handlers inside the guarded code still see their exceptions first. When
// one reaches the guard, the frames inside are unwound and execution jumps
// back to the guard, which returns false.
#include <windows.h>

// Runs call(context). False when an exception ended it; *exceptionCode
// (may be null) receives the exception's code then.
bool RunGuarded(void (*call)(void*), void* context, DWORD* exceptionCode);

// The same for any callable. The callable must not throw: a C++ exception
// leaving it is caught inside the guard and reported as exception code
// kGuardedCppException.
const DWORD kGuardedCppException = 0xE0000001;

template <class F>
bool RunGuarded(F& call, DWORD* exceptionCode) {
  struct Thunk {
    F* call;
    bool threw;
    static void Run(void* p) {
      Thunk* t = static_cast<Thunk*>(p);
      try {
        (*t->call)();
      } catch (...) {
        t->threw = true;
      }
    }
  } thunk{&call, false};
  if (!RunGuarded(&Thunk::Run, &thunk, exceptionCode)) return false;
  if (thunk.threw) {
    if (exceptionCode) *exceptionCode = kGuardedCppException;
    return false;
  }
  return true;
}

// Copies `length` bytes from memory someone else handed us; false when
// reading it faulted.
bool CopyGuarded(void* to, const void* from, size_t length);
