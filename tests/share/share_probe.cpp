// The share probe's own part of the module; everything else is the library as shipped.
#include "tests/share/share_probe.h"
#include "platform/export.h"
#include "tests/support/failing_allocation.h"

extern "C" QUILLON_EXPORT quillon::share_probe::Access* QuillonShareProbeAccess() {
  static quillon::share_probe::Access access{
      .library = &quillon::state::Library,
      .observeAllocations = &quillon::test_support::ObserveAllocations,
  };
  return &access;
}
