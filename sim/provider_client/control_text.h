// Reading a text out of the provider's control API, from the host process.
#pragma once

#include <string>

namespace quillon::sim::provider {

// A text that copyOut writes (it answers the size it needs, terminator included), asked
// again while it grows between the calls.
std::string ReadControlText(unsigned (*copyOut)(char* buffer, unsigned size));

}  // namespace quillon::sim::provider
