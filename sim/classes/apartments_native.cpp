// Natively a thread is in the apartment a control call put it in, the multithreaded one
// until then; each single-threaded apartment has a queue that its thread pumps.
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/workers.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

using Queue = std::deque<std::function<void()>>;

struct ApartmentQueues {
  std::map<std::uintptr_t, Queue> queues;  // the live ones
  std::uintptr_t next = 0;
};

// A thread that ends after the statics are gone still leaves its apartment: the table is
// never destroyed.
StateTable<ApartmentQueues>& Queues() { return TableOf<ApartmentQueues>(); }

// The calling thread's single-threaded apartment, left when the thread ends.
struct ThreadApartment {
  std::uintptr_t single = 0;
  ~ThreadApartment() { LeaveApartment(); }
};
thread_local ThreadApartment current;

}  // namespace

bool InSingleThreadedApartment(std::uintptr_t* apartment) noexcept {
  *apartment = current.single;
  return current.single != 0;
}

void PrepareApartmentQueue(std::uintptr_t) noexcept {}

bool PostToApartment(std::uintptr_t apartment, std::function<void()> call) noexcept {
  bool posted = false;
  try {
    posted = Queues().With([&](ApartmentQueues& queues) {
      const auto found = queues.queues.find(apartment);
      if (found == queues.queues.end()) return false;
      found->second.push_back(std::move(call));
      return true;
    });
  } catch (...) {
  }
  if (posted) Nudge();
  return posted;  // a call not posted is released here, outside the lock
}

std::size_t RunApartmentQueueOf(std::uintptr_t apartment, std::size_t most) {
  std::size_t run = 0;
  while (run < most) {
    std::function<void()> call = Queues().With([&](ApartmentQueues& queues) -> std::function<void()> {
      const auto found = queues.queues.find(apartment);
      if (found == queues.queues.end() || found->second.empty()) return {};
      std::function<void()> first = std::move(found->second.front());
      found->second.pop_front();
      return first;
    });
    if (!call) return run;
    call();
    ++run;
  }
  return run;
}

// The apartments stay; what waits in their queues is dropped outside the lock.
void DropApartmentQueues() {
  const std::vector<Queue> dropped = Queues().With([](ApartmentQueues& queues) {
    std::vector<Queue> taken;
    for (auto& [apartment, queue] : queues.queues) taken.push_back(std::exchange(queue, {}));
    return taken;
  });
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

void EnterApartment(Apartment apartment) {
  LeaveApartment();
  if (apartment != Apartment::SingleThreaded) return;
  classes::current.single = classes::Queues().With([](classes::ApartmentQueues& queues) {
    const std::uintptr_t made = ++queues.next;
    queues.queues[made];
    return made;
  });
}

void LeaveApartment() {
  const std::uintptr_t left = std::exchange(classes::current.single, 0);
  if (left == 0) return;
  // What waited for the apartment is dropped outside the lock.
  const classes::Queue dropped = classes::Queues().With([&](classes::ApartmentQueues& queues) {
    classes::Queue taken;
    const auto found = queues.queues.find(left);
    if (found == queues.queues.end()) return taken;
    taken.swap(found->second);
    queues.queues.erase(found);
    return taken;
  });
}

}  // namespace quillon::sim

// COM's answer natively: a thread is in the multithreaded apartment unless the test put it
// in a single-threaded one of its own.
extern "C" HRESULT QUILLON_STDCALL CoGetApartmentType(INT32* type, INT32* qualifier) {
  if (type == nullptr || qualifier == nullptr) return E_INVALIDARG;
  std::uintptr_t apartment = 0;
  *type = quillon::sim::classes::InSingleThreadedApartment(&apartment) ? 0 : 1;  // APTTYPE_STA, APTTYPE_MTA
  *qualifier = 0;
  return S_OK;
}
