// A value that unloading the library leaves alone: constructed at load without work, and
// never destroyed, so no destructor of it runs at unload or at process exit.
#pragma once

namespace quillon::platform {

template <class Value>
class LeftAtUnload {
 public:
  constexpr LeftAtUnload() noexcept : storage_() {}
  LeftAtUnload(const LeftAtUnload&) = delete;
  LeftAtUnload& operator=(const LeftAtUnload&) = delete;
  ~LeftAtUnload() {}

  Value& operator*() noexcept { return storage_.value; }
  Value* operator->() noexcept { return &storage_.value; }

 private:
  // A union's member is destroyed only when its destructor says so; this one says nothing.
  union Storage {
    constexpr Storage() noexcept : value() {}
    ~Storage() {}
    Value value;
  } storage_;
};

}  // namespace quillon::platform
