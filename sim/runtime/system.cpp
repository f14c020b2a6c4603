// Window messages into per-window queues, debugger output captured, file attributes over
// the mount table, and RaiseException ending the process with its code, as on Windows.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The clock of GetTickCount64: the steady clock, or the time it was stopped at, and how far
// a test moved it on.
std::atomic<std::uint64_t> clockAhead{0};
std::atomic<bool> clockStopped{false};
std::atomic<std::uint64_t> clockStoppedAt{0};

std::uint64_t SteadyMilliseconds() {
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
  clockStopped.store(false);
}

void StopClock() {
  clockStoppedAt.store(SteadyMilliseconds());
  clockStopped.store(true);
}

void AdvanceClock(std::uint64_t milliseconds) { clockAhead.fetch_add(milliseconds); }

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
    // Read as the system reads it, at any address: a copy of its bytes.
    std::u16string output(text == nullptr ? 0 : quillon::platform::TextLength(text).value_or(0), u'\0');
    if (!output.empty()) std::memcpy(output.data(), text, output.size() * sizeof(char16_t));
    quillon::sim::Record().With(
        [&](quillon::sim::SystemRecord& record) { record.debugOutput.push_back(std::move(output)); });
  } catch (...) {
    // Lost, as output is when no debugger listens.
  }
}

DWORD QUILLON_STDCALL GetFileAttributesW(LPCWSTR path) {
  if (quillon::sim::TakeFault("GetFileAttributesW") || path == nullptr) return INVALID_FILE_ATTRIBUTES;
  // The wide file functions take at most 32,767 units; a longer path is refused unread.
  constexpr std::size_t MostPathUnits = 32767;
  // Unit by unit, at any address, as the system reads a path.
  std::size_t length = 0;
  for (; quillon::platform::LoadUnit(path, length) != 0; ++length) {
    if (length == MostPathUnits) return INVALID_FILE_ATTRIBUTES;
  }
  try {
    // The Win32 file functions take either slash as a separator.
    std::u16string windowsPath(length, u'\0');
    std::memcpy(windowsPath.data(), path, length * sizeof(char16_t));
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
  const std::uint64_t base =
      quillon::sim::clockStopped.load() ? quillon::sim::clockStoppedAt.load() : quillon::sim::SteadyMilliseconds();
  return base + quillon::sim::clockAhead.load();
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
