/*
 * Runs a command line as a child process and returns its exit code, its captured output and, if it
 * overran its time, the stacks of its threads. The child writes to a temporary file that is read
 * only after the process has ended. On a timeout the order matters: the threads are described
 * while the process still exists, then it is terminated and waited for, and only then are the exit
 * code and output collected.
 */
#include "tests/wine/watched_child.h"

#include <dbghelp.h>
#include <tlhelp32.h>

#include <cstdio>

namespace quillon::wine_tier {

namespace {

constexpr int MostFrames = 24;

// Writes the address as an offset from its module's base, which stays comparable when the module
// loads elsewhere: 0x140001a2c in a module based at 0x140000000 gives +0x1a2c. An address in no
// known module is written raw.
void AppendFrame(HANDLE process, DWORD64 address, std::string& out) {
  char line[160];
  IMAGEHLP_MODULE64 module{};
  module.SizeOfStruct = sizeof module;
  if (SymGetModuleInfo64(process, address, &module)) {
    std::snprintf(line, sizeof line, "    %s+0x%llx\n", module.ModuleName,
                  static_cast<unsigned long long>(address - module.BaseOfImage));
  } else {
    std::snprintf(line, sizeof line, "    0x%llx\n", static_cast<unsigned long long>(address));
  }
  out += line;
}

// The stack of one suspended thread, as far as the frames can be followed.
void AppendStack(HANDLE process, HANDLE thread, std::string& out) {
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  if (!GetThreadContext(thread, &context)) {
    out += "    (no context)\n";
    return;
  }
  STACKFRAME64 frame{};
#if defined(_WIN64)
  const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
  frame.AddrPC.Offset = context.Rip;
  frame.AddrFrame.Offset = context.Rbp;
  frame.AddrStack.Offset = context.Rsp;
#else
  const DWORD machine = IMAGE_FILE_MACHINE_I386;
  frame.AddrPC.Offset = context.Eip;
  frame.AddrFrame.Offset = context.Ebp;
  frame.AddrStack.Offset = context.Esp;
#endif
  frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
  for (int depth = 0; depth < MostFrames; ++depth) {
    // StackWalk64 updates frame and context in place, so each turn carries on from the previous
    // one. A failed step or a zero program counter ends the walk, as does the limit of 24 frames.
    if (!StackWalk64(machine, process, thread, &frame, &context, nullptr, SymFunctionTableAccess64, SymGetModuleBase64,
                     nullptr) ||
        frame.AddrPC.Offset == 0) {
      break;
    }
    AppendFrame(process, frame.AddrPC.Offset, out);
  }
}

// What each thread of the child was doing: its stack, by module and offset.
std::string DescribeThreads(HANDLE process, DWORD processId) {
  std::string out;
  // TRUE loads the list of the child's modules, which the stack walk and the module lookup both
  // draw on.
  SymInitialize(process, nullptr, TRUE);
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The snapshot covers the threads of the whole system, whatever process id is passed, so the
    // others are filtered out here.
    if (entry.th32OwnerProcessID != processId) continue;
    char line[64];
    std::snprintf(line, sizeof line, "  thread %lu:\n", static_cast<unsigned long>(entry.th32ThreadID));
    out += line;
    const HANDLE thread =
        OpenThread(THREAD_GET_CONTEXT | THREAD_SUSPEND_RESUME | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    // A thread's context is only meaningful while it is suspended. It is resumed once its stack is
    // written.
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
      AppendStack(process, thread, out);
      ResumeThread(thread);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  SymCleanup(process);
  return out.empty() ? "  (no threads found)\n" : out;
}

// An inheritable temporary file that goes when its last handle closes.
HANDLE TemporaryOutput() {
  wchar_t folder[MAX_PATH] = {};
  wchar_t path[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"qch", 0, path) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string ReadAll(HANDLE file) {
  std::string text;
  // The child's inherited handle shares this file position, which its writes have moved forward.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace

ChildRun RunWatchedChild(const std::string& commandLine, DWORD timeout) {
  ChildRun run;
  const HANDLE output = TemporaryOutput();
  if (output == INVALID_HANDLE_VALUE) return run;
  // CreateProcessA takes a non-const buffer, hence the copy.
  std::string command = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION child{};
  run.started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child) != 0;
  if (!run.started) {
    CloseHandle(output);
    return run;
  }
  run.inTime = WaitForSingleObject(child.hProcess, timeout) == WAIT_OBJECT_0;
  if (!run.inTime) {
    run.hang = DescribeThreads(child.hProcess, child.dwProcessId);
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess returns before the process is gone; without this wait the exit code could
    // still read as STILL_ACTIVE.
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  GetExitCodeProcess(child.hProcess, &run.exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  run.output = ReadAll(output);
  CloseHandle(output);
  return run;
}

}  // namespace quillon::wine_tier
