// What the platform received: the share sheets shown and the launches started.
#pragma once

#include <cstddef>
#include <functional>

#include "sim/classes/classes_control.h"

namespace quillon::sim::classes {

std::size_t RecordSheet(SheetRecord record);
void UpdateSheet(std::size_t index, const std::function<void(SheetRecord&)>& change);

std::size_t RecordLaunch(LaunchRecord record);
void UpdateLaunch(std::size_t index, const std::function<void(LaunchRecord&)>& change);

void ResetRecords();

}  // namespace quillon::sim::classes
