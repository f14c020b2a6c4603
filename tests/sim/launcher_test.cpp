// Launches recorded with their options, neighbouring files and outcome.
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

// Drives the simulated launcher through its ABI interfaces and compares the launch records it
// leaves. The fixture puts three files under Photos and holds the launcher's statics for the
// length of a test, and a helper builds options whose neighbouring-files query runs over that
// folder. A parameterised test goes through a true, a false and a failed outcome. A plain test
// covers a launch without options, one whose filter does not parse and a refused call. Both wait
// for the simulation to be idle before they read the records.
class LauncherTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (const char* name : {"Photos/b.jpg", "Photos/a.png", "Photos/c.txt"}) Create(name);
    launcher_ = Factory<abi::ILauncherStatics>(u"Windows.System.Launcher");
  }
  void TearDown() override {
    launcher_->Release();
    SimTest::TearDown();
  }

  // Launcher options carrying a neighbouring-files query over Photos with the filter.
  abi::ILauncherOptions* OptionsWithNeighbours(std::u16string_view filter) {
    abi::IInspectable* made = nullptr;
    EXPECT_EQ(RoActivateInstance(Text(u"Windows.System.LauncherOptions").Get(), &made), S_OK);
    // The cast without QueryInterface holds because activation hands out the class's default
    // interface as the object's identity, which query_test.cpp checks for this class and for
    // QueryOptions.
    auto* options = reinterpret_cast<abi::ILauncherOptions*>(made);
    EXPECT_EQ(RoActivateInstance(Text(u"Windows.Storage.Search.QueryOptions").Get(), &made), S_OK);
    auto* queryOptions = reinterpret_cast<abi::IQueryOptions*>(made);
    queryOptions->put_ApplicationSearchFilter(Text(filter).Get());
    abi::IStorageFolder* photos = Folder(u"C:\\Photos");
    auto* operations = As<abi::IStorageFolderQueryOperations>(photos);
    abi::IStorageFileQueryResult* query = nullptr;
    EXPECT_EQ(operations->CreateFileQueryWithOptions(queryOptions, &query), S_OK);
    auto* second = As<abi::ILauncherOptions2>(options);
    EXPECT_EQ(second->put_NeighboringFilesQuery(query), S_OK);
    // From here the query has to live on through the options, since the launch evaluates it later.
    // The reference returned is the caller's to release.
    second->Release();
    query->Release();
    operations->Release();
    photos->Release();
    queryOptions->Release();
    return options;
  }

  abi::ILauncherStatics* launcher_ = nullptr;
};

struct LaunchCase {
  const char* name;
  sim::CompletionPlan plan;
  HRESULT results;
  // Also the result expected in the launch record, so a failed launch has 0 here although
  // GetResults then writes nothing.
  abi::boolean value;
};

class LaunchOutcomeTest : public LauncherTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchOutcomeTest, RecordsTheLaunchWithItsNeighboursAndOutcome) {
  const LaunchCase launch = GetParam();
  abi::ILauncherOptions* options = OptionsWithNeighbours(u"System.FileExtension:=(\".jpg\" OR \".PNG\")");
  // Spelled in another case than the file created, while the record below must give the name as it
  // stands on disk.
  abi::IStorageFile* file = File(u"C:\\photos\\B.JPG");
  ASSERT_NE(file, nullptr);
  sim::PlanNextCompletion("LaunchFileWithOptionsAsync", launch.plan);
  abi::LaunchOperation* operation = nullptr;
  ASSERT_EQ(launcher_->LaunchFileWithOptionsAsync(file, options, &operation), S_OK);
  auto* handler = new RecordingHandler<abi::boolean>;
  operation->put_Completed(handler);
  sim::WaitUntilIdle();
  EXPECT_EQ(handler->invocations.load(), 1);
  // 2 is neither true nor false, so a value left alone can be told from one that was written.
  abi::boolean value = 2;
  EXPECT_EQ(operation->GetResults(&value), launch.results);
  // A refused GetResults leaves the caller's value.
  EXPECT_EQ(value, abi::Failed(launch.results) ? abi::boolean{2} : launch.value);

  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].file, u"C:\\Photos\\b.jpg");
  EXPECT_TRUE(launches[0].withOptions);
  // Of b.jpg, a.png and c.txt the filter keeps two, in name order and not in order of creation.
  // The launched file counts among its own neighbours.
  EXPECT_EQ(launches[0].neighbours, (std::vector<std::u16string>{u"a.png", u"b.jpg"}));
  EXPECT_TRUE(launches[0].finished);
  EXPECT_EQ(launches[0].failure, launch.plan.failure);
  EXPECT_EQ(launches[0].result, launch.value != 0);
  handler->Release();
  operation->Release();
  file->Release();
  options->Release();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LaunchOutcomeTest,
                         ::testing::Values(LaunchCase{"True", {sim::Completion::Worker}, S_OK, 1},
                                           LaunchCase{"False", {sim::Completion::Inline, S_OK, false, false}, S_OK, 0},
                                           LaunchCase{"Failed", {sim::Completion::AfterAttach, E_FAIL}, E_FAIL, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, ALaunchWithoutOptionsHasNoNeighboursAndABadFilterNoneEither) {
  abi::IStorageFile* file = File(u"C:\\Photos\\c.txt");
  abi::LaunchOperation* plain = nullptr;
  ASSERT_EQ(launcher_->LaunchFileAsync(file, &plain), S_OK);
  abi::ILauncherOptions* options = OptionsWithNeighbours(u"System.FileExtension:=(");
  abi::LaunchOperation* filtered = nullptr;
  ASSERT_EQ(launcher_->LaunchFileWithOptionsAsync(file, options, &filtered), S_OK);
  // Calls are counted by name: LaunchFileAsync has run once above, so its second call is the next
  // one, and LaunchFileWithOptionsAsync does not add to that count.
  sim::FailCall("LaunchFileAsync", 2, E_ACCESSDENIED);
  // Starts as a non-null pointer, so that the null seen afterwards shows that the refused call
  // cleared it.
  abi::LaunchOperation* refused = reinterpret_cast<abi::LaunchOperation*>(file);
  EXPECT_EQ(launcher_->LaunchFileAsync(file, &refused), E_ACCESSDENIED);
  EXPECT_EQ(refused, nullptr);
  sim::WaitUntilIdle();

  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 2u);  // the refused call launched nothing
  EXPECT_FALSE(launches[0].withOptions);
  EXPECT_TRUE(launches[0].neighbours.empty());
  EXPECT_TRUE(launches[0].result);
  EXPECT_TRUE(launches[1].withOptions);
  EXPECT_EQ(launches[1].neighboursFailure, E_INVALIDARG);
  EXPECT_TRUE(launches[1].neighbours.empty());
  EXPECT_TRUE(launches[1].result);
  plain->Release();
  filtered->Release();
  options->Release();
  file->Release();
}

}  // namespace
}  // namespace quillon::simtest
