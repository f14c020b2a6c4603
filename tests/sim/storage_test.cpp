// Storage lookups over a real tree: the platform's path rules, case-insensitive
// components, items of both kinds, and faults by occurrence.
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

// Win32 error codes in HRESULT form: 0x8007 in the upper half, the error number in the lower, so
// 0x8007010B carries error 267.
constexpr HRESULT FileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT NotAFolder = static_cast<HRESULT>(0x8007010Bu);
constexpr HRESULT InvalidName = static_cast<HRESULT>(0x8007007Bu);
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005u);

class StorageTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Create("Photos/Beach.JPG");
    Create("Photos/sub/");
    Create("notes.txt");
    Create("unc/docs/");
    sim::Mount(u"\\\\server\\share", (root_ / "unc").string());
  }
};

// Borrows the object: the reference gained through As is released here and Take frees the string,
// so the caller still has its own reference to release.
std::u16string PathOf(abi::IUnknown* object) {
  abi::IStorageItem* item = As<abi::IStorageItem>(object);
  if (item == nullptr) return u"<no item>";
  abi::HSTRING path = nullptr;
  item->get_Path(&path);
  item->Release();
  return Take(path);
}

// Has no fallback for an object without IStorageItem, unlike PathOf, so pass only storage items.
std::u16string NameOf(abi::IUnknown* object) {
  abi::IStorageItem* item = As<abi::IStorageItem>(object);
  abi::HSTRING name = nullptr;
  item->get_Name(&name);
  item->Release();
  return Take(name);
}

struct PathCase {
  const char16_t* path;
  bool folder;            // looked up as a folder, else as a file
  HRESULT result;         // of the lookup, at once or through the operation
  const char16_t* found;  // the item's path when it succeeds
};

class PathRuleTest : public StorageTest, public ::testing::WithParamInterface<PathCase> {};

