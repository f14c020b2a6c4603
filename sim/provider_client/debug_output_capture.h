// Captures what the process writes to the debugger output, from any thread, while it
// lives: OutputDebugString raises a debug-print exception, which a vectored exception
// handler sees first and dismisses. Under Wine this is how a host sees the library's
// debug output; a test framework that writes there (GoogleTest does, for each failed
// assertion) is seen too.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quillon::sim::provider {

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

}  // namespace quillon::sim::provider
