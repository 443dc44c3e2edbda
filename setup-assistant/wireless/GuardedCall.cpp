#include "setup-assistant/wireless/GuardedCall.h"

#include <cstring>

namespace {

// The registration record must come first: the dispatcher hands the
// handler the address of the record, which is the frame's address.
struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD record;
  void* jump[5];  // __builtin_setjmp's buffer
  DWORD code;
};

// Informational and success codes (the two top bits clear or 01) are left
// to whoever raised them; warnings and errors end the guarded call.
bool EndsTheCall(DWORD code) { return (code & 0x80000000u) != 0; }

extern "C" EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* frame,
                                                      CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  if (!EndsTheCall(record->ExceptionCode)) return ExceptionContinueSearch;
  GuardFrame* guard = static_cast<GuardFrame*>(frame);
  guard->code = record->ExceptionCode;
  // Lets the frames inside the call run their termination handlers and
  // leaves the guard's frame at the head of the chain, then returns here.
  RtlUnwind(frame, nullptr, record, nullptr);
  __builtin_longjmp(guard->jump, 1);
}

// The thread's information block, which holds the head of its handler
// chain, addressed through FS.
NT_TIB* ThreadInformation() {
  NT_TIB* tib;
  asm volatile("movl %%fs:0x18, %0" : "=r"(tib));
  return tib;
}

}  // namespace

__attribute__((noinline)) bool RunGuarded(void (*call)(void*), void* context, DWORD* exceptionCode) {
  GuardFrame frame;
  std::memset(&frame, 0, sizeof frame);
  frame.record.Next = ThreadInformation()->ExceptionList;
  frame.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(GuardHandler);
  if (__builtin_setjmp(frame.jump) == 0) {
    ThreadInformation()->ExceptionList = &frame.record;
    call(context);
    ThreadInformation()->ExceptionList = frame.record.Next;
    return true;
  }
  // Back from the handler: the unwind stopped at our frame; take it off.
  ThreadInformation()->ExceptionList = frame.record.Next;
  if (exceptionCode) *exceptionCode = frame.code;
  return false;
}

bool CopyGuarded(void* to, const void* from, size_t length) {
  auto copy = [&] { std::memcpy(to, from, length); };
  return RunGuarded(copy, nullptr);
}
