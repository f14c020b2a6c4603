// The launch preparation through the export, observed natively: the search filter that
// reaches the platform, the lengths it takes in full, the holders that two launches leave, and
// the objects asked of activation (its early exits: early_exits_native_test.cpp; what a
// launch leaves the viewer, a file in a drive root and a folder's path run in both builds:
// launch_outcome_test.cpp).

#include "platform/abi/launcher.h"
#include "tests/launch/launch_fixture.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/fake_object.h"
#include "tests/support/platform_control.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;

// A filter is copied once at most: a list of extensions into the library's composed
// filter, which lies under a string reference; a complete search filter into the runtime
// string the query options are given. The other runtime strings are the folder's and the
// file's, the other references the five class names'.
TEST_F(LaunchTest, AFilterIsCopiedOnceAtMost) {
  struct Row {
    const char16_t* filter;
    const char16_t* searchFilter;
    unsigned strings;
    unsigned references;
  };
  for (const Row& row : {Row{u"\".jpg\"", u"System.FileExtension:=(\".jpg\")", 2, 6},
                         Row{u"System.FileExtension:=\".png\"", u"System.FileExtension:=\".png\"", 3, 5}}) {
    SCOPED_TRACE(control::Utf8(row.filter));
    const unsigned stringsBefore = control::CallCount("WindowsCreateString");
    const unsigned referencesBefore = control::CallCount("WindowsCreateStringReference");
    ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", row.filter), 1);
    EXPECT_EQ(control::CallCount("WindowsCreateString") - stringsBefore, row.strings);
    EXPECT_EQ(control::CallCount("WindowsCreateStringReference") - referencesBefore, row.references);
    EXPECT_EQ(QueryFilter(), row.searchFilter);
    control::WaitUntilIdle();
  }
}

// The filter table's search filters, as the query options hold them (what each row
// launches with runs in both builds: launch_outcome_test.cpp).
class SearchFilter : public LaunchTest, public testing::WithParamInterface<scenarios::FilterRow> {};

TEST_P(SearchFilter, ReachesTheQueryOptions) {
  const scenarios::FilterRow& row = GetParam();
  ASSERT_EQ(Launch(scenarios::LaunchedFile, row.filter), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(QueryFilter(), row.searchFilter);
}

INSTANTIATE_TEST_SUITE_P(Filters, SearchFilter, testing::ValuesIn(scenarios::FilterRows),
                         [](const testing::TestParamInfo<scenarios::FilterRow>& info) { return info.param.name; });

TEST_F(LaunchTest, AFilterThatCannotBeParsedStillLaunchesTheFile) {
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".jpg\" OR"), 1);
  control::WaitUntilIdle();
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_NE(launches[0].neighboursFailure, S_OK);
  EXPECT_TRUE(launches[0].neighbours.empty());
  EXPECT_TRUE(Messages().empty());
}

