// The preparation's early exits before the library pins itself (exit_outcome.h): under Wine
// all in one process, since the library unloads after each of them.
#include "tests/launch/exit_outcome.h"

namespace quillon::launchtest {
namespace {

class PreparationExitOutcome : public ExitOutcome, public testing::WithParamInterface<scenarios::ExitRow> {};

TEST_P(PreparationExitOutcome, ReturnsZeroAndNothingReportsBack) { ExpectTheExit(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Exits, PreparationExitOutcome, testing::ValuesIn(ExitRowsAfterThePin(false)), ExitRowName);

}  // namespace
}  // namespace quillon::launchtest
