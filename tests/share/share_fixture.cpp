#include "tests/share/share_fixture.h"

#include <fstream>
#include <random>

namespace quillon::share_test {

std::vector<std::u16string> NamesOf(const sim::SheetRecord& sheet) {
  std::vector<std::u16string> names;
  for (const sim::SharedItem& item : sheet.items) names.push_back(item.name);
  return names;
}

void ShareFixture::SetUp() {
  sim::Reset();
  sim::InstallRuntimeClasses();
  liveAtStart_ = sim::LiveObjects();
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("quillon-share-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  sim::Mount(u"C:", root_.string());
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
  std::filesystem::remove_all(root_);
}

void ShareFixture::Create(const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) {
    const std::filesystem::path path = root_ / relative;
    if (!relative.empty() && relative.back() == '/') {
      std::filesystem::create_directories(path);
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << relative;
  }
}

}  // namespace quillon::share_test
