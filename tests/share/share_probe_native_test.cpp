// Shares through the share probe: the StorageFolder factory gone when the walk needs it,
// and each allocation of the library failed in turn.
#include "tests/share/share_fixture.h"
#include "tests/share/share_probe.h"
#include "tests/support/failing_allocation.h"

namespace quillon::share_test {
namespace {

constexpr char FolderFactory[] = "RoGetActivationFactory:Windows.Storage.StorageFolder";

class ShareProbe : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    module_ = std::make_unique<test_support::LibraryModule>(QUILLON_SHARE_PROBE_PATH);
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
    auto access = reinterpret_cast<share_probe::AccessFunction>(module_->Find(share_probe::AccessName));
    ASSERT_NE(access, nullptr);
    probe_ = access();
    Create({"d/a.txt", "d/b.txt"});
  }

  share_probe::Access* probe_ = nullptr;
};

// A failed viewer launch leaves the factory empty; the walk obtains it again, and ends
// silently only when that fails too.
TEST_F(ShareProbe, AWalkObtainsTheFolderFactoryAgainWhenItIsGone) {
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt"), 1);
  control::WaitUntilIdle();
  probe_->library->folderStatics.Reset();
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\b.txt"), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount(FolderFactory), 2u);
  ASSERT_EQ(control::Sheets().size(), 2u);
  EXPECT_EQ(NamesOf(control::Sheets()[1]), std::vector<std::u16string>{u"b.txt"});

  probe_->library->folderStatics.Reset();
  control::FailCall(FolderFactory, 3, static_cast<HRESULT>(0x80040154u));
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt"), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount(FolderFactory), 3u);
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 2u);
  EXPECT_EQ(control::Sheets().size(), 2u);
}

// The collection is made with room for every entry the list names, so that the walk never
// grows it (a growing array briefly holds its old and its new copy): a walk that collects
// every entry of a long list makes no more allocations of the library's own than one that
// collects only its first, where a collection that grew would allocate its array again
// and again.
TEST_F(ShareProbe, AWalkThatCollectsEveryEntryAllocatesNoMoreThanOneThatCollectsOne) {
  constexpr std::size_t Entries = 1000;
  std::u16string every = u"C:\\d\\a.txt";
  std::u16string first = every;
  for (std::size_t entry = 1; entry < Entries; ++entry) {
    every += u" C:\\d\\b.txt";
    first += u" C:\\d\\gone.txt";
  }
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  const auto allocationsOf = [&](const std::u16string& list) {
    const unsigned before = control::CallCount(test_support::LibraryAllocationCall);
    EXPECT_EQ(Share(Window(0x10), list), 1);
    control::WaitUntilIdle();
    return control::CallCount(test_support::LibraryAllocationCall) - before;
  };
  allocationsOf(first);  // binds the window's sheet
  const unsigned collectingOne = allocationsOf(first);
  const unsigned collectingEvery = allocationsOf(every);
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[1].items.size(), 1u);
  EXPECT_EQ(sheets[2].items.size(), Entries);
  EXPECT_EQ(collectingEvery, collectingOne);
}

// Every allocation of a bound share, failed in turn, for each completion: a request that
// cannot be made returns 0; a handler that cannot be made is a lookup that failed (the
// folder ends the walk, an item is skipped); whatever the sheet shows is in list order;
// and the fixture's accounting after unload balances.
class ShareProbeAllocation : public ShareProbe, public testing::WithParamInterface<control::Completion> {
 protected:
  const std::vector<std::u16string> Listed = {u"a.txt", u"b.txt", u"a.txt"};

  // Whether names are the list's names with some left out, in the list's order.
  static bool InListOrder(const std::vector<std::u16string>& names, const std::vector<std::u16string>& list) {
    std::size_t next = 0;
    for (const std::u16string& name : names) {
      while (next < list.size() && list[next] != name) ++next;
      if (next == list.size()) return false;
      ++next;
    }
    return true;
  }
};

