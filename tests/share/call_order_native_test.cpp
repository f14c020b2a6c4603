// The platform calls of a share, in their exact order: the first share, which binds the
// sheet first; a later share on the same window; and a share to a window met for the first
// time, which binds it at the end of the walk. Every completion arrives inline, so the
// order is the library's alone.
#include <string>
#include <vector>

#include "tests/share/share_fixture.h"
#include "tests/support/platform_calls.h"

namespace quillon::share_test {
namespace {

using Calls = std::vector<std::string>;

// Two entries in one folder, then one in another: the second entry reuses the folder, its
// folder part compared with the first's by the library itself.
const Calls Walk = {
    "GetFolderFromPathAsync", "put_Completed", "GetResults",  // the first entry's folder
    "GetItemAsync",           "put_Completed", "GetResults",  //
    "GetItemAsync",           "put_Completed", "GetResults",  // the second entry, in the same folder
    "GetFolderFromPathAsync", "put_Completed", "GetResults",  // the third entry's folder
    "GetItemAsync",           "put_Completed", "GetResults",
};
const Calls FirstBinding = {
    "RoGetActivationFactory:Windows.Storage.StorageFolder",
    "RoGetActivationFactory:Windows.ApplicationModel.DataTransfer.DataTransferManager",
    "GetForWindow",
    "add_DataRequested",
    "SetPropW",  // the window marked as bound
};
const Calls NewWindow = {"GetForWindow", "add_DataRequested", "SetPropW"};
const Calls SheetAndDataRequest = {
    "SetPropW",  // the window marked with the share whose sheet it shows
    "ShowShareUIForWindow",
    "get_Request",
    "get_Data",
    "get_Properties",
    "put_Title",
    "put_Description",
    "SetStorageItemsReadOnly",
};

Calls Joined(std::initializer_list<const Calls*> parts) {
  Calls joined;
  for (const Calls* part : parts) joined.insert(joined.end(), part->begin(), part->end());
  return joined;
}

TEST_F(ShareFixture, EachShareMakesItsPlatformCallsInTheirOrder) {
  Create({"d/a.txt", "d/b.txt", "e/c.txt"});
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  const std::u16string list = u"C:\\d\\a.txt C:\\d\\b.txt C:\\e\\c.txt";
  struct Step {
    const char* label;
    HWND window;
    Calls expected;
  };
  const Step steps[] = {
      {"first share", Window(0x10), Joined({&FirstBinding, &Walk, &SheetAndDataRequest})},
      {"later share", Window(0x10), Joined({&Walk, &SheetAndDataRequest})},
      {"share to a new window", Window(0x20), Joined({&Walk, &NewWindow, &SheetAndDataRequest})},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    control::RecordCallOrder(true);
    ASSERT_EQ(Share(step.window, list, u"T", u"D"), 1);
    control::WaitUntilIdle();
    EXPECT_EQ(test_support::PlatformCalls(), step.expected);
  }
  control::RecordCallOrder(false);
  EXPECT_EQ(control::Sheets().size(), 3u);
}

}  // namespace
}  // namespace quillon::share_test
