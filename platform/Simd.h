// Simd.h: whether the engine's hand-written SSE paths are built, decided in this one place.
//
// Each SSE path does the float operations of its plain twin in the same order, so both give the
// same bits (the build pins -ffp-contract=off, so no compiler fuses them differently). The plain
// twins are what a target without SSE2 runs (the browser build), and what COURIER_SIMD=OFF builds
// on x86-64 so that they are tested there too. Code tests `#if COURIER_SSE2`, never `__SSE2__`.
#pragma once

#if defined(__SSE2__) && !defined(COURIER_NO_SIMD)
#define COURIER_SSE2 1
#include <emmintrin.h>
#else
#define COURIER_SSE2 0
#endif
