// Query options handed out as their default interface, and the file query's evaluation
// of folder depth and search filter.
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

// Checks the simulated query options and the file queries made from them, from activation to the
// names found. The fixture creates five files, one of them in a subfolder, and its helpers turn a
// depth and a filter into options and then into a query. sim::EvaluateFileQuery runs the query and
// gives a result code with the names, which the tests compare in order. Making and running are
// separate steps, so a malformed filter shows only in the second. Whoever calls a helper releases
// the object it returns.
abi::IInspectable* Activate(std::u16string_view className) {
  abi::IInspectable* instance = nullptr;
  EXPECT_EQ(RoActivateInstance(Text(className).Get(), &instance), S_OK);
  return instance;
}

class QueryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The mixed case matters: in plain character order C.gif would come before a.png, while the
    // cases below expect a, b, C, notes. The file in sub is there to tell a deep query from a
    // shallow one.
    for (const char* name : {"Photos/b.JPG", "Photos/a.png", "Photos/C.gif", "Photos/notes.txt", "Photos/sub/deep.jpg"})
      Create(name);
  }

  // Query options straight from activation, used without QueryInterface.
  abi::IQueryOptions* NewOptions(abi::FolderDepth depth, std::u16string_view filter) {
    auto* options = reinterpret_cast<abi::IQueryOptions*>(Activate(u"Windows.Storage.Search.QueryOptions"));
    EXPECT_EQ(options->put_FolderDepth(depth), S_OK);
    // An empty filter is not set at all, so such a case runs with the filter the options have from
    // activation.
    if (!filter.empty()) {
      EXPECT_EQ(options->put_ApplicationSearchFilter(Text(filter).Get()), S_OK);
    }
    return options;
  }

  // Returns null when the call fails, and a caller that wants the reason passes failure. The
  // folder and its operations interface are released before the return, so the query must not
  // depend on the caller keeping them.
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
    // Equal addresses are what allows NewOptions, and the launcher tests' helper, to cast an
    // activated object straight to its default interface. If activation gave out another
    // interface, those casts would call through the wrong function table.
    EXPECT_EQ(face, static_cast<void*>(instance));
    static_cast<abi::IUnknown*>(face)->Release();
    instance->Release();
  }
}

TEST_F(QueryTest, OptionsKeepDepthAndFilterAndFailAsToldOrOnABadDepth) {
  abi::IQueryOptions* options = NewOptions(abi::FolderDepth::Deep, u"System.FileExtension:=(\".jpg\")");
  // Starts as the other depth, so that Deep below can only have come from the getter.
  abi::FolderDepth depth = abi::FolderDepth::Shallow;
  EXPECT_EQ(options->get_FolderDepth(&depth), S_OK);
  EXPECT_EQ(depth, abi::FolderDepth::Deep);
  abi::HSTRING filter = nullptr;
  EXPECT_EQ(options->get_ApplicationSearchFilter(&filter), S_OK);
  EXPECT_EQ(Take(filter), u"System.FileExtension:=(\".jpg\")");
  // 7 is no folder depth. The depth read at the end of the test is still Deep, which covers this
  // refusal as well as the planned one.
  EXPECT_EQ(options->put_FolderDepth(static_cast<abi::FolderDepth>(7)), E_INVALIDARG);

  // Counting on from CallCount aims the failure at the very next call, however often NewOptions
  // and the lines above have already called the setter.
  sim::FailCall("put_FolderDepth", sim::CallCount("put_FolderDepth") + 1, E_FAIL);
  EXPECT_EQ(options->put_FolderDepth(abi::FolderDepth::Shallow), E_FAIL);
  sim::FailCall("put_ApplicationSearchFilter", sim::CallCount("put_ApplicationSearchFilter") + 1, E_OUTOFMEMORY);
  EXPECT_EQ(options->put_ApplicationSearchFilter(Text(u"x").Get()), E_OUTOFMEMORY);
  EXPECT_EQ(options->get_FolderDepth(&depth), S_OK);
  EXPECT_EQ(depth, abi::FolderDepth::Deep);  // the failed calls changed nothing

  // This test has made no query yet, so call number 1 is the one NewQuery makes below.
  sim::FailCall("CreateFileQueryWithOptions", 1, E_ACCESSDENIED);
  HRESULT failure = S_OK;
  EXPECT_EQ(NewQuery(options, &failure), nullptr);
  EXPECT_EQ(failure, E_ACCESSDENIED);
  options->Release();
}

// One filter with what running it must give. A filter that does not parse is expected to give
// E_INVALIDARG and no names, while one that parses but matches nothing gives S_OK and no names.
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

