// Functions whose hot loops gain from AVX2 are compiled twice on x86-64 and
// the variant is picked when the program loads; other targets (WebAssembly)
// compile them once, and so do Windows builds (the pick needs the ELF loader's
// ifunc) and ThreadSanitizer builds: the loader runs the choice before that
// sanitizer's runtime is ready, and its checks crash there.
#pragma once

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__) && !defined(_WIN32) && !defined(__SANITIZE_THREAD__)
#define ZEMB_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZEMB_AVX2_CLONES
#endif
