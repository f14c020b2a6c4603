// The public header compiled as C++ here and as C in calls_from_c.c: the exports linked by
// name through the import library, called through the header's declarations under Wine
// with the simulated platform behind them, and the failure message arriving where the
// header says: posted to the window, taken from its own thread's queue.
#include <quillon.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "tests/header/calls_from_c.h"
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/modules.h"
#include "tests/support/wine/sim_provider.h"

static_assert(std::is_same_v<decltype(&::ShareThisList), QuillonShareThisListFunction>);
static_assert(std::is_same_v<decltype(&::LaunchImageViewer), QuillonLaunchImageViewerFunction>);
static_assert(QUILLON_LAUNCH_FAILURE_MESSAGE == 0x0463 && QUILLON_LAUNCH_FAILURE_MESSAGE == WM_USER + 99);

namespace quillon::wine_tier {
namespace {

constexpr DWORD MessageWait = 5000;

void CreateSample(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

// The JSON form of a path in the provider's record.
std::string Json(const std::wstring& text) {
  std::string out;
  for (const wchar_t unit : text) {
    if (unit == L'\\' || unit == L'"') out += '\\';
    out += static_cast<char>(unit);  // the test's paths are ASCII
  }
  return out;
}

TEST(PublicHeader, TheImportLibraryBindsTheExportsAtTheirOrdinalsInCAndCxx) {
  const HMODULE library = GetModuleHandleW(L"Quillon.dll");
  ASSERT_NE(library, nullptr);
  const auto share = ExportAs<QuillonShareThisListFunction>(GetProcAddress(library, MAKEINTRESOURCEA(2)));
  const auto launch = ExportAs<QuillonLaunchImageViewerFunction>(GetProcAddress(library, MAKEINTRESOURCEA(1)));
  ASSERT_NE(share, nullptr);
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(&::ShareThisList, share);
  EXPECT_EQ(&::LaunchImageViewer, launch);
  EXPECT_EQ(ShareThisListLinkedInC(), share);
  EXPECT_EQ(LaunchImageViewerLinkedInC(), launch);
  EXPECT_EQ(LaunchFailureMessageInC(), 0x0463u);
}

// The calls of one language through the header.
struct Language {
  const char* name;
  int (*share)(HWND, PCWSTR, PCWSTR, PCWSTR);
  int (*launch)(HWND, PCWSTR, PCWSTR);
};
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

const Language C{"C", ShareFromC, LaunchFromC};
const Language Cxx{
    "Cxx",
    [](HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) {
      return ShareThisList(window, pathList, title, description);
    },
    [](HWND window, PCWSTR filePath, PCWSTR filter) { return LaunchImageViewer(window, filePath, filter); }};

// Each test in a process of its own: a share that binds, or a launch, pins the library.
class CallsThroughTheHeader : public testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider_.Loaded()) << "the provider's control API is missing (QUILLON_SIM_PROVIDER)";
    ASSERT_TRUE(provider_.ServesClasses());
    ASSERT_NE(window_.Handle(), nullptr);
    provider_.Reset();
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"quillon-header-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    for (const wchar_t* name : Samples) CreateSample(Path(name));
  }

  void TearDown() override {
    provider_.WaitUntilIdle();
    for (const wchar_t* name : Samples) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }

  static constexpr const wchar_t* Samples[] = {L"a.png", L"b.jpg"};
  SimProvider provider_;
  MessageWindow window_;
  std::wstring folder_;
};

TEST_P(CallsThroughTheHeader, AShareHandsTheSheetEachArgumentInItsPlace) {
  const std::wstring list = Path(L"b.jpg");
  EXPECT_EQ(GetParam().share(window_.Handle(), list.c_str(), L"The title", L"The description"), 1);
  provider_.WaitUntilIdle();
  const std::string record = provider_.Record();
  EXPECT_NE(record.find("\"window\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window_.Handle()))),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("\"title\":\"The title\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"description\":\"The description\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"path\":\"" + Json(list) + "\""), std::string::npos) << record;
}

TEST_P(CallsThroughTheHeader, ALaunchOpensTheFileWithTheNeighboursItsFilterAllows) {
  const std::wstring photo = Path(L"b.jpg");
  EXPECT_EQ(GetParam().launch(window_.Handle(), photo.c_str(), L"\".jpg\""), 1);
  provider_.WaitUntilIdle();
  const std::string record = provider_.Record();
  EXPECT_NE(record.find("\"file\":\"" + Json(photo) + "\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"neighbours\":[\"b.jpg\"]"), std::string::npos) << record;
  EXPECT_TRUE(window_.WaitFor(1, 200).empty());
}

// The failing lookup completes on a platform thread; the message reaches the window's queue,
// which only the window's own thread (this one) reads.
TEST_P(CallsThroughTheHeader, AFailureAfterTheReturnIsPostedToTheWindowsOwnThread) {
  provider_.FailCall("GetFileFromPathAsync", 1, E_FAIL, QUILLON_SIM_FAULT_THROUGH_OPERATION);
  const std::wstring photo = Path(L"b.jpg");
  EXPECT_EQ(GetParam().launch(window_.Handle(), photo.c_str(), nullptr), 1);
  const std::vector<ReceivedMessage> received = window_.WaitFor(1, MessageWait);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, static_cast<UINT>(QUILLON_LAUNCH_FAILURE_MESSAGE));
  EXPECT_EQ(received[0].wParam, 0u);
  EXPECT_EQ(received[0].lParam, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, CallsThroughTheHeader, testing::Values(C, Cxx),
                         [](const testing::TestParamInfo<Language>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::wine_tier
