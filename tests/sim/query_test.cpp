// Query options handed out as their default interface, and the file query's evaluation
// of folder depth and search filter.
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

abi::IInspectable* Activate(std::u16string_view className) {
  abi::IInspectable* instance = nullptr;
  EXPECT_EQ(RoActivateInstance(Text(className).Get(), &instance), S_OK);
  return instance;
}

class QueryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    for (const char* name : {"Photos/b.JPG", "Photos/a.png", "Photos/C.gif", "Photos/notes.txt", "Photos/sub/deep.jpg"})
      Create(name);
  }

  // Query options straight from activation, used without QueryInterface.
  abi::IQueryOptions* NewOptions(abi::FolderDepth depth, std::u16string_view filter) {
    auto* options = reinterpret_cast<abi::IQueryOptions*>(Activate(u"Windows.Storage.Search.QueryOptions"));
    EXPECT_EQ(options->put_FolderDepth(depth), S_OK);
    if (!filter.empty()) {
      EXPECT_EQ(options->put_ApplicationSearchFilter(Text(filter).Get()), S_OK);
    }
    return options;
  }

  abi::IStorageFileQueryResult* NewQuery(abi::IQueryOptions* options, HRESULT* failure = nullptr) {
    abi::IStorageFolder* photos = Folder(u"C:\\Photos");
    auto* operations = As<abi::IStorageFolderQueryOperations>(photos);
    abi::IStorageFileQueryResult* query = nullptr;
    const HRESULT result = operations->CreateFileQueryWithOptions(options, &query);
    if (failure != nullptr) *failure = result;
    operations->Release();
    photos->Release();
    return query;
  }
};

TEST_F(QueryTest, ActivationHandsOutTheDefaultInterfaceAsTheObjectsIdentity) {
  for (const auto& [name, iid] : {std::pair{u"Windows.Storage.Search.QueryOptions", abi::IidOf<abi::IQueryOptions>},
                                  std::pair{u"Windows.System.LauncherOptions", abi::IidOf<abi::ILauncherOptions>}}) {
    abi::IInspectable* instance = Activate(name);
    ASSERT_NE(instance, nullptr);
    void* face = nullptr;
    ASSERT_EQ(instance->QueryInterface(iid, &face), S_OK);
    EXPECT_EQ(face, static_cast<void*>(instance));
    static_cast<abi::IUnknown*>(face)->Release();
    instance->Release();
  }
}

TEST_F(QueryTest, OptionsKeepDepthAndFilterAndFailAsToldOrOnABadDepth) {
  abi::IQueryOptions* options = NewOptions(abi::FolderDepth::Deep, u"System.FileExtension:=(\".jpg\")");
  abi::FolderDepth depth = abi::FolderDepth::Shallow;
  EXPECT_EQ(options->get_FolderDepth(&depth), S_OK);
  EXPECT_EQ(depth, abi::FolderDepth::Deep);
  abi::HSTRING filter = nullptr;
  EXPECT_EQ(options->get_ApplicationSearchFilter(&filter), S_OK);
  EXPECT_EQ(Take(filter), u"System.FileExtension:=(\".jpg\")");
  EXPECT_EQ(options->put_FolderDepth(static_cast<abi::FolderDepth>(7)), E_INVALIDARG);

  sim::FailCall("put_FolderDepth", sim::CallCount("put_FolderDepth") + 1, E_FAIL);
  EXPECT_EQ(options->put_FolderDepth(abi::FolderDepth::Shallow), E_FAIL);
  sim::FailCall("put_ApplicationSearchFilter", sim::CallCount("put_ApplicationSearchFilter") + 1, E_OUTOFMEMORY);
  EXPECT_EQ(options->put_ApplicationSearchFilter(Text(u"x").Get()), E_OUTOFMEMORY);
  EXPECT_EQ(options->get_FolderDepth(&depth), S_OK);
  EXPECT_EQ(depth, abi::FolderDepth::Deep);  // the failed calls changed nothing

  sim::FailCall("CreateFileQueryWithOptions", 1, E_ACCESSDENIED);
  HRESULT failure = S_OK;
  EXPECT_EQ(NewQuery(options, &failure), nullptr);
  EXPECT_EQ(failure, E_ACCESSDENIED);
  options->Release();
}

