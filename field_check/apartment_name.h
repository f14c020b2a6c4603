// The COM apartment of the calling thread, as CoGetApartmentType names it.
#pragma once

#include <string>

namespace quillon::field_check {

// "STA", "MTA", "main STA", "NA", with the qualifier when there is one, or "none" with the
// reason when COM was not started on the thread.
std::wstring ApartmentOfThisThread();

}  // namespace quillon::field_check
