// The preparation's early exits after the library pinned itself (exit_outcome.h): under Wine
// each in a process of its own, since the pin outlasts the test.
#include "tests/launch/exit_outcome.h"

namespace quillon::launchtest {
namespace {

class PinnedPreparationExitOutcome : public ExitOutcome, public testing::WithParamInterface<scenarios::ExitRow> {};

TEST_P(PinnedPreparationExitOutcome, ReturnsZeroAndNothingReportsBack) { ExpectTheExit(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Exits, PinnedPreparationExitOutcome, testing::ValuesIn(ExitRowsAfterThePin(true)),
                         ExitRowName);

}  // namespace
}  // namespace quillon::launchtest
