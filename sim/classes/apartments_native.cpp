// Natively a thread is in the apartment a control call put it in, the multithreaded one
// until then; each single-threaded apartment has a queue that its thread pumps.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/workers.h"

namespace quillon::sim::classes {

namespace {

struct ApartmentQueues {
  std::mutex lock;
  std::map<std::uintptr_t, std::deque<std::function<void()>>> queues;  // the live ones
  std::uintptr_t next = 0;
};

// Never destroyed: a thread that ends after the statics are gone still leaves its apartment.
ApartmentQueues& Queues() {
  static ApartmentQueues* queues = new ApartmentQueues;
  return *queues;
}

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
  ApartmentQueues& queues = Queues();
  std::unique_lock guard(queues.lock);
  const auto found = queues.queues.find(apartment);
  if (found == queues.queues.end()) {
    guard.unlock();
    call = nullptr;  // released outside the lock
    return false;
  }
  try {
    found->second.push_back(std::move(call));
    guard.unlock();
    Nudge();
    return true;
  } catch (...) {
    guard.unlock();
    call = nullptr;
    return false;
  }
}

std::size_t RunApartmentQueueOf(std::uintptr_t apartment, std::size_t most) {
  std::size_t run = 0;
  while (run < most) {
    std::function<void()> call;
    {
      ApartmentQueues& queues = Queues();
      std::lock_guard guard(queues.lock);
      const auto found = queues.queues.find(apartment);
      if (found == queues.queues.end() || found->second.empty()) return run;
      call = std::move(found->second.front());
      found->second.pop_front();
    }
    call();
    ++run;
  }
  return run;
}

void DropApartmentQueues() {
  std::map<std::uintptr_t, std::deque<std::function<void()>>> dropped;
  {
    ApartmentQueues& queues = Queues();
    std::lock_guard guard(queues.lock);
    for (auto& [apartment, queue] : queues.queues) dropped[apartment].swap(queue);
  }
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

void EnterApartment(Apartment apartment) {
  LeaveApartment();
  if (apartment != Apartment::SingleThreaded) return;
  classes::ApartmentQueues& queues = classes::Queues();
  std::lock_guard guard(queues.lock);
  const std::uintptr_t made = ++queues.next;
  queues.queues[made];
  classes::current.single = made;
}

void LeaveApartment() {
  const std::uintptr_t left = std::exchange(classes::current.single, 0);
  if (left == 0) return;
  std::deque<std::function<void()>> dropped;
  classes::ApartmentQueues& queues = classes::Queues();
  std::lock_guard guard(queues.lock);
  const auto found = queues.queues.find(left);
  if (found == queues.queues.end()) return;
  dropped.swap(found->second);
  queues.queues.erase(found);
}

}  // namespace quillon::sim
