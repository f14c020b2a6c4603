// Resets of the simulation's parts, called by sim::Reset.
#pragma once

namespace sim {

void ResetFaults();
void ResetJournal();

}  // namespace sim
