#include "field_check/arrival.h"

#include <atomic>

#include "field_check/apartment_name.h"
#include "field_check/result_text.h"

namespace quillon::field_check {

namespace {

std::atomic<DWORD> uiThread{0};
// Read and written by the UI thread only: a handler on another thread never looks.
int dispatchDepth = 0;
int attachDepth = 0;

}  // namespace

void NoteUiThread() { uiThread.store(GetCurrentThreadId()); }

DWORD UiThread() { return uiThread.load(); }

// Each span counts on the UI thread only, whichever thread makes it.
Dispatching::Dispatching() : counted_(GetCurrentThreadId() == UiThread()) { dispatchDepth += counted_; }
Dispatching::~Dispatching() { dispatchDepth -= counted_; }
Attaching::Attaching() : counted_(GetCurrentThreadId() == UiThread()) { attachDepth += counted_; }
Attaching::~Attaching() { attachDepth -= counted_; }

Arrival NoteArrival() {
  Arrival arrival;
  arrival.thread = GetCurrentThreadId();
  arrival.apartment = ApartmentOfThisThread();
  if (arrival.thread != UiThread()) {
    arrival.place = Place::OtherThread;
  } else if (attachDepth > 0) {
    // Inside put_Completed, even when that was called from a handler of the loop.
    arrival.place = Place::UiThreadInline;
  } else if (dispatchDepth > 0) {
    arrival.place = Place::UiThreadMessageLoop;
  } else {
    arrival.place = Place::UiThreadElsewhere;
  }
  return arrival;
}

std::wstring ArrivalText(const Arrival& arrival) {
  std::wstring text;
  switch (arrival.place) {
    case Place::UiThreadMessageLoop:
      text = L"ui-thread-message-loop (the attaching UI thread, from its message loop";
      break;
    case Place::UiThreadInline:
      text = L"ui-thread-inline (the UI thread, inside put_Completed: the operation had already completed";
      break;
    case Place::UiThreadElsewhere:
      text = L"ui-thread-elsewhere (the UI thread, outside its message loop";
      break;
    case Place::OtherThread:
      text = L"other-thread (not the UI thread " + DecimalText(UiThread());
      break;
  }
  return text + L"; thread " + DecimalText(arrival.thread) + L", apartment " + arrival.apartment + L")";
}

}  // namespace quillon::field_check
