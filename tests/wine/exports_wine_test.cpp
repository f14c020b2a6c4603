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

// The x86 convention keeps the stack 4-byte aligned, and a host built by an MSVC compiler
// calls so: both exports work at each of the four places a 4-byte aligned stack can be
// against a 16-byte boundary, the path list read in its vector steps there.
TEST_F(Exports, BothExportsWorkOnAStackAlignedToFourBytesOnly) {
  Create({"a.jpg", "b.jpg", "a folder with a long name/c.jpg"});
  const std::wstring list = Path(L"a.jpg") + L" \"" + Path(L"a folder with a long name") + L"\" " + Path(L"b.jpg");
  const std::wstring photo = Path(L"a.jpg");
  const auto window = reinterpret_cast<std::uintptr_t>(window_.Handle());
  const auto text = [](const std::wstring& value) { return reinterpret_cast<std::uintptr_t>(value.c_str()); };
  const FARPROC share = ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal);
  const FARPROC launch = ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal);
  const std::wstring filter = L"\".jpg\"";
  std::wstring lastTitle;
  for (const unsigned offset : {0u, 4u, 8u, 12u}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(CallWithStackOffset(StackOffsetProbe(), {1, 2, 3}, offset), static_cast<int>(offset));
    EXPECT_EQ(CallWithStackOffset(launch, {window, text(photo), text(filter)}, offset), 1);
    lastTitle = L"at " + std::to_wstring(offset);
    EXPECT_EQ(CallWithStackOffset(share, {window, text(list), text(lastTitle), text(L"")}, offset), 1);
  }
  provider_.WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(control::TextOf(sheets.back().title), lastTitle);
  ASSERT_EQ(sheets.back().items.size(), 3u);
  EXPECT_EQ(sheets.back().items[1].name, u"a folder with a long name");
}
#endif

}  // namespace
}  // namespace quillon::wine_tier