// Folder and File merge a refusal at once with a failure through the operation, so each row states
// one result and does not tell which way it came.
TEST_P(PathRuleTest, FollowsThePlatformsRules) {
  const PathCase rule = GetParam();
  HRESULT result = S_OK;
  abi::IUnknown* found = rule.folder ? static_cast<abi::IUnknown*>(Folder(rule.path, &result))
                                     : static_cast<abi::IUnknown*>(File(rule.path, &result));
  EXPECT_EQ(result, rule.result);
  // A failed lookup hands out nothing, so there is no reference to release on this path.
  if (abi::Failed(rule.result)) {
    EXPECT_EQ(found, nullptr);
    return;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(PathOf(found), rule.found);
  found->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathRuleTest,
    ::testing::Values(
        PathCase{u"C:\\Photos", true, S_OK, u"C:\\Photos"}, PathCase{u"c:\\PHOTOS\\", true, S_OK, u"C:\\Photos"},
        PathCase{u"C:\\", true, S_OK, u"C:\\"},
        PathCase{u"\\\\server\\share\\DOCS", true, S_OK, u"\\\\server\\share\\docs"},
        PathCase{u"C:\\photos\\beach.jpg", false, S_OK, u"C:\\Photos\\Beach.JPG"},
        PathCase{u"C:", true, E_INVALIDARG, nullptr}, PathCase{u"C:Photos", true, E_INVALIDARG, nullptr},
        PathCase{u"Photos", true, E_INVALIDARG, nullptr}, PathCase{u"\\Photos", true, E_INVALIDARG, nullptr},
        PathCase{u"", true, E_INVALIDARG, nullptr}, PathCase{u"C:/Photos", true, E_INVALIDARG, nullptr},
        PathCase{u"C:\\Photos/sub", true, E_INVALIDARG, nullptr},
        PathCase{u"C:\\Photos\\\\sub", true, E_INVALIDARG, nullptr},
        PathCase{u"C:\\Photos\\..\\notes.txt", false, E_INVALIDARG, nullptr},
        PathCase{u"\\\\server", true, E_INVALIDARG, nullptr}, PathCase{u"C:\\Missing", true, FileNotFound, nullptr},
        PathCase{u"D:\\Photos", true, FileNotFound, nullptr}, PathCase{u"C:\\notes.txt", true, NotAFolder, nullptr},
        PathCase{u"C:\\notes.txt\\", false, InvalidName, nullptr},
        PathCase{u"C:\\Photos", false, E_INVALIDARG, nullptr}));

TEST_F(StorageTest, GetItemAsyncFindsFilesAndFoldersCaseInsensitively) {
  abi::IStorageFolder* photos = Folder(u"C:\\Photos");
  ASSERT_NE(photos, nullptr);
  struct ItemCase {
    const char16_t* name;
    bool folder;
    const char16_t* path;
  };
  for (const ItemCase& wanted :
       {ItemCase{u"beach.jpg", false, u"C:\\Photos\\Beach.JPG"}, ItemCase{u"SUB", true, u"C:\\Photos\\sub"}}) {
    // Planned again on each pass, because a plan made this way covers only the next completion.
    sim::PlanNextCompletion("GetItemAsync", {sim::Completion::Inline});
    abi::ItemOperation* operation = nullptr;
    ASSERT_EQ(photos->GetItemAsync(Text(wanted.name).Get(), &operation), S_OK);
    abi::IStorageItem* item = nullptr;
    ASSERT_EQ(operation->GetResults(&item), S_OK);
    EXPECT_EQ(PathOf(item), wanted.path);
    // Starting at 2, which is neither answer, makes a call that leaves its output unwritten fail
    // the comparisons below.
    abi::boolean isFile = 2;
    abi::boolean isFolder = 2;
    EXPECT_EQ(item->IsOfType(abi::StorageItemTypesFile, &isFile), S_OK);
    EXPECT_EQ(item->IsOfType(abi::StorageItemTypesFolder, &isFolder), S_OK);
    EXPECT_EQ(isFile, wanted.folder ? 0 : 1);
    EXPECT_EQ(isFolder, wanted.folder ? 1 : 0);
    // The interfaces an item offers have to agree with IsOfType: a file must refuse
    // IStorageFolder. A successful As adds a reference of its own.
    abi::IStorageFolder* asFolder = As<abi::IStorageFolder>(item);
    EXPECT_EQ(asFolder != nullptr, wanted.folder);
    if (asFolder != nullptr) asFolder->Release();
    item->Release();
    operation->Release();
  }
  photos->Release();
}

TEST_F(StorageTest, GetItemAsyncRefusesAnEmptyNameAtOnceAndFailsAMissingOneThroughTheOperation) {
  abi::IStorageFolder* root = Folder(u"C:\\");
  ASSERT_NE(root, nullptr);
  // Any non-null pointer will do here. It is never used as an operation and only shows that the
  // refused call clears the output.
  abi::ItemOperation* operation = reinterpret_cast<abi::ItemOperation*>(root);
  // A null HSTRING is the empty string, so this asks for an item with an empty name.
  EXPECT_EQ(root->GetItemAsync(nullptr, &operation), E_INVALIDARG);
  EXPECT_EQ(operation, nullptr);

  sim::PlanNextCompletion("GetItemAsync", {sim::Completion::Inline});
  ASSERT_EQ(root->GetItemAsync(Text(u"missing.txt").Get(), &operation), S_OK);
  abi::IStorageItem* item = nullptr;
  // The call itself succeeded, so the missing file shows only here, and the operation still has to
  // be released.
  EXPECT_EQ(operation->GetResults(&item), FileNotFound);
  operation->Release();

  sim::PlanNextCompletion("GetItemAsync", {sim::Completion::Inline});
  ASSERT_EQ(root->GetItemAsync(Text(u"notes.txt").Get(), &operation), S_OK);
  ASSERT_EQ(operation->GetResults(&item), S_OK);
  EXPECT_EQ(PathOf(item), u"C:\\notes.txt");
  EXPECT_EQ(NameOf(item), u"notes.txt");
  item->Release();
  operation->Release();
  root->Release();
}

// Four identical calls run in a row, so only the occurrence number decides which of them fail: the
// second is refused at once, the third starts but fails in GetResults, and the first and fourth
// succeed.
TEST_F(StorageTest, FaultsHitTheChosenOccurrenceAtOnceOrThroughTheOperation) {
  abi::IStorageFolder* photos = Folder(u"C:\\Photos");
  ASSERT_NE(photos, nullptr);
  // Occurrences count from 1 for each call name. The folder lookup above goes through
  // GetFolderFromPathAsync and so does not shift them.
  sim::FailCall("GetItemAsync", 2, AccessDenied);
  sim::FailCall("GetItemAsync", 3, E_OUTOFMEMORY, sim::FaultMode::ThroughOperation);
  sim::PlanCompletionsFrom("GetItemAsync", 1, {sim::Completion::Inline});
  // When call is a failure, results is not looked at, so the S_OK beside AccessDenied is only a
  // filler.
  struct Expected {
    HRESULT call;
    HRESULT results;
  };
  for (const Expected expected :
       {Expected{S_OK, S_OK}, Expected{AccessDenied, S_OK}, Expected{S_OK, E_OUTOFMEMORY}, Expected{S_OK, S_OK}}) {
    abi::ItemOperation* operation = nullptr;
    EXPECT_EQ(photos->GetItemAsync(Text(u"Beach.JPG").Get(), &operation), expected.call);
    if (abi::Failed(expected.call)) {
      EXPECT_EQ(operation, nullptr);
      continue;
    }
    abi::IStorageItem* item = nullptr;
    EXPECT_EQ(operation->GetResults(&item), expected.results);
    EXPECT_EQ(item != nullptr, abi::Succeeded(expected.results));
    if (item != nullptr) item->Release();
    operation->Release();
  }
  // The refused call counts as well, which is why this is 4 and not 3.
  EXPECT_EQ(sim::CallCount("GetItemAsync"), 4u);
  photos->Release();
}

}  // namespace
}  // namespace quillon::simtest

