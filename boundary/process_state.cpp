#include "boundary/process_state.h"

#include "launch/launch_state.h"
#include "platform/library_state.h"
#include "share/share_state.h"

namespace quillon::state {

// The order must stay as it is: the launch's objects first, then the folder factory that
// the launch and the share both use, then the share's, its latest share before its window
// bindings and those before the manager factory.
void TearDown() noexcept {
  Launch.TearDown();
  Library.TearDown();
  Share.TearDown();
}

}  // namespace quillon::state