struct FilterCase {
  const char16_t* filter;
  abi::FolderDepth depth;
  HRESULT result;
  std::vector<std::u16string> names;
};

class FilterTest : public QueryTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, GivesTheMatchingFilesInNameOrder) {
  const FilterCase wanted = GetParam();
  abi::IQueryOptions* options = NewOptions(wanted.depth, wanted.filter);
  abi::IStorageFileQueryResult* query = NewQuery(options);
  ASSERT_NE(query, nullptr);  // a filter is parsed when the query runs, not when it is made
  const sim::QueryEvaluation evaluation = sim::EvaluateFileQuery(query);
  EXPECT_EQ(evaluation.result, wanted.result);
  EXPECT_EQ(evaluation.names, wanted.names);
  query->Release();
  options->Release();
}

using Names = std::vector<std::u16string>;
constexpr auto Shallow = abi::FolderDepth::Shallow;

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTest,
    ::testing::Values(
        FilterCase{u"", Shallow, S_OK, Names{u"a.png", u"b.JPG", u"C.gif", u"notes.txt"}},
        FilterCase{u"System.FileExtension:=(\".jpg\" OR \".png\")", Shallow, S_OK, Names{u"a.png", u"b.JPG"}},
        FilterCase{u"System.FileExtension:=(\".JPG\")", Shallow, S_OK, Names{u"b.JPG"}},
        FilterCase{u"system.fileextension:=\".gif\"", Shallow, S_OK, Names{u"C.gif"}},
        FilterCase{u"System.FileExtension:=(\".jpg\")", abi::FolderDepth::Deep, S_OK, Names{u"b.JPG", u"deep.jpg"}},
        FilterCase{u"System.FileExtension:=(\"jpg\")", Shallow, S_OK, Names{}},
        FilterCase{u"NOTE", Shallow, S_OK, Names{u"notes.txt"}}, FilterCase{u".jpg", Shallow, S_OK, Names{u"b.JPG"}},
        FilterCase{u"System.FileExtension:=(\".jpg\" OR", Shallow, E_INVALIDARG, Names{}},
        // Side by side, both must match: no file has two extensions.
        FilterCase{u"System.FileExtension:=(\".jpg\" \".png\")", Shallow, S_OK, Names{}},
        // The documented forms of the same condition, and the keywords in capitals only.
        FilterCase{u"System.FileExtension:(=\".jpg\" OR =\".png\")", Shallow, S_OK, Names{u"a.png", u"b.JPG"}},
        FilterCase{u"System.FileExtension:=\".jpg\" OR System.FileExtension:=\".png\"", Shallow, S_OK,
                   Names{u"a.png", u"b.JPG"}},
        FilterCase{u"SYSTEM.FILEEXTENSION:(=\".JPG\" OR \".gif\")", Shallow, S_OK, Names{u"b.JPG", u"C.gif"}},
        FilterCase{u"System.FileExtension:=(\".jpg\" or \".png\")", Shallow, S_OK, Names{}},
        FilterCase{u"System.FileExtension:=\".jpg\" AND NOT b", Shallow, S_OK, Names{}},
        FilterCase{u"NOT System.FileExtension:(\".jpg\" OR \".png\")", Shallow, S_OK, Names{u"C.gif", u"notes.txt"}},
        FilterCase{u"(notes OR c) AND NOT System.FileExtension:=.txt", Shallow, S_OK, Names{u"C.gif"}},
        FilterCase{u"a or b", Shallow, S_OK, Names{}}, FilterCase{u"ORANGE", Shallow, S_OK, Names{}},
        FilterCase{u"System.FileExtension:(=\".jpg\" OR)", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"System.FileExtension:", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"notes NOT", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"OR notes", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"System.FileExtension:=()", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"System.FileExtension:=(\".jpg)", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"System.Size:>10", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"\"unterminated", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"(open", Shallow, E_INVALIDARG, Names{}}));

}  // namespace
}  // namespace quillon::simtest
