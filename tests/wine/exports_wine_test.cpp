// The shipped Quillon.dll's exports as the loader and the calling convention show them: the
// ordinals of its export table, and on 32-bit x86 the standard calling convention, in which
// each export removes its own arguments. (What the exports do runs in both builds:
// tests/share, tests/launch.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/wine/registered_classes.h"
#include "tests/support/wine/sim_provider.h"
#if defined(__i386__) || defined(_M_IX86)
#include "tests/wine/stack_measured_call.h"
#endif

namespace quillon::wine_tier {
namespace {

using test_support::ExportAtOrdinal;
using test_support::LaunchImageViewerOrdinal;
using test_support::ShareThisListOrdinal;

class Exports : public ProviderFixture {};

TEST_F(Exports, OrdinalsNameTheTwoExports) {
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal),
            GetProcAddress(library_->Handle(), "LaunchImageViewer"));
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal),
            GetProcAddress(library_->Handle(), "ShareThisList"));
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), 3), nullptr);
}

#if defined(__i386__) || defined(_M_IX86)
// (On x86-64 there is one calling convention, in which the caller owns the stack: nothing
// to measure.)
TEST_F(Exports, TheLaunchExportRemovesItsOwnArguments) {
  provider_.FailCallsFrom(SimProvider::FactoryRequestOf(StorageFolderClass), 1, REGDB_E_CLASSNOTREG);
  const auto window = reinterpret_cast<std::uintptr_t>(window_.Handle());

  const MeasuredCall launch =
      CallPushingArguments(ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal), {window, 0, 0});
  EXPECT_EQ(launch.result, 0);
  EXPECT_EQ(launch.bytesLeftOnStack, 0u);
}

// On a share that shows its sheet; its binding pins the module, in this test's own process.
TEST_F(Exports, TheShareExportRemovesItsOwnArguments) {
  Create({"a.txt"});
  const std::wstring list = Path(L"a.txt");
  const auto window = reinterpret_cast<std::uintptr_t>(window_.Handle());
  const MeasuredCall share =
      CallPushingArguments(ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal),
                           {window, reinterpret_cast<std::uintptr_t>(list.c_str()),
                            reinterpret_cast<std::uintptr_t>(L"T"), reinterpret_cast<std::uintptr_t>(L"")});
  EXPECT_EQ(share.result, 1);
  EXPECT_EQ(share.bytesLeftOnStack, 0u);
  provider_.WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].window, window_.Handle());
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].title, u"T");
  EXPECT_FALSE(sheets[0].descriptionSet);
  ASSERT_EQ(sheets[0].items.size(), 1u);
  EXPECT_EQ(sheets[0].items[0].name, u"a.txt");
  EXPECT_EQ(control::TextOf(sheets[0].items[0].path), list);
  EXPECT_EQ(sheets[0].items[0].kind, control::ItemKind::File);
}
#endif

}  // namespace
}  // namespace quillon::wine_tier