TEST_P(ShareProbeAllocation, EveryFailedAllocationIsAFailedStepAndLeaksNothing) {
  control::SetDefaultCompletion({.when = GetParam()});
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt"), 1);
  control::WaitUntilIdle();
  unsigned failures = 0;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE("allocation " + std::to_string(occurrence));
    const std::size_t sheetsBefore = control::Sheets().size();
    int result = 0;
    bool failed = false;
    {
      const test_support::FailingAllocation failing(occurrence);
      result = Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt C:\\d\\a.txt");
      control::WaitUntilIdle();
      failed = failing.Happened();
    }
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    if (!failed) {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(sheets.size(), sheetsBefore + 1);
      EXPECT_EQ(NamesOf(sheets.back()), Listed);
      break;
    }
    ++failures;
    if (result == 0) {
      EXPECT_EQ(sheets.size(), sheetsBefore);
      continue;
    }
    if (sheets.size() == sheetsBefore) continue;  // the folder's handler: the walk ended
    ASSERT_EQ(sheets.size(), sheetsBefore + 1);
    // A skipped item leaves the others in list order: what is shown is the list with some
    // of its entries left out.
    const std::vector<std::u16string> names = NamesOf(sheets.back());
    EXPECT_LT(names.size(), 3u);
    EXPECT_TRUE(InListOrder(names, Listed)) << testing::PrintToString(names);
  }
  // The request, its collection, the copies and the walk's handlers.
  EXPECT_GE(failures, 9u);
}

INSTANTIATE_TEST_SUITE_P(Completions, ShareProbeAllocation,
                         testing::Values(control::Completion::Worker, control::Completion::Inline),
                         [](const testing::TestParamInfo<control::Completion>& info) {
                           return info.param == control::Completion::Inline ? "inline" : "worker";
                         });

// A host that writes into its string while the call copies it: when the library allocates
// the block of one text's copy, the host overwrites that text's terminator, its string
// running on past it. The copy ends where the library measured it, with a terminator of its
// own: the walk and the data request read the text as it was measured, and nothing past
// the copy.
struct ChangedText {
  const char* name;
  int text;  // 0: the path list, 1: the title, 2: the description
};

class ShareProbeChangedText : public ShareProbe, public testing::WithParamInterface<ChangedText> {
 protected:
  // The host's three buffers, of three lengths, made afresh for each test: each text is followed by "x"
  // where its terminator goes, and then by a terminator of the host's own.
  static std::u16string Buffer(const std::u16string& text) { return text + u'\0' + u"x"; }
  std::u16string list_ = Buffer(u"C:\\d\\a.txt");
  std::u16string title_ = Buffer(u"Holiday");
  std::u16string description_ = Buffer(u"Three photos");
  static inline char16_t* changed_ = nullptr;
  static inline std::size_t measured_ = 0;  // units before the terminator

  static void OverwriteTerminator(std::size_t size) {
    if (changed_ != nullptr && size == (measured_ + 1) * sizeof(char16_t)) {
      changed_[measured_] = u'x';
      changed_ = nullptr;
    }
  }
};

TEST_P(ShareProbeChangedText, TheCopyEndsWhereItWasMeasured) {
  char16_t* texts[] = {list_.data(), title_.data(), description_.data()};
  changed_ = texts[GetParam().text];
  measured_ = std::char_traits<char16_t>::length(changed_);
  probe_->observeAllocations(&ShareProbeChangedText::OverwriteTerminator);
  const int result = module_->ShareThisList(Window(0x10), list_.c_str(), title_.c_str(), description_.c_str());
  probe_->observeAllocations(nullptr);
  ASSERT_EQ(changed_, nullptr) << "no allocation of the copy's size";
  EXPECT_EQ(result, 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(NamesOf(sheets[0]), std::vector<std::u16string>{u"a.txt"});
  EXPECT_EQ(sheets[0].title, u"Holiday");
  EXPECT_EQ(sheets[0].description, u"Three photos");
}

INSTANTIATE_TEST_SUITE_P(Texts, ShareProbeChangedText,
                         testing::Values(ChangedText{"PathList", 0}, ChangedText{"Title", 1},
                                         ChangedText{"Description", 2}),
                         [](const testing::TestParamInfo<ChangedText>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::share_test
