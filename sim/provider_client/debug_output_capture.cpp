/*
 * Records debugger output through a process-wide exception handler. The constructor registers
 * OnException, which turns each debug-print exception into a wide string and appends it to one
 * locked table; Texts copies that table out. The table belongs to the process, not to the object,
 * so a second capture empties what the first has gathered.
 */
#include "sim/provider_client/debug_output_capture.h"

#include "sim/core/state_table.h"

namespace quillon::sim::provider {

namespace {

constexpr DWORD DebugPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C: length, ANSI text
constexpr DWORD DebugPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C: length, UTF-16 text

struct CapturedTexts {
  std::vector<std::wstring> texts;
};

StateTable<CapturedTexts>& Captured() { return TableOf<CapturedTexts>(); }

std::wstring FromAnsi(const char* text, int length) {
  // The length is explicit, so size has no terminator in it; length 0 yields size 0 and an empty
  // string.
  const int size = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), size);
  return wide;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode != DebugPrint && record.ExceptionCode != DebugPrintWide) return EXCEPTION_CONTINUE_SEARCH;
  // Without both length and pointer there is nothing to record, yet the exception is still
  // dismissed.
  if (record.NumberParameters < 2) return EXCEPTION_CONTINUE_EXECUTION;
  // The length counts the terminator.
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  // Length 6 gives the 5 units of "hello"; 0 stays 0 instead of wrapping round.
  const auto units = length == 0 ? 0 : length - 1;
  std::wstring text =
      record.ExceptionCode == DebugPrintWide
          ? std::wstring(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]), units)
          : FromAnsi(reinterpret_cast<const char*>(record.ExceptionInformation[1]), static_cast<int>(units));
  Captured().With([&](CapturedTexts& captured) { captured.texts.push_back(std::move(text)); });
  // Dismissed: OutputDebugStringW then returns without raising the ANSI form as well.
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

// The handler is registered before the reset, so a text that arrives between the two is dropped.
DebugOutputCapture::DebugOutputCapture() : handler_(AddVectoredExceptionHandler(1, OnException)) { Captured().Reset(); }

DebugOutputCapture::~DebugOutputCapture() {
  if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
}

std::vector<std::wstring> DebugOutputCapture::Texts() const {
  return Captured().With([](const CapturedTexts& captured) { return captured.texts; });
}

}  // namespace quillon::sim::provider
