// The simulation's process-wide state, one table per part: the part's data behind a lock
// of its own, and a reset that puts a fresh Data in its place, so that a reset is back to
// the state at start whatever Data holds.
#pragma once

#include <mutex>
#include <utility>

namespace quillon::sim {

template <class Data>
class StateTable {
 public:
  // Runs use(data) under the table's lock; what use returns.
  template <class Use>
  decltype(auto) With(Use&& use) {
    std::lock_guard guard(lock_);
    return std::forward<Use>(use)(data_);
  }

  // Puts a fresh Data in place and hands back what the table held, so that it is let go of
  // after the lock is released (releasing an object may call back into the simulation).
  // carry(old, fresh) runs first, under the lock, for what outlives a reset.
  Data Reset() {
    return Reset([](Data&, Data&) {});
  }
  template <class Carry>
  Data Reset(Carry&& carry) {
    Data fresh{};
    {
      std::lock_guard guard(lock_);
      std::forward<Carry>(carry)(data_, fresh);
      std::swap(data_, fresh);
    }
    return fresh;
  }

 private:
  std::mutex lock_;
  Data data_{};
};

// The one table of Data in the process, made on first use, so that a static initializer
// may use it too. Never destroyed: a thread that ends after the statics are gone still
// reaches it.
template <class Data>
StateTable<Data>& TableOf() {
  static StateTable<Data>* const table = new StateTable<Data>;
  return *table;
}

}  // namespace quillon::sim
