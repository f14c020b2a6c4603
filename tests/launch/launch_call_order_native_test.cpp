// The platform calls of a launch, in their exact order: the preparation's factories, the
// existence check, the two activations, the query options, both lookups started, then the
// chain. Every completion arrives inline, so the order is the library's alone.
#include <string>
#include <vector>

#include "tests/launch/launch_fixture.h"
#include "tests/support/platform_calls.h"

namespace quillon::launchtest {
namespace {

TEST_F(LaunchTest, ALaunchMakesItsPlatformCallsInTheirOrder) {
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  control::RecordCallOrder(true);
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".jpg\""), 1);
  control::WaitUntilIdle();
  const std::vector<std::string> expected = {
      "RoGetActivationFactory:Windows.Storage.StorageFolder",
      "GetFileAttributesW",
      "RoGetActivationFactory:Windows.Storage.StorageFile",
      "RoGetActivationFactory:Windows.System.Launcher",
      "RoActivateInstance:Windows.System.LauncherOptions",
      "RoActivateInstance:Windows.Storage.Search.QueryOptions",
      "put_FolderDepth",
      "put_ApplicationSearchFilter",
      "GetFolderFromPathAsync",
      "GetFileFromPathAsync",
      // The folder's handler, attached to a lookup that has completed.
      "put_Completed",
      "GetResults",
      "QueryInterface:IStorageFolderQueryOperations",
      "CreateFileQueryWithOptions",
      "QueryInterface:ILauncherOptions2",
      "put_NeighboringFilesQuery",
      // Only now the file's handler, then the launch and its handler.
      "put_Completed",
      "GetResults",
      "LaunchFileWithOptionsAsync",
      "put_Completed",
      "GetResults",
  };
  EXPECT_EQ(test_support::PlatformCalls(), expected);
  control::RecordCallOrder(false);
  ASSERT_EQ(control::Launches().size(), 1u);
  EXPECT_TRUE(control::Launches()[0].withOptions);
}

}  // namespace
}  // namespace quillon::launchtest