namespace quillon::simtest {
namespace {

// A slot the simulation does not simulate answers E_NOTIMPL and empties what it would hand
// out, whatever the caller left there, so a caller that releases or frees it on return
// touches nothing.
TEST_F(StorageTest, ASlotThatIsNotSimulatedAnswersNotImplementedAndHandsOutNothing) {
  abi::IStorageFile* file = File(u"C:\\notes.txt");
  abi::IStorageFolder* folder = Folder(u"C:\\Photos");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(folder, nullptr);
  abi::IStorageItem* item = As<abi::IStorageItem>(file);
  abi::IStorageFolderQueryOperations* queries = As<abi::IStorageFolderQueryOperations>(folder);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(queries, nullptr);
  // A recognisable non-null value that is only compared and never followed. If a slot left it in
  // place, the null checks below would fail.
  void* const left = reinterpret_cast<void*>(std::uintptr_t{0xBAD});

  auto* string = static_cast<abi::HSTRING>(left);
  EXPECT_EQ(file->get_ContentType(&string), E_NOTIMPL);
  EXPECT_EQ(string, nullptr);
  auto* action = static_cast<abi::IAsyncAction*>(left);
  EXPECT_EQ(item->DeleteAsyncOverloadDefaultOptions(&action), E_NOTIMPL);
  EXPECT_EQ(action, nullptr);
  auto* folderQuery = static_cast<abi::IStorageFolderQueryResult*>(left);
  EXPECT_EQ(queries->CreateFolderQueryOverloadDefault(&folderQuery), E_NOTIMPL);
  EXPECT_EQ(folderQuery, nullptr);
  // Starts as true so that the 0 below proves the call wrote it.
  abi::boolean supported = 1;
  EXPECT_EQ(queries->IsCommonFileQuerySupported(abi::CommonFileQuery::DefaultQuery, &supported), E_NOTIMPL);
  EXPECT_EQ(supported, 0);
  // This slot has no output to empty, so only the answer is checked.
  EXPECT_EQ(file->MoveAndReplaceAsync(nullptr, nullptr), E_NOTIMPL);

  // These two are further references to the same file and folder. Each needs its own Release, or
  // the check in TearDown reports live objects.
  queries->Release();
  item->Release();
  folder->Release();
  file->Release();
}

}  // namespace
}  // namespace quillon::simtest
