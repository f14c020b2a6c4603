// Natively the platform's classes are the simulation's, installed once for the program.
#include <gtest/gtest.h>

#include "tests/support/native_control.h"

namespace {

class SimulatedClasses : public testing::Environment {
 public:
  void SetUp() override {
    quillon::control::ResetRuntime();
    quillon::control::InstallRuntimeClasses();
  }
  void TearDown() override {
    quillon::control::WaitUntilIdle();
    quillon::control::ResetRuntime();
  }
};

testing::Environment* const installed = testing::AddGlobalTestEnvironment(new SimulatedClasses);

}  // namespace
