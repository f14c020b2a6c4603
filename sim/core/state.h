// Resets of the simulation's parts, called by sim::Reset.
#pragma once

namespace quillon::sim {

void ResetFaults();
void ResetJournal();

}  // namespace quillon::sim
