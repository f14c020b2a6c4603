#include "tests/share/share_fixture.h"

namespace quillon::share_test {

void ShareFixture::SetUp() {
  control::Reset();
  liveAtStart_ = control::LiveObjects();
  module_ = std::make_unique<test_support::LibraryModule>();
  ASSERT_TRUE(module_->Loaded()) << module_->Failure();
}

bool ShareFixture::Unload() {
  // Whatever is still held completes, and what it starts completes on its own.
  control::SetDefaultCompletion({});
  control::CompleteAllHeld();
  control::WaitUntilIdle();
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
  control::WaitUntilIdle();
  return unloaded;
}

void ShareFixture::TearDown() {
  if (module_ != nullptr) {
    EXPECT_TRUE(Unload());
  }
  control::LeaveApartment();
  EXPECT_EQ(control::LiveObjects(), liveAtStart_) << "still alive after unload: " << control::LiveObjectsListing();
  control::End();
}

void ShareFixture::Create(const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) tree_.Create(relative);
}

}  // namespace quillon::share_test
