// One ordered log of notable events, for asserting orders across the simulation. The same
// in both builds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon::sim {

// Logs what followed by detail, as one event. Never throws, so that an interface slot
// may note; an event that cannot be stored for want of memory is left out.
void Note(std::string_view what, std::string_view detail = {}) noexcept;
std::vector<std::string> Journal();

}  // namespace quillon::sim
