// The delivery of a process that does not drive the provider through its control API (a
// program run in the kit's prefix as a person runs it): taken from the environment variable
// QUILLON_SIM_DELIVERY once, at the first factory request.
#pragma once

namespace quillon::sim::provider {

// "completing-thread" sets the delivery as SimSetDelivery(1) does, "handler-apartment" (or
// no variable) as SimSetDelivery(0); any other value ends the process with a message on
// standard error, so that a misspelt setting fails its test.
void TakeDeliveryFromEnvironment() noexcept;

}  // namespace quillon::sim::provider
