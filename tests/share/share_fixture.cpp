#include "tests/share/share_fixture.h"

namespace quillon::share_test {

void ShareFixture::SetUp() {
  control::Reset();
  liveAtStart_ = sim::LiveObjects();
  module_ = std::make_unique<test_support::LibraryModule>();
  ASSERT_TRUE(module_->Loaded()) << module_->Failure();
}

bool ShareFixture::Unload() {
  // Whatever is still held completes, and what it starts completes on its own.
  sim::SetDefaultCompletion({});
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  // A share that bound pinned the module: the host's free leaves it, and only the end of
  // the test takes it out, to tear it down for real.
  const bool pinned = module_->Pinned();
  bool unloaded = module_->Unload();
  if (pinned) {
    EXPECT_FALSE(unloaded);
    EXPECT_TRUE(module_->InProcess());
    unloaded = module_->UnloadPinned();
  }
  module_.reset();
  sim::WaitUntilIdle();
  return unloaded;
}

void ShareFixture::TearDown() {
  if (module_ != nullptr) {
    EXPECT_TRUE(Unload());
  }
  sim::LeaveApartment();
  EXPECT_EQ(sim::LiveObjects(), liveAtStart_) << "still alive after unload: " << sim::LiveObjectsListing();
  sim::DropModulePins();
  sim::Reset();
}

void ShareFixture::Create(const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) tree_.Create(relative);
}

}  // namespace quillon::share_test
