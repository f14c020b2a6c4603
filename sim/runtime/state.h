// Resets of the native runtime's parts, called by sim::Reset.
#pragma once

namespace quillon::sim {

void ResetActivation();
void ResetErrors();
void ResetCom();
void ResetSystem();
void ResetMounts();

}  // namespace quillon::sim
