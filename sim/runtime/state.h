// Resets of the native runtime's parts, called by sim::Reset.
#pragma once

namespace quillon::sim {

void ResetActivation();  // the originated errors too
void ResetCom();
void ResetSystem();
void ResetMounts();

}  // namespace quillon::sim
