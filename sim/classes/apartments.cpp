/*
 * Decides where a handler's call must run and takes it there. The home is fixed at attach from the
 * delivery mode, the thread's apartment and the handler's agility; running a call later does not
 * look at the mode again. So a changed delivery affects only handlers attached afterwards.
 */
#include "sim/classes/apartments.h"

#include <atomic>
#include <utility>

#include "sim/classes/classes_control.h"
#include "sim/classes/workers.h"

namespace quillon::sim::classes {

namespace {

std::atomic<Delivery>& CurrentDelivery() {
  static std::atomic<Delivery> delivery{Delivery::RegisteringApartment};
  return delivery;
}

// The query's reference is released at once; only the answer matters.
bool Agile(abi::IUnknown* handler) noexcept {
  void* agile = nullptr;
  if (abi::Failed(handler->QueryInterface(abi::IidOf<abi::IAgileObject>, &agile)) || agile == nullptr) return false;
  static_cast<abi::IUnknown*>(agile)->Release();
  return true;
}

}  // namespace

HandlerHome HomeOf(abi::IUnknown* handler) noexcept {
  if (CurrentDelivery().load() == Delivery::CompletingThread || handler == nullptr) return {};
  std::uintptr_t apartment = 0;
  if (!InSingleThreadedApartment(&apartment)) return {HandlerHome::Where::Multithreaded, 0};
  if (Agile(handler)) return {};
  // Done on the apartment's own thread, since under Wine the window that receives posts belongs to
  // its creator.
  PrepareApartmentQueue(apartment);
  return {HandlerHome::Where::SingleThreaded, apartment};
}

bool RunInHome(const HandlerHome& home, std::function<void()> call) noexcept {
  std::uintptr_t here = 0;
  const bool inSingle = InSingleThreadedApartment(&here);
  switch (home.where) {
    case HandlerHome::Where::AnyThread:
      break;
    case HandlerHome::Where::Multithreaded:
      if (!inSingle) break;
      // Workers are in the multithreaded apartment; without one the call is made here.
      try {
        // Passed without moving, so call can still run below when no worker takes it.
        if (RunOnWorker(call)) return true;
      } catch (...) {
      }
      break;
    case HandlerHome::Where::SingleThreaded:
      // Already on that thread, the call runs now, ahead of any still queued.
      if (inSingle && here == home.apartment) break;
      return PostToApartment(home.apartment, std::move(call));
  }
  call();
  return true;
}

std::size_t RunApartmentQueue(std::size_t most) {
  std::uintptr_t apartment = 0;
  if (!InSingleThreadedApartment(&apartment)) return 0;
  return RunApartmentQueueOf(apartment, most);
}

void ResetApartments() {
  CurrentDelivery().store(Delivery::RegisteringApartment);
  DropApartmentQueues();
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

void SetDelivery(Delivery delivery) { classes::CurrentDelivery().store(delivery); }

}  // namespace quillon::sim
