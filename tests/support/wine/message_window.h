// A message-only window that stands for the host's window: it needs no display, and the
// messages posted to it are taken off the queue of the thread that made it.
#pragma once

#include <windows.h>

#include <vector>

namespace quillon::wine_tier {

struct ReceivedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageWindow {
 public:
  MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  ~MessageWindow();

  HWND Handle() const { return window_; }
  // Pumps the thread's messages as its message loop does: takes every message posted to
  // the window so far off the queue and dispatches the others (among them the platform's
  // calls for the thread's apartment).
  std::vector<ReceivedMessage> Pump();
  // Pumps until at least count messages have arrived or milliseconds have passed.
  std::vector<ReceivedMessage> WaitFor(std::size_t count, DWORD milliseconds);

 private:
  HWND window_ = nullptr;
};

}  // namespace quillon::wine_tier
