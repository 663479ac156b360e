#pragma once
// For hot loops of independent float lanes (the same operations on 16 values side by side):
//
//   HORDELINE_WIDE_LANES void judge(...);   // built twice; the processor picks at load time
//
// On x86-64 Linux the function is also built for AVX-512 and for AVX2, and the widest copy the
// processor can run is used. The results are bit for bit those of the plain build: the same IEEE operations in
// the same order, and fused multiply-adds are off for the whole project. Elsewhere (the
// browser) it is an ordinary function.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__EMSCRIPTEN__)
#define HORDELINE_WIDE_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define HORDELINE_WIDE_LANES
#endif
