/*
 * Writes one-byte files into a randomly named temporary folder and lists their paths as seen under
 * C:. Those paths lead to the files only after Ready has mounted the folder.
 */
#include "bench/share_scenario.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "sim/classes/classes_control.h"
#include "sim/classes/recorder.h"
#include "sim/core/state.h"
#include "sim/runtime/control.h"

namespace quillon::bench {

namespace {

// Widens byte by byte, which is right for ASCII alone, as the generated names are.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

const ShareScenario& ShareScenario::Of(long entries) {
  static std::map<long, std::unique_ptr<ShareScenario>> made;
  std::unique_ptr<ShareScenario>& scenario = made[entries];
  if (scenario == nullptr) scenario = std::make_unique<ShareScenario>(entries);
  return *scenario;
}

void ShareScenario::Ready() const {
  sim::WaitUntilIdle();
  sim::Reset();
  sim::InstallRuntimeClasses();
  sim::SetDefaultCompletion({.when = sim::Completion::Inline});
  sim::Mount(u"C:", root_.string());
}

ShareScenario::ShareScenario(long entries) {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(random()));
  const std::filesystem::path folder = root_ / "Pictures" / "Holiday";
  std::filesystem::create_directories(folder);
  folderPath_ = u"C:\\Pictures\\Holiday\\";
  for (long i = 0; i < entries; ++i) {
    // The offset keeps the names equally long: i = 2 gives photo-100000002.jpg, 19 characters.
    const std::string name = "photo-" + std::to_string(100000000 + i) + ".jpg";
    std::ofstream(folder / name).put('x');
    names_.push_back(Widen(name));
    if (i != 0) list_ += u' ';
    list_ += folderPath_ + names_.back();
  }
}

ShareScenario::~ShareScenario() {
  std::error_code ignored;
  // With the error_code overload a failed removal is ignored; an exception leaving the destructor
  // would end the process.
  std::filesystem::remove_all(root_, ignored);
}

void ForgetEarlierShares() {
  sim::classes::ResetRecords();
  sim::ResetJournal();
}

}  // namespace quillon::bench