// Some rows worked through. In a OR b AND .jpg, the left part gives a.png and b.JPG and the AND
// then leaves b.JPG; if AND bound tighter, a.png would stay too. In lower case, or is an ordinary
// word that has to match as well, so a or b finds nothing. The extension includes its dot, so
// "jpg" finds nothing. With >= ".p", .png and .txt sort at or after .p, while .gif and .jpg come
// before it. An unknown property matches no file, so its negation matches all four.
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
        // A property the simulation does not know is accepted and matches nothing.
        FilterCase{u"System.Size:>10", Shallow, S_OK, Names{}},
        FilterCase{u"System.Size:>10 OR notes", Shallow, S_OK, Names{u"notes.txt"}},
        FilterCase{u"NOT System.Author:(x OR y)", Shallow, S_OK, Names{u"a.png", u"b.JPG", u"C.gif", u"notes.txt"}},
        // AND and OR combine from left to right, side by side too.
        FilterCase{u"a OR b AND System.FileExtension:=\".jpg\"", Shallow, S_OK, Names{u"b.JPG"}},
        FilterCase{u"notes OR a System.FileExtension:=\".png\"", Shallow, S_OK, Names{u"a.png"}},
        FilterCase{u"System.FileExtension:(\".txt\" OR \".png\" AND \".png\")", Shallow, S_OK, Names{u"a.png"}},
        // A value without an operator on a text property starts the value it is compared with.
        FilterCase{u"System.FileExtension:\".jp\"", Shallow, S_OK, Names{u"b.JPG"}},
        FilterCase{u"System.FileExtension:=\".jp\"", Shallow, S_OK, Names{}},
        FilterCase{u"System.FileExtension:(\".p\" OR \".G\")", Shallow, S_OK, Names{u"a.png", u"C.gif"}},
        // <> and - are operators; an operator before a group holds for its values.
        FilterCase{u"System.FileExtension:<>\".txt\"", Shallow, S_OK, Names{u"a.png", u"b.JPG", u"C.gif"}},
        FilterCase{u"System.FileExtension:<>(\".txt\" AND \".gif\")", Shallow, S_OK, Names{u"a.png", u"b.JPG"}},
        FilterCase{u"-notes", Shallow, S_OK, Names{u"a.png", u"b.JPG", u"C.gif"}},
        FilterCase{u"-System.FileExtension:(\".jpg\" OR \".png\")", Shallow, S_OK, Names{u"C.gif", u"notes.txt"}},
        FilterCase{u"System.FileExtension:-\".gif\" a", Shallow, S_OK, Names{u"a.png"}},
        FilterCase{u"System.FileExtension:>=\".p\"", Shallow, S_OK, Names{u"a.png", u"notes.txt"}},
        FilterCase{u"\"unterminated", Shallow, E_INVALIDARG, Names{}},
        FilterCase{u"(open", Shallow, E_INVALIDARG, Names{}}));

// Groups and negations nest at most 64 deep: one more fails the query, and so does any
// deeper nesting, without exhausting the reader's stack. A long chain is no nesting.
TEST_F(QueryTest, NestingIsBoundedAndAFlatChainIsNot) {
  const auto repeated = [](std::u16string_view part, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
  };
  struct Limit {
    std::u16string filter;
    HRESULT result;
    Names names;
  };
  // Each row at the limit is paired with one just over it. A negation and a group each take a
  // level: 32 times -( makes 64 levels and is accepted, 33 times makes 66 and is refused. The
  // accepted negations are even in number, 64 or 32, so they cancel out and notes.txt matches as
  // if there were none. The rows with 10000 groups and 100000 negations must come back with an
  // error instead of overflowing the stack, and the chain of 100000 ORs must still find its last
  // word.
  const Limit limits[] = {
      {repeated(u"(", 64) + u"notes" + repeated(u")", 64), S_OK, {u"notes.txt"}},
      {repeated(u"(", 65) + u"notes" + repeated(u")", 65), E_INVALIDARG, {}},
      {repeated(u"NOT ", 64) + u"notes", S_OK, {u"notes.txt"}},
      {repeated(u"NOT ", 65) + u"notes", E_INVALIDARG, {}},
      {u"System.FileExtension:" + repeated(u"-(", 32) + u"\".txt\"" + repeated(u")", 32), S_OK, {u"notes.txt"}},
      {u"System.FileExtension:" + repeated(u"-(", 33) + u"\".txt\"" + repeated(u")", 33), E_INVALIDARG, {}},
      {repeated(u"(", 10000) + u"notes" + repeated(u")", 10000), E_INVALIDARG, {}},
      {repeated(u"-", 100000) + u"notes", E_INVALIDARG, {}},
      {repeated(u"x OR ", 100000) + u"notes", S_OK, {u"notes.txt"}},
  };
  for (const Limit& limit : limits) {
    // Cut to 80 characters because the longest filter has 500,005: 100000 times the five of "x OR
    // " and then "notes". Shorter filters are shown whole.
    SCOPED_TRACE(sim::Utf8(limit.filter.substr(0, 80)));
    abi::IQueryOptions* options = NewOptions(Shallow, limit.filter);
    abi::IStorageFileQueryResult* query = NewQuery(options);
    // Too deep a nesting is no reason to refuse the query here; the error comes from the
    // evaluation.
    ASSERT_NE(query, nullptr);
    const sim::QueryEvaluation evaluation = sim::EvaluateFileQuery(query);
    EXPECT_EQ(evaluation.result, limit.result);
    EXPECT_EQ(evaluation.names, limit.names);
    query->Release();
    options->Release();
  }
}

}  // namespace
}  // namespace quillon::simtest
