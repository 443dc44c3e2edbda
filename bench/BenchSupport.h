// What every benchmark program shares.
#pragma once

#include <cstdio>

// Numbers from a sanitized build say little; a run says so first.
inline void NoteIfSanitized() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_SANITIZED 1
#endif
#ifdef BENCH_SANITIZED
  std::printf("note: built with sanitizers; configure a separate tree with -DVENTORA_SANITIZE=OFF for real numbers\n");
#endif
}
