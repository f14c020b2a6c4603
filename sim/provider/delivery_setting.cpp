/*
 * Turns the exact text of one environment variable into a SetDelivery call, leaving the delivery
 * as it was when the variable is absent or empty.
 */
#include "sim/provider/delivery_setting.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/classes/classes_control.h"

namespace quillon::sim::provider {

void TakeDeliveryFromEnvironment() noexcept {
  char value[64];
  const DWORD length = GetEnvironmentVariableA("QUILLON_SIM_DELIVERY", value, sizeof value);
  if (length == 0) return;
  // GetEnvironmentVariableA answers 64 or more when the text does not fit, and value then holds
  // nothing to read.
  if (length < sizeof value && std::strcmp(value, "completing-thread") == 0) {
    SetDelivery(Delivery::CompletingThread);
  } else if (length < sizeof value && std::strcmp(value, "handler-apartment") == 0) {
    SetDelivery(Delivery::RegisteringApartment);
  } else {
    std::fprintf(stderr, "sim: QUILLON_SIM_DELIVERY is completing-thread or handler-apartment, not \"%s\"\n",
                 length < sizeof value ? value : "(a longer text)");
    std::abort();
  }
}

}  // namespace quillon::sim::provider
