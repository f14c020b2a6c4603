/*
 * Each test starts from a reset simulation with a randomly named temporary directory mounted as
 * C:, and ends by releasing what the fixture holds, letting held completions run and checking that
 * no simulated object is left. In between, Folder and File fetch a factory on first use, keep it
 * for later calls, and run the path lookup with inline completion, so the caller gets the item
 * itself and has to release it.
 */
#include "tests/sim/sim_fixture.h"

#include <fstream>
#include <random>

namespace quillon::simtest {

Text::Text(std::u16string_view text) {
  EXPECT_EQ(WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), &string_), S_OK);
}

Text::~Text() { WindowsDeleteString(string_); }

// Copies the text out before deleting the string, so the caller's handle must not be used
// afterwards.
std::u16string Take(abi::HSTRING string) {
  std::u16string text = sim::TextOf(string);
  WindowsDeleteString(string);
  return text;
}

void SimTest::SetUp() {
  sim::Reset();
  sim::InstallRuntimeClasses();
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("quillon-sim-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  sim::Mount(u"C:", root_.string());
}

void SimTest::TearDown() {
  // The fixture's own references would otherwise show up in the live-object check below.
  if (folders_ != nullptr) folders_->Release();
  if (files_ != nullptr) files_->Release();
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  sim::Reset();  // releases the factories in the activation table
  EXPECT_EQ(sim::LiveObjects(), 0u) << "still alive: " << sim::LiveObjectsListing();
  std::filesystem::remove_all(root_);
}

void SimTest::Create(const std::string& relative) {
  const std::filesystem::path path = root_ / relative;
  // "Photos/sub/" makes only folders, while "Photos/Beach.JPG" makes Photos and a one-byte file in
  // it.
  if (!relative.empty() && relative.back() == '/') {
    std::filesystem::create_directories(path);
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

abi::IStorageFolderStatics* SimTest::Folders() {
  if (folders_ == nullptr) folders_ = Factory<abi::IStorageFolderStatics>(u"Windows.Storage.StorageFolder");
  return folders_;
}

abi::IStorageFileStatics* SimTest::Files() {
  if (files_ == nullptr) files_ = Factory<abi::IStorageFileStatics>(u"Windows.Storage.StorageFile");
  return files_;
}

namespace {

template <class Result, class Start>
Result LookUpInline(const char* call, Start start, HRESULT* failure) {
  // The plan has to be in place before the call starts, because the results are read straight
  // after it without waiting.
  sim::PlanNextCompletion(call, {sim::Completion::Inline});
  abi::IAsyncOperation<Result>* operation = nullptr;
  HRESULT result = start(&operation);
  Result found = nullptr;
  // A call refused at once leaves no operation to read or release. Otherwise GetResults supplies
  // the final code, so both kinds of failure reach the caller the same way.
  if (abi::Succeeded(result)) {
    result = operation->GetResults(&found);
    operation->Release();
  }
  if (failure != nullptr) *failure = result;
  return found;
}

}  // namespace

abi::IStorageFolder* SimTest::Folder(std::u16string_view path, HRESULT* failure) {
  return LookUpInline<abi::IStorageFolder*>(
      "GetFolderFromPathAsync",
      [&](abi::FolderOperation** operation) { return Folders()->GetFolderFromPathAsync(Text(path).Get(), operation); },
      failure);
}

abi::IStorageFile* SimTest::File(std::u16string_view path, HRESULT* failure) {
  return LookUpInline<abi::IStorageFile*>(
      "GetFileFromPathAsync",
      [&](abi::FileOperation** operation) { return Files()->GetFileFromPathAsync(Text(path).Get(), operation); },
      failure);
}

}  // namespace quillon::simtest
