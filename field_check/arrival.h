// Where a call of the platform into the check arrived: on the UI thread, from its message
// loop; on the UI thread inside put_Completed, because the operation had already completed;
// on the UI thread elsewhere; or on another thread.
#pragma once

#include <windows.h>

#include <string>

namespace quillon::field_check {

enum class Place { UiThreadMessageLoop, UiThreadInline, UiThreadElsewhere, OtherThread };

struct Arrival {
  Place place = Place::OtherThread;
  DWORD thread = 0;
  std::wstring apartment;
};

// The calling thread is the UI thread, whose arrivals are told apart.
void NoteUiThread();
DWORD UiThread();

// On the UI thread, for as long as it lives: the thread dispatches a message of its loop.
class Dispatching {
 public:
  Dispatching();
  ~Dispatching();
  Dispatching(const Dispatching&) = delete;
  Dispatching& operator=(const Dispatching&) = delete;

 private:
  const int counted_;
};

// On the UI thread, for as long as it lives: the thread attaches a completion handler
// (made on another thread, it marks nothing).
class Attaching {
 public:
  Attaching();
  ~Attaching();
  Attaching(const Attaching&) = delete;
  Attaching& operator=(const Attaching&) = delete;

 private:
  const int counted_;
};

// Where the calling handler runs.
Arrival NoteArrival();

// The place in one word the report's reader can match ("ui-thread-message-loop",
// "ui-thread-inline", "ui-thread-elsewhere", "other-thread"), then the thread and its
// apartment.
std::wstring ArrivalText(const Arrival& arrival);

}  // namespace quillon::field_check
