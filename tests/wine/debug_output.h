// Captures what the process writes to the debugger output, from any thread, while it
// lives: OutputDebugString raises a debug-print exception, which a vectored exception
// handler sees first and dismisses. GoogleTest writes each failed assertion there too, so
// a test that has already failed sees those texts as well.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wine_tier {

class DebugOutputCapture {
 public:
  DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;
  ~DebugOutputCapture();

  bool Installed() const { return handler_ != nullptr; }
  // Each text written so far, in order.
  std::vector<std::wstring> Texts() const;

 private:
  void* handler_;
};

}  // namespace wine_tier
