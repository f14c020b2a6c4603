// Quillon.dll itself, loaded from beside the check as a host loads it: a share of two
// temporary files and a launch of a temporary image with its neighbours, each followed by a
// question whether the person saw the share sheet or the viewer.
#pragma once

#include <windows.h>

#include "field_check/questions.h"
#include "field_check/report.h"
#include "field_check/scratch_files.h"

namespace quillon::field_check {

void RunLibraryCalls(HWND window, const ScratchFiles& files, Questions& questions, Report& report);

}  // namespace quillon::field_check
