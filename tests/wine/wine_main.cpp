// The test host's entry: the main thread joins a single-threaded apartment, as the window
// thread of a file manager does, before any test runs. A run whose filter selects no test
// fails, so that a test renamed or moved away cannot pass by running nowhere.
#include <objbase.h>
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/support/wine/modules.h"

int main(int argc, char** argv) {
  quillon::wine_tier::NameTheBuildsModules();
  testing::InitGoogleTest(&argc, argv);
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(apartment)) {
    std::fprintf(stderr, "CoInitializeEx failed: 0x%08lX\n", static_cast<unsigned long>(apartment));
    return 1;
  }
  int result = RUN_ALL_TESTS();
  CoUninitialize();
  if (result == 0 && !GTEST_FLAG_GET(list_tests) && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter\n");
    result = 1;
  }
  return result;
}
