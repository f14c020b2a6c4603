#include "share/share_sheet.h"

namespace quillon::share {

// Not built yet: the binding comes with the share sheet. Until then binding fails, so
// ShareThisList returns 0.
int BindShareSheet(HWND) noexcept { return 0; }

}  // namespace quillon::share