// No fixed-size buffers: a path past 259 characters and a filter past 999 go through whole.
TEST_F(LaunchTest, LongPathsAndFiltersAreHandledInFull) {
  const std::string deep = "Photos/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
  Create(deep + "long.jpg");
  Create(deep + "other.png");
  const std::u16string path =
      u"C:\\Photos\\" + std::u16string(120, u'd') + u"\\" + std::u16string(120, u'e') + u"\\long.jpg";
  ASSERT_GT(path.size(), 259u);
  std::u16string filter = u"\".jpg\"";
  while (filter.size() <= 1200) filter += u" OR \".x" + std::u16string(8, u'x') + u"\"";
  filter += u" OR \".png\"";

  ASSERT_EQ(Launch(path, filter.c_str()), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(QueryFilter(), u"System.FileExtension:=(" + filter + u")");
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].file, path);
  EXPECT_EQ(launches[0].neighbours, (Names{u"long.jpg", u"other.png"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LaunchTest, TwoSuccessfulCallsLeaveTheSecondCallsObjectsInTheHolders) {
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  control::WaitUntilIdle();
  const HeldObjects first(*probe_);
  ASSERT_EQ(Launch(u"C:\\Photos\\a.png"), 1);
  control::WaitUntilIdle();
  const HeldObjects second(*probe_);
  for (int holder = 3; holder < 6; ++holder) EXPECT_NE(second[holder], first[holder]) << "holder " << holder;
  EXPECT_EQ(control::Launches().size(), 2u);
}

TEST_F(LaunchTest, AHolderReplacedLetsGoOfTheObjectOfTheChainBeforeOnceThatChainHasEnded) {
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  ASSERT_EQ(Launch(u"C:\\Photos\\a.png"), 1);
  control::WaitUntilIdle();
  // Only the holders' own: the first call's options and query options went with its chain.
  const std::map<std::string, std::size_t> live = control::LiveObjectsByClass();
  EXPECT_EQ(live.at("Windows.System.LauncherOptions"), 1u);
  EXPECT_EQ(live.at("Windows.Storage.Search.QueryOptions"), 1u);
}

// --- Activation hands out an IInspectable, not the default interface ----------------------

// Query options whose IInspectable is a face of its own: only QueryInterface leads to the
// IQueryOptions face. A call through the IInspectable as if it were IQueryOptions lands
// in Misused.
class Decoy final : public test_support::FakeObject<abi::IQueryOptions> {
 public:
  Decoy(abi::IQueryOptions* real, bool answers) : FakeObject("decoy"), real_(real), answers_(answers) {}
  ~Decoy() override { real_->Release(); }

  HRESULT QUILLON_STDCALL QueryInterface(REFIID iid, void** object) noexcept override {
    if (abi::SameIid(iid, abi::IidOf<abi::IQueryOptions>)) {
      *object = nullptr;
      if (!answers_) return E_NOINTERFACE;
      return real_->QueryInterface(iid, object);
    }
    return FakeObject::QueryInterface(iid, object);
  }
  static inline std::atomic<int> misuses{0};
  HRESULT Misused() {
    ++misuses;
    return E_FAIL;
  }
  HRESULT QUILLON_STDCALL get_FileTypeFilter(abi::IVector<abi::HSTRING>**) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_FolderDepth(abi::FolderDepth*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL put_FolderDepth(abi::FolderDepth) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_ApplicationSearchFilter(abi::HSTRING*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL put_ApplicationSearchFilter(abi::HSTRING) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_UserSearchFilter(abi::HSTRING*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL put_UserSearchFilter(abi::HSTRING) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_Language(abi::HSTRING*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL put_Language(abi::HSTRING) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_IndexerOption(abi::IndexerOption*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL put_IndexerOption(abi::IndexerOption) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_SortOrder(abi::IVector<abi::SortEntry>**) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_GroupPropertyName(abi::HSTRING*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL get_DateStackOption(abi::DateStackOption*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL SaveToString(abi::HSTRING*) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL LoadFromString(abi::HSTRING) noexcept override { return Misused(); }
  HRESULT QUILLON_STDCALL SetThumbnailPrefetch(abi::ThumbnailMode, UINT32, abi::ThumbnailOptions) noexcept override {
    return Misused();
  }
  HRESULT QUILLON_STDCALL SetPropertyPrefetch(abi::PropertyPrefetchOptions,
                                              abi::IIterable<abi::HSTRING>*) noexcept override {
    return Misused();
  }

 private:
  abi::IQueryOptions* const real_;
  const bool answers_;
};

// Activates real query options from the simulation and hands out a decoy over them.
class DecoyFactory final : public test_support::FakeObject<abi::IActivationFactory> {
 public:
  DecoyFactory(abi::IActivationFactory* real, bool answers)
      : FakeObject("decoy factory"), real_(real), answers_(answers) {}
  ~DecoyFactory() override { real_->Release(); }
  HRESULT QUILLON_STDCALL ActivateInstance(abi::IInspectable** instance) noexcept override {
    abi::IInspectable* made = nullptr;
    const HRESULT result = real_->ActivateInstance(&made);
    if (abi::Failed(result)) return result;
    *instance = new Decoy(reinterpret_cast<abi::IQueryOptions*>(made), answers_);
    return S_OK;
  }

 private:
  abi::IActivationFactory* const real_;
  const bool answers_;
};

void InstallDecoy(bool answers) {
  abi::IActivationFactory* real = nullptr;
  ASSERT_EQ(control::GetRuntimeClassFactory(u"Windows.Storage.Search.QueryOptions", &real), S_OK);
  auto* decoy = new DecoyFactory(real, answers);
  control::RegisterActivationFactory(u"Windows.Storage.Search.QueryOptions", decoy);
  decoy->Release();
}

TEST_F(LaunchTest, ActivatedQueryOptionsAreUsedThroughTheirDefaultInterface) {
  InstallDecoy(true);
  Decoy::misuses = 0;
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".png\""), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(Decoy::misuses.load(), 0);
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].neighbours, Names{u"a.png"});
}

TEST_F(LaunchTest, AnInstanceWithoutTheDefaultInterfaceFailsItsActivationStep) {
  InstallDecoy(false);
  Decoy::misuses = 0;
  EXPECT_EQ(Launch(u"C:\\Photos\\b.jpg"), 0);
  EXPECT_EQ(Decoy::misuses.load(), 0);
  EXPECT_FALSE(probe_->launch->neighbourQueryOptions);
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 0u);
}

}  // namespace
}  // namespace quillon::launchtest
