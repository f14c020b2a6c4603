// A child process run under a watchdog that waits on the process itself, never on its
// output: a pipe can be held open by any process that inherited it (Wine's desktop, a
// grandchild), so reading it to the end can wait for ever. The child writes into a file; a
// child that outlives its time is described thread by thread, then ended.
#pragma once

#include <windows.h>

#include <string>

namespace quillon::wine_tier {

struct ChildRun {
  bool started = false;
  bool inTime = false;
  DWORD exitCode = 0;
  std::string output;  // standard output and error, as the child wrote them
  std::string hang;    // for a child that did not end: its threads' stacks
};

// Runs commandLine with its standard output and error captured, for at most timeout ms.
ChildRun RunWatchedChild(const std::string& commandLine, DWORD timeout);

}  // namespace quillon::wine_tier
