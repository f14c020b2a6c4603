// Natively the platform's classes are the simulation's, installed once for the program.
#include <gtest/gtest.h>

#include "sim/classes/classes_control.h"
#include "sim/runtime/control.h"

namespace {

class SimulatedClasses : public testing::Environment {
 public:
  void SetUp() override {
    quillon::sim::Reset();
    quillon::sim::InstallRuntimeClasses();
  }
  void TearDown() override {
    quillon::sim::WaitUntilIdle();
    quillon::sim::Reset();
  }
};

testing::Environment* const installed = testing::AddGlobalTestEnvironment(new SimulatedClasses);

}  // namespace
