// The lookups the library makes, made by the check itself from its UI thread with completion
// handlers that are not agile (they answer IUnknown and their own interface only, as the
// library's do): a folder, a file, and the neighbouring files' query of the folder. Each
// completion's thread is recorded, and from that very thread the calls the library makes
// there: the window's share manager (GetForWindow, add_DataRequested, ShowShareUIForWindow)
// from the folder's completion, the launch of the file with its neighbours from the file's;
// then two questions, whether the sheet and the viewer they asked for appeared.
#pragma once

#include <windows.h>

#include "field_check/questions.h"
#include "field_check/report.h"
#include "field_check/scratch_files.h"

namespace quillon::field_check {

// False when the platform's classes are missing, which the report then says.
bool RunPlatformProbes(HWND window, const ScratchFiles& files, Questions& questions, Report& report);

}  // namespace quillon::field_check
