// Where the platform calls a handler back. A handler that does not answer IAgileObject
// belongs to the apartment it was attached from: attached from a single-threaded apartment,
// it is called on that apartment's thread, from its queue, when the thread pumps; attached
// from the multithreaded apartment, on a thread of that apartment. In the completing-thread
// form every handler is called on whichever thread completes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/abi/base.h"

namespace quillon::sim::classes {

// The apartment a handler was attached from, as far as its calls are concerned.
struct HandlerHome {
  enum class Where { AnyThread, Multithreaded, SingleThreaded };
  Where where = Where::AnyThread;
  std::uintptr_t apartment = 0;  // the single-threaded apartment, when it is one
};

// The home of handler, attached now from the calling thread.
HandlerHome HomeOf(abi::IUnknown* handler) noexcept;

// Runs call in home: at once when the calling thread is in it, otherwise on a worker or
// from the apartment's queue. The call owns what it needs: destroying it without running
// it releases everything, which is what happens when its apartment is gone (false then).
bool RunInHome(const HandlerHome& home, std::function<void()> call) noexcept;

// Runs what waits in the queue of the calling thread's apartment, at most most calls (a
// thread that pumps its messages takes one call per message); the number run.
std::size_t RunApartmentQueue(std::size_t most = SIZE_MAX);

// Drops every call still queued and puts the delivery back to the registering form.
void ResetApartments();

// --- The seam of each build (apartments_native.cpp, apartments_win32.cpp) ------------------
// Whether the calling thread is in a single-threaded apartment, and which.
bool InSingleThreadedApartment(std::uintptr_t* apartment) noexcept;
// Readies the calling thread's apartment to receive calls from other threads.
void PrepareApartmentQueue(std::uintptr_t apartment) noexcept;
// Queues call for the apartment's thread; false (call destroyed) when the apartment is gone.
bool PostToApartment(std::uintptr_t apartment, std::function<void()> call) noexcept;
std::size_t RunApartmentQueueOf(std::uintptr_t apartment, std::size_t most);
void DropApartmentQueues();

}  // namespace quillon::sim::classes
