// 12 bytes past a boundary, always: any place that is not a boundary makes a 16-byte aligned
// access planned in a frame miss, and this one puts an 8-byte value of the frame 4 bytes
// past its own boundary too; one place, the same in every run, makes a fault reproducible.
#include "sim/classes/platform_stack.h"

#if defined(__i386__)

namespace quillon::sim::classes {

namespace {

// Where the work's first argument lies at its call: what the stack pointer is there.
constexpr unsigned StackOffset = 12;
// Below a 16-byte boundary: a gap, then the one argument pushed.
constexpr unsigned Gap = (16 - (4 + StackOffset) % 16) % 16;

// An exception cannot leave through the frame whose stack was moved: it ends the process
// here, as one leaving a worker's work or a window procedure would.
void RunWork(void* work) noexcept { (*static_cast<const std::function<void()>*>(work))(); }

}  // namespace

void RunOnPlatformStack(const std::function<void()>& work) noexcept {
  void (*const run)(void*) noexcept = &RunWork;
  const void* const argument = &work;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl %[gap], %%esp\n\t"
      "pushl %[argument]\n\t"
      "call *%[run]\n\t"
      "movl %%esi, %%esp\n\t"
      :
      : [run] "b"(run), [argument] "D"(argument), [gap] "i"(Gap)
      : "eax", "ecx", "edx", "esi", "memory", "cc");
}

}  // namespace quillon::sim::classes

#endif
