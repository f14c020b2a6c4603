/*
 * Builds the surroundings of each launch test and checks that nothing outlives it. SetUp creates
 * the tree, then loads the library, whose access function yields the probe through which its
 * holders are read. A test launches, completes held operations and reads back filters and
 * messages. TearDown unloads the module before it compares strings and objects.
 */
#include "tests/launch/launch_fixture.h"

#include "platform/runtime_api.h"
#include "tests/scenarios/scenario_tables.h"

namespace quillon::launchtest {

HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

void LaunchTest::SetUp() {
  control::Reset();
  for (const std::string& name : scenarios::LaunchTree) Create(name);
  // Taken before the module loads, so a string that loading or launching leaves behind shows as a
  // difference in TearDown.
  liveStrings_ = control::LiveStrings();

  module_ = std::make_unique<test_support::LibraryModule>(QUILLON_LAUNCH_PROBE_PATH);
  ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  auto access = reinterpret_cast<launch_probe::AccessFunction>(module_->Find(launch_probe::AccessName));
  ASSERT_NE(access, nullptr);
  probe_ = access();
}

void LaunchTest::TearDown() {
  control::CompleteAllHeld();
  control::WaitUntilIdle();
  if (module_ != nullptr) {
    // Once the platform is idle nothing can call into the module: it goes for real.
    EXPECT_TRUE(module_->UnloadPinned());
    module_.reset();
  }
  control::WaitUntilIdle();
  EXPECT_EQ(control::LiveStrings(), liveStrings_) << "strings left behind";
  control::ResetRuntime();  // releases the factories in the activation table
  EXPECT_EQ(control::LiveObjects(), 0u) << "still alive: " << control::LiveObjectsListing();
}

void LaunchTest::Create(const std::string& relative) { tree_.Create(relative); }

std::size_t LaunchTest::CompleteHeldInOrder() {
  std::size_t completed = 0;
  for (;;) {
    control::WaitUntilIdle();
    // Read afresh each round, because handling one completion can start another operation: a
    // chain's launch follows its lookups.
    const std::vector<control::HeldOperation> held = control::HeldOperations();
    if (held.empty()) return completed;
    EXPECT_TRUE(control::CompleteHeld(held.front().id));
    ++completed;
  }
}

std::u16string LaunchTest::QueryFilter() const {
  const platform::InterfaceHolder<abi::IQueryOptions> options = probe_->launch->neighbourQueryOptions.Get();
  if (!options) return u"(no query options)";
  abi::HSTRING filter = nullptr;
  EXPECT_EQ(options->get_ApplicationSearchFilter(&filter), S_OK);
  // A null HSTRING is the empty string, so an empty filter reads as (none), distinct from having
  // no query options.
  std::u16string text = filter == nullptr ? u"(none)" : control::RuntimeStringText(filter);
  WindowsDeleteString(filter);
  return text;
}

std::vector<UINT> LaunchTest::Messages() const {
  std::vector<UINT> messages;
  for (const control::PostedMessage& posted : control::PostedMessages()) {
    EXPECT_EQ(posted.wParam, 0u);
    EXPECT_EQ(posted.lParam, 0);
    messages.push_back(posted.message);
  }
  return messages;
}

namespace {

template <class Interface>
abi::IUnknown* Held(const platform::ProcessWideHolder<Interface>& holder) {
  platform::InterfaceHolder<Interface> held = holder.Get();
  // Detach passes the reference to the caller; the HeldObjects destructor releases it.
  return held.Detach();
}

}  // namespace

// The order fixes the indexes: 0 to 2 are statics, 3 to 5 the objects that a second launch
// replaces.
HeldObjects::HeldObjects(const launch_probe::Access& probe)
    : held_{Held(probe.library->folderStatics),        Held(probe.launch->fileStatics),
            Held(probe.launch->launcherStatics),       Held(probe.launch->launchOptions),
            Held(probe.launch->neighbourQueryOptions), Held(probe.launch->pendingFileOperation)} {}

HeldObjects::~HeldObjects() {
  for (abi::IUnknown* held : held_) {
    if (held != nullptr) held->Release();
  }
}

}  // namespace quillon::launchtest
