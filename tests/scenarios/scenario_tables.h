// The share scenario table, the launch chain table and the preparation's exits as plain
// data, so that both builds run the same rows: what each row arranges on the platform
// (faults and completion plans by call name, in the control surface's vocabulary) and the
// normal outcome it expects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/platform_control.h"

namespace quillon::scenarios {

using When = control::Completion;

struct Fault {
  const char* call;
  unsigned occurrence;
  bool throughOperation = false;  // the call succeeds and its operation fails
};

struct Plan {
  const char* call;
  When when;
  std::int32_t failure = 0;
  bool cancel = false;
  bool launchResult = true;
};

// --- Shares ------------------------------------------------------------------------------------
// The files beneath the root (a trailing '/' makes a folder); the lists name them under C:.
extern const std::vector<std::string> ShareTree;
// What a share row's faults fail with (E_ACCESSDENIED).
inline constexpr std::int32_t ShareFailure = static_cast<std::int32_t>(0x80070005u);

struct ShareScenario {
  const char* label;
  std::u16string list;
  std::vector<Fault> faults;
  unsigned folderLookups;
  unsigned itemLookups;
  std::vector<std::u16string> shown;  // empty: no sheet
};
extern const std::vector<ShareScenario> ShareScenarios;

// The completions every share row runs with.
inline constexpr When ShareCompletions[] = {When::Worker, When::AfterAttach, When::BeforeAttach, When::Inline};
const char* WhenName(When when);

// --- Launches ----------------------------------------------------------------------------------
// The file launched, beneath the root, and its folder's files.
extern const std::vector<std::string> LaunchTree;
extern const std::u16string LaunchedFile;  // under C:
extern const std::vector<std::u16string> AllNeighbours;

// The neighbour filters of a launch of LaunchedFile: the filter the host gives (null: none),
// the search filter that reaches the query options ("(none)": none), and the neighbours of
// the launched file that it leaves.
struct FilterRow {
  const char* name;
  const char16_t* filter;
  const char16_t* searchFilter;
  std::vector<std::u16string> neighbours;
};
extern const std::vector<FilterRow> FilterRows;
// What a launch row's faults fail with (E_FAIL).
inline constexpr std::int32_t LaunchFailure = static_cast<std::int32_t>(0x80004005u);

struct ChainRow {
  const char* name;
  std::vector<Fault> faults = {};
  std::vector<Plan> plans = {};         // each for the first call of its name
  std::optional<When> everything = {};  // the default completion of the row, when it has one
  bool launched = false;                // a launch was started
  bool withOptions = false;
  std::vector<std::u16string> neighbours = {};
  bool posted = false;
  // Every handler of the chain runs inside the call that attaches it.
  bool onHostThread = false;
};
extern const std::vector<ChainRow> ChainRows;

// The preparation's early exits: each step the launch takes before its first handler runs,
// failed. The call returns 0, starts nothing and reports nothing back, and the library can
// be unloaded unless the step failed after it pinned itself.
struct ExitRow {
  const char* name;
  const char16_t* path;  // under C:, or null
  // What fails, once: a platform call by name, or the factory of a class, or an instance
  // of a class that could not be activated; none of them for a row without a fault.
  const char* call = nullptr;
  const char* factoryOf = nullptr;
  const char* instanceOf = nullptr;
  bool fileNotFound = false;
  bool pins = false;
  // The library's launch slots this call refreshes (in the preparation's order) and the one
  // it leaves empty (-1: none), as the native build can see them.
  int refreshed = 0;
  int emptied = -1;
};
extern const std::vector<ExitRow> ExitRows;

}  // namespace quillon::scenarios
