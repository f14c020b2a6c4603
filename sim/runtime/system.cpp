// Window messages into per-window queues, debugger output captured, file attributes over
// the mount table, and RaiseException ending the process with its code, as on Windows.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/runtime_api.h"
#include "platform/text.h"
#include "sim/core/faults.h"
#include "sim/core/state_table.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

namespace {

struct SystemRecord {
  std::vector<PostedMessage> messages;
  std::vector<std::u16string> debugOutput;
};

std::atomic<std::uint64_t> clockAhead{0};
// The clock's milliseconds where it stands still, or 0 while it runs.
std::atomic<std::uint64_t> clockStoppedAt{0};

std::uint64_t MillisecondsSinceStart() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

StateTable<SystemRecord>& Record() { return TableOf<SystemRecord>(); }

}  // namespace

std::vector<PostedMessage> PostedMessages() {
  return Record().With([](const SystemRecord& record) { return record.messages; });
}

std::vector<std::u16string> DebugOutput() {
  return Record().With([](const SystemRecord& record) { return record.debugOutput; });
}

void ResetSystem() {
  Record().Reset();
  clockAhead.store(0);
  clockStoppedAt.store(0);
}

void AdvanceClock(std::uint64_t milliseconds) { clockAhead.fetch_add(milliseconds); }

void StopClock() {
  std::uint64_t running = 0;
  clockStoppedAt.compare_exchange_strong(running, MillisecondsSinceStart());
}

}  // namespace quillon::sim

extern "C" {

BOOL QUILLON_STDCALL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (quillon::sim::TakeFault("PostMessageW")) return FALSE;
  try {
    quillon::sim::Record().With([&](quillon::sim::SystemRecord& record) {
      record.messages.push_back({window, message, wParam, lParam});
    });
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

void QUILLON_STDCALL OutputDebugStringW(LPCWSTR text) {
  try {
    quillon::sim::Record().With(
        [&](quillon::sim::SystemRecord& record) { record.debugOutput.emplace_back(text == nullptr ? u"" : text); });
  } catch (...) {
    // Lost, as output is when no debugger listens.
  }
}

DWORD QUILLON_STDCALL GetFileAttributesW(LPCWSTR path) {
  if (quillon::sim::TakeFault("GetFileAttributesW") || path == nullptr) return INVALID_FILE_ATTRIBUTES;
  // The wide file functions take at most 32,767 units; a longer path is refused unread.
  constexpr std::size_t MostPathUnits = 32767;
  for (std::size_t length = 0; path[length] != 0; ++length) {
    if (length == MostPathUnits) return INVALID_FILE_ATTRIBUTES;
  }
  try {
    // The Win32 file functions take either slash as a separator.
    std::u16string windowsPath(path);
    for (char16_t& unit : windowsPath) {
      if (unit == u'/') unit = u'\\';
    }
    const std::optional<std::string> hostPath = quillon::sim::HostPath(windowsPath);
    struct stat status {};
    if (!hostPath || stat(hostPath->c_str(), &status) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  } catch (...) {
    return INVALID_FILE_ATTRIBUTES;
  }
}

ULONGLONG QUILLON_STDCALL GetTickCount64() {
  const std::uint64_t stoppedAt = quillon::sim::clockStoppedAt.load();
  return (stoppedAt != 0 ? stoppedAt : quillon::sim::MillisecondsSinceStart()) + quillon::sim::clockAhead.load();
}

void QUILLON_STDCALL RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR*) {
  std::fprintf(stderr, "RaiseException code=0x%08X flags=%u arguments=%u\n", static_cast<unsigned>(code),
               static_cast<unsigned>(flags), static_cast<unsigned>(argumentCount));
  std::fflush(stderr);
  // An unhandled exception ends a Windows process with the exception code.
  const int status = static_cast<int>(code & 0xFF);
  std::_Exit(status == 0 ? 255 : status);
}

}  // extern "C"
