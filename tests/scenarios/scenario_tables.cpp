/*
 * Holds, row by row, what is arranged on the platform for a share or a launch and the outcome
 * expected; nothing here runs a scenario. FailAsTheRowSays turns a row's faults into failures by
 * call name and occurrence, and PlanAsTheRowSays applies its plans to the first call of each name.
 * The header has to be included, because without its extern declarations these const objects would
 * be local to this file. Definition order matters too, since later tables copy AllNeighbours.
 */
#include "tests/scenarios/scenario_tables.h"

namespace quillon::scenarios {

// What is absent counts as well: gone.txt, lost.txt and the folder none are named in share lists
// but not here, so their lookups fail without any arranged fault. C:\a\z.txt is found only as
// A/z.txt, so the lookup has to ignore case.
const std::vector<std::string> ShareTree = {"d/a.txt", "d/b.txt", "d/c.txt",     "A/x.txt",    "B/y.txt",
                                            "A/z.txt", "d/sub/",  "d/sub/e.txt", "d/ab/x.txt", "d/a/y.txt"};

// The counts include lookups that fail. Only the last folder is kept, so A, B, A costs three
// folder lookups, and its text is compared with case, so A then a costs two. A failed item drops
// only itself, while a failed folder or a malformed entry ends the share with no sheet, whatever
// was found before. Occurrences run across the whole share: with a.txt and b.txt in one folder,
// put_Completed 1 belongs to the folder and 2 to a.txt, which leaves b.txt.
const std::vector<ShareScenario> ShareScenarios = {
    {"empty_list", u"", {}, 0, 0, {}},
    {"only_spaces", u"    ", {}, 0, 0, {}},
    {"three_in_one_folder", u"C:\\d\\a.txt C:\\d\\b.txt C:\\d\\c.txt", {}, 1, 3, {u"a.txt", u"b.txt", u"c.txt"}},
    {"folders_a_b_a", u"C:\\A\\x.txt C:\\B\\y.txt C:\\A\\z.txt", {}, 3, 3, {u"x.txt", u"y.txt", u"z.txt"}},
    {"folder_case_differs", u"C:\\A\\x.txt C:\\a\\z.txt", {}, 2, 2, {u"x.txt", u"z.txt"}},
    {"quoted_and_a_folder", u"\"C:\\d\\a.txt\"C:\\d\\sub", {}, 1, 2, {u"a.txt", u"sub"}},
    {"items_that_fail", u"C:\\d\\gone.txt C:\\d\\lost.txt", {}, 1, 2, {}},
    {"one_item_fails", u"C:\\d\\a.txt C:\\d\\gone.txt C:\\d\\c.txt", {}, 1, 3, {u"a.txt", u"c.txt"}},
    {"malformed_after_two_good", u"C:\\d\\a.txt C:\\d\\b.txt notes.txt C:\\d\\c.txt", {}, 1, 2, {}},
    {"unclosed_quote_at_the_end", u"C:\\d\\a.txt \"C:\\d\\b.txt", {}, 1, 1, {}},
    {"failed_folder_mid_list", u"C:\\d\\a.txt C:\\none\\b.txt C:\\d\\c.txt", {}, 2, 1, {}},
    {"entry_ending_in_a_backslash", u"C:\\d\\a.txt C:\\d\\", {}, 1, 2, {u"a.txt"}},
    {"folder_lookup_refused_at_once", u"C:\\d\\a.txt C:\\A\\x.txt", {{"GetFolderFromPathAsync", 2}}, 2, 1, {}},
    {"folder_lookup_failing_later", u"C:\\d\\a.txt C:\\A\\x.txt", {{"GetFolderFromPathAsync", 1, true}}, 1, 0, {}},
    {"item_lookup_refused_at_once",
     u"C:\\d\\a.txt C:\\d\\b.txt C:\\d\\c.txt",
     {{"GetItemAsync", 2}},
     1,
     3,
     {u"a.txt", u"c.txt"}},
    {"item_lookup_failing_later", u"C:\\d\\a.txt C:\\d\\b.txt", {{"GetItemAsync", 1, true}}, 1, 2, {u"b.txt"}},
    {"folder_handler_not_attached", u"C:\\d\\a.txt", {{"put_Completed", 1}}, 1, 0, {}},
    {"item_handler_not_attached", u"C:\\d\\a.txt C:\\d\\b.txt", {{"put_Completed", 2}}, 1, 2, {u"b.txt"}},
    {"item_result_unreadable", u"C:\\d\\a.txt C:\\d\\b.txt", {{"GetResults", 2}}, 1, 2, {u"b.txt"}},
    {"folder_result_unreadable", u"C:\\d\\a.txt C:\\d\\b.txt", {{"GetResults", 1}}, 1, 0, {}},
#if !defined(_WIN32)
    // Natively only: under Wine the task allocator is the system's, which no test can fail.
    {"collection_cannot_grow", u"C:\\d\\a.txt C:\\d\\b.txt", {{"CoTaskMemAlloc", 1}}, 1, 2, {u"a.txt", u"b.txt"}},
#endif
    // A subfolder of the cached folder, whose folder part begins with the cached one, and a
    // sibling whose name begins the cached folder's name are other folders: each is looked
    // up, and its item found there.
    {"folder_then_its_subfolder", u"C:\\d\\a.txt C:\\d\\sub\\e.txt", {}, 2, 2, {u"a.txt", u"e.txt"}},
    {"folder_then_its_prefix_sibling", u"C:\\d\\ab\\x.txt C:\\d\\a\\y.txt", {}, 2, 2, {u"x.txt", u"y.txt"}},
};

const char* WhenName(When when) {
  switch (when) {
    case When::Worker:
      return "worker";
    case When::AfterAttach:
      return "after_attach";
    case When::BeforeAttach:
      return "before_attach";
    case When::Inline:
      return "inline";
    case When::Held:
      return "held";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler that checks
  // switches can point out a new enumerator that has no name here.
  return "unknown";
}

// The names are deliberately out of order, and deep.jpg sits one folder down, where a query of the
// launched file's own folder must not find it.
const std::vector<std::string> LaunchTree = {"Photos/b.jpg", "Photos/a.png", "Photos/C.gif", "Photos/notes.txt",
                                             "Photos/sub/deep.jpg"};
const std::u16string LaunchedFile = u"C:\\Photos\\b.jpg";
// This is name order without regard to case; by character code C.gif would come first. The
// launched file is in the list itself. Keep this above FilterRows and ChainRows: objects in one
// file are initialized in order of definition, and both tables copy it.
const std::vector<std::u16string> AllNeighbours{u"a.png", u"b.jpg", u"C.gif", u"notes.txt"};

// A filter that starts with a quote is wrapped as an extension list, so ".GIF" in quotes becomes
// System.FileExtension:=(".GIF") and still matches C.gif. Other text passes through unchanged, and
// null and empty both set no filter.
const std::vector<FilterRow> FilterRows = {
    {"Null", nullptr, u"(none)", AllNeighbours},
    {"Empty", u"", u"(none)", AllNeighbours},
    {"QuotedList", u"\".jpg\" OR \".png\"", u"System.FileExtension:=(\".jpg\" OR \".png\")", {u"a.png", u"b.jpg"}},
    {"QuotedOne", u"\".GIF\"", u"System.FileExtension:=(\".GIF\")", {u"C.gif"}},
    {"CompleteFilter",
     u"System.FileExtension:(=\".jpg\" OR =\".gif\")",
     u"System.FileExtension:(=\".jpg\" OR =\".gif\")",
     {u"b.jpg", u"C.gif"}},
    {"PlainWord", u".png", u".png", {u"a.png"}},
    // Only the very first character decides: this is a phrase, matched against names.
    {"LeadingSpace", u" \".txt\"", u" \".txt\"", {u"notes.txt"}},
};

// Fields left out keep the header's defaults, and those given must follow its declaration order.
// Failing to build or set the neighbour query costs only the neighbours: the launch still goes out
// with options and nothing is posted. A refused launch with options falls back to LaunchFileAsync,
// and only when that is refused too is the failure posted. A launch that ends in an error is
// posted, but one that ends with false is not. put_Completed 2 is the file lookup's handler and 3
// the launch's, after the folder's.
const std::vector<ChainRow> ChainRows = {
    {.name = "Launched", .launched = true, .withOptions = true, .neighbours = AllNeighbours},
    {.name = "FolderLookupFailed", .faults = {{"GetFolderFromPathAsync", 1, true}}, .posted = true},
    {.name = "FolderLookupCancelled", .plans = {{"GetFolderFromPathAsync", When::Worker, 0, true}}, .posted = true},
    {.name = "NoQueryOperationsView", .faults = {{"QueryInterface:IStorageFolderQueryOperations", 1}}, .posted = true},
    {.name = "FileQueryNotMade", .faults = {{"CreateFileQueryWithOptions", 1}}, .launched = true, .withOptions = true},
    {.name = "NoSecondOptionsView",
     .faults = {{"QueryInterface:ILauncherOptions2", 1}},
     .launched = true,
     .withOptions = true},
    {.name = "NeighbouringFilesQueryRefused",
     .faults = {{"put_NeighboringFilesQuery", 1}},
     .launched = true,
     .withOptions = true},
    {.name = "FileLookupFailed", .faults = {{"GetFileFromPathAsync", 1, true}}, .posted = true},
    {.name = "LaunchWithOptionsRefused", .faults = {{"LaunchFileWithOptionsAsync", 1}}, .launched = true},
    {.name = "BothLaunchesRefused",
     .faults = {{"LaunchFileWithOptionsAsync", 1}, {"LaunchFileAsync", 1}},
     .posted = true},
    {.name = "LaunchEndedInError",
     .plans = {{"LaunchFileWithOptionsAsync", When::Worker, static_cast<std::int32_t>(0x80070005u)}},
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours,
     .posted = true},
    {.name = "LaunchEndedFalse",
     .plans = {{"LaunchFileWithOptionsAsync", When::Inline, 0, false, false}},
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours},
    // The file's lookup done before the folder's: the launch still waits for the query.
    {.name = "FileLookupCompletesFirst",
     .plans = {{"GetFileFromPathAsync", When::BeforeAttach}, {"GetFolderFromPathAsync", When::AfterAttach}},
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours},
    // A chain that cannot attach its next handler reports it.
    {.name = "FileHandlerNotAttached", .faults = {{"put_Completed", 2}}, .posted = true},
    {.name = "LaunchHandlerNotAttached",
     .faults = {{"put_Completed", 3}},
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours,
     .posted = true},
    // Completions inline and before the attach: the handler runs as soon as it is attached.
    {.name = "EverythingInline",
     .everything = When::Inline,
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours,
     .onHostThread = true},
    {.name = "EverythingBeforeAttach",
     .everything = When::BeforeAttach,
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours,
     .onHostThread = true},
    {.name = "EverythingAfterAttach",
     .everything = When::AfterAttach,
     .launched = true,
     .withOptions = true,
     .neighbours = AllNeighbours},
};

// Rows follow the order of the preparation's steps, except that the handler row comes last.
// refreshed is a count while emptied is an index from 0, so refreshed 2 with emptied 2 means slots
// 0 and 1 were renewed and the next was left empty. FileLookupNotStarted has 6 and 5 instead: the
// sixth slot was renewed and then left empty. MissingFile and NoBackslash stop at 1, which places
// both checks between the first factory and the second.
const std::vector<ExitRow> ExitRows = {
    {.name = "NullPath", .path = nullptr},
    {.name = "FolderFactoryRefused",
     .path = u"C:\\Photos\\b.jpg",
     .factoryOf = "Windows.Storage.StorageFolder",
     .refreshed = 0,
     .emptied = 0},
    {.name = "MissingFile", .path = u"C:\\Photos\\missing.jpg", .fileNotFound = true, .refreshed = 1},
    // A file that exists, named without a backslash: the split ends it.
    {.name = "NoBackslash", .path = u"C:/Photos/b.jpg", .refreshed = 1},
    {.name = "FileFactoryRefused",
     .path = u"C:\\Photos\\b.jpg",
     .factoryOf = "Windows.Storage.StorageFile",
     .refreshed = 1,
     .emptied = 1},
    {.name = "LauncherFactoryRefused",
     .path = u"C:\\Photos\\b.jpg",
     .factoryOf = "Windows.System.Launcher",
     .refreshed = 2,
     .emptied = 2},
    {.name = "LauncherOptionsNotActivated",
     .path = u"C:\\Photos\\b.jpg",
     .instanceOf = "Windows.System.LauncherOptions",
     .refreshed = 3,
     .emptied = 3},
    {.name = "QueryOptionsNotActivated",
     .path = u"C:\\Photos\\b.jpg",
     .instanceOf = "Windows.Storage.Search.QueryOptions",
     .refreshed = 4,
     .emptied = 4},
    {.name = "FolderDepthRefused", .path = u"C:\\Photos\\b.jpg", .call = "put_FolderDepth", .refreshed = 5},
    {.name = "SearchFilterRefused",
     .path = u"C:\\Photos\\b.jpg",
     .call = "put_ApplicationSearchFilter",
     .refreshed = 5},
    {.name = "FolderLookupNotStarted", .path = u"C:\\Photos\\b.jpg", .call = "GetFolderFromPathAsync", .refreshed = 5},
    {.name = "FileLookupNotStarted",
     .path = u"C:\\Photos\\b.jpg",
     .call = "GetFileFromPathAsync",
     .refreshed = 6,
     .emptied = 5},
    {.name = "HandlerNotAttached", .path = u"C:\\Photos\\b.jpg", .call = "put_Completed", .pins = true, .refreshed = 6},
};

}  // namespace quillon::scenarios
