// What the machine and the process are: the Windows version and build as the system itself
// gives them (GetVersionEx answers an unmanifested program with an older version), the
// process's width and the machine's, and whether the process runs elevated.
#pragma once

#include "field_check/report.h"

namespace quillon::field_check {

void AddMachineFacts(Report& report);

}  // namespace quillon::field_check
