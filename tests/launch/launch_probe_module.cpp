// The probe's own part of the module: the launch's state in reach. Everything else is the
// library as shipped.
#include "platform/export.h"
#include "tests/launch/launch_probe_access.h"

extern "C" QUILLON_EXPORT quillon::launch_probe::Access* QuillonLaunchProbeAccess() {
  static quillon::launch_probe::Access access{
      .library = &quillon::state::Library,
      .launch = &quillon::state::Launch,
  };
  return &access;
}
