// The stack the platform's own threads call the library back on. The x86 calling convention
// promises a 4-byte aligned stack only, and the platform, built by an MSVC compiler, keeps no
// more, while the simulation's GCC code keeps 16 bytes: so in the 32-bit PE build what the
// simulation runs from its own threads (a worker's work, a call from an apartment's queue,
// what waits for a window's thread) runs with the stack 12 bytes past a 16-byte boundary,
// and a library object that takes more than 4 bytes for granted faults under Wine as it
// would under the platform. Elsewhere the work is just called.
#pragma once

#include <functional>

namespace quillon::sim::classes {

#if defined(_WIN32) && defined(__i386__)
void RunOnPlatformStack(const std::function<void()>& work) noexcept;
#else
inline void RunOnPlatformStack(const std::function<void()>& work) noexcept { work(); }
#endif

}  // namespace quillon::sim::classes
