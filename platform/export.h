// Marks the library's exported functions. The PE build exports through its module
// definition file; the native build through symbol visibility.
#pragma once

#if defined(_WIN32)
#define QUILLON_EXPORT
#else
#define QUILLON_EXPORT __attribute__((visibility("default")))
#endif
