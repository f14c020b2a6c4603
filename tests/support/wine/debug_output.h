// What this process writes to the debugger, captured from its start as a test host's
// harness reads it: the provider client's capture, in the Wine tier's words.
#pragma once

#include "sim/provider_client/debug_output_capture.h"

namespace quillon::wine_tier {

using DebugOutputCapture = sim::provider::DebugOutputCapture;

}  // namespace quillon::wine_tier
