// What a host should never pass, and what the exports do with it, in both builds (under
// Wine on the shipped DLL): null pointers, quotes left open, a million entries, paths at the
// platform's length limit, filters of 100,000 characters, invalid UTF-16 and a window
// handle that is not a window. Each case has its one outcome, and leaves nothing behind.
#include <functional>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/support/library_fixture.h"
#include "tests/support/shown_text.h"

namespace quillon::fault_sweep {
namespace {

using quillon::launch::LaunchFailureMessage;
// What the platform answers for a handle that names no window.
constexpr HRESULT InvalidWindowHandle = static_cast<HRESULT>(0x80070578);
HWND NotAWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0xBAD0}); }
// The platform's limit on the length of a path.
constexpr std::size_t PathLimit = 32767;

std::u16string Repeated(const std::u16string& part, std::size_t times) {
  std::u16string text;
  text.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += part;
  return text;
}

// A filter of exactly length characters: the term, then " OR " and the term again until
// the last term, which alone names the other extension; a filter cut short loses it.
std::u16string LongFilter(const std::u16string& jpg, const std::u16string& png, std::size_t length) {
  std::u16string filter = jpg;
  const std::u16string more = u" OR " + jpg;
  const std::u16string last = u" OR " + png;
  while (filter.size() + more.size() + last.size() <= length) filter += more;
  filter += last;
  filter.insert(jpg.size(), length - filter.size(), u' ');  // padding where spaces already stand
  return filter;
}

const std::u16string MillionEntries = Repeated(u"C:\\A\\a?b ", 999999) + u"C:\\A\\x.txt";
const std::u16string LongQuotedFilter = LongFilter(u"\".jpg\"", u"\".png\"", 100000);
const std::u16string LongPlainFilter =
    LongFilter(u"System.FileExtension:=\".jpg\"", u"System.FileExtension:=\".png\"", 100000);

class BadInputTable;

struct BadInput {
  const char* name;
  std::function<void()> arrange;
  // The exports as the host calls them; the last call's result is the outcome's.
  std::function<int(BadInputTable&)> call;
  const char* outcome;
};
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class BadInputTable : public control::LibraryFixture, public testing::WithParamInterface<BadInput> {
 public:
  using LibraryFixture::Path;

  void SetUp() override {
    LibraryFixture::SetUp();
    Create({"A/x.txt", "A/y.txt", "B/z.txt", "Photos/b.jpg", "Photos/a.png", "Photos/notes.txt"});
    control::SetDefaultCompletion({control::Completion::Inline});
  }

  // The exports with the tree's paths, as the host calls them; a null text stays null.
  int Share(const char16_t* list, const char16_t* title = u"T", const char16_t* description = u"D",
            HWND window = nullptr) {
    const control::Text pathList = list == nullptr ? control::Text() : Path(list);
    const control::Text titleText = title == nullptr ? control::Text() : control::TextOf(title);
    const control::Text descriptionText = description == nullptr ? control::Text() : control::TextOf(description);
    return module_->ShareThisList(window == nullptr ? Window() : window, list == nullptr ? nullptr : pathList.c_str(),
                                  title == nullptr ? nullptr : titleText.c_str(),
                                  description == nullptr ? nullptr : descriptionText.c_str());
  }
  int Share(const std::u16string& list) { return Share(list.c_str()); }
  int Launch(const char16_t* file, const char16_t* filter = nullptr, HWND window = nullptr) {
    const control::Text path = file == nullptr ? control::Text() : Path(file);
    const control::Text filterText = filter == nullptr ? control::Text() : control::TextOf(filter);
    return module_->LaunchImageViewer(window == nullptr ? Window() : window, file == nullptr ? nullptr : path.c_str(),
                                      filter == nullptr ? nullptr : filterText.c_str());
  }
  // A path of exactly the platform's limit, as the library receives it: the tree's prefix,
  // then fill up to the limit, less the suffix.
  control::Text AtTheLimit(std::u16string_view prefix, char16_t fill, std::u16string_view suffix = u"",
                           std::size_t extra = 0) const {
    control::Text path = Path(prefix);
    path.append(PathLimit + extra - path.size() - suffix.size(), static_cast<WCHAR>(fill));
    path += control::TextOf(suffix);
    EXPECT_EQ(path.size(), PathLimit + extra);
    return path;
  }
  int ShareText(const control::Text& list) {
    const control::Text title = control::TextOf(u"T");
    const control::Text description = control::TextOf(u"D");
    return module_->ShareThisList(Window(), list.c_str(), title.c_str(), description.c_str());
  }
  int LaunchText(const control::Text& path) { return module_->LaunchImageViewer(Window(), path.c_str(), nullptr); }

  // What the run showed, in the table's words.
  std::string Outcome(int result) {
    test_support::OutcomeText text(result);
    for (const control::SheetRecord& sheet : control::Sheets()) {
      EXPECT_EQ(sheet.window, Window());
      // Every sheet of the table had its items set, when there were none too.
      if (control::RecordsInFull) {
        EXPECT_TRUE(sheet.itemsSet);
      }
      text.Sheet(sheet.titleSet, sheet.title, sheet.descriptionSet, sheet.description, std::nullopt,
                 control::NamesOf(sheet), !sheet.failure.empty());
    }
    for (const control::LaunchRecord& launch : control::Launches()) {
      text.Launch(launch.withOptions, launch.neighbours, false);
    }
    std::size_t messages = 0;
    for (const control::Message& posted : Messages()) {
      EXPECT_EQ(posted.message, LaunchFailureMessage);
      ++messages;
    }
    text.FailureMessages(messages);
    for (const std::u16string& output : control::DebugOutput()) {
      EXPECT_EQ(output, u"File not found\n");
      text.FileNotFound();
    }
    return text.Text();
  }
};

TEST_P(BadInputTable, HasItsOneOutcomeAndLeavesNothingBehind) {
  ASSERT_EQ(LongQuotedFilter.size(), 100000u);
  ASSERT_EQ(LongPlainFilter.size(), 100000u);
  const BadInput& input = GetParam();
  input.arrange();
  const int result = input.call(*this);
  control::PumpUntilIdle();
  EXPECT_EQ(Outcome(result), input.outcome);
}

void Nothing() {}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTable,
    testing::Values(
        // Null for each pointer: a missing text is empty text, a missing path starts nothing.
        BadInput{"ShareNullList", Nothing, [](auto& t) { return t.Share(nullptr); }, "result 1; 0 failure messages"},
        BadInput{"ShareNullTitle", Nothing, [](auto& t) { return t.Share(u"C:\\A\\x.txt", nullptr); },
                 "result 1; sheet (title \" \", description \"D\") [ x.txt ]; 0 failure messages"},
        BadInput{"ShareNullDescription", Nothing, [](auto& t) { return t.Share(u"C:\\A\\x.txt", u"T", nullptr); },
                 "result 1; sheet (title \"T\", description unset) [ x.txt ]; 0 failure messages"},
        BadInput{"ShareAllNull", Nothing, [](auto& t) { return t.Share(nullptr, nullptr, nullptr); },
                 "result 1; 0 failure messages"},
        BadInput{"LaunchNullPath", Nothing, [](auto& t) { return t.Launch(nullptr, u"\".jpg\""); },
                 "result 0; 0 failure messages"},
        BadInput{"LaunchNullFilter", Nothing, [](auto& t) { return t.Launch(u"C:\\Photos\\b.jpg", nullptr); },
                 "result 1; launch with options, neighbours [ a.png b.jpg notes.txt ]; 0 failure messages"},
        // A quote left open is a malformed entry: the walk ends there without a sheet.
        BadInput{"ShareQuoteLeftOpenAfterAGoodEntry", Nothing,
                 [](auto& t) { return t.Share(u"C:\\A\\x.txt \"C:\\A\\y.txt"); }, "result 1; 0 failure messages"},
        BadInput{"ShareQuoteLeftOpenOverTwoEntries", Nothing,
                 [](auto& t) { return t.Share(u"\"C:\\A\\x.txt C:\\A\\y.txt"); }, "result 1; 0 failure messages"},
        // In a filter the quotes are the platform's to read: a query it cannot parse gives
        // no neighbours, and the launch goes on.
        BadInput{"LaunchFilterQuoteLeftOpen", Nothing,
                 [](auto& t) { return t.Launch(u"C:\\Photos\\b.jpg", u"\".jpg"); },
                 "result 1; launch with options, neighbours [ ]; 0 failure messages"},
        // A million entries, each looked up in turn (all but the last refused at once by the
        // platform for the character «?»), in constant stack; the last one is found.
        BadInput{"ShareAMillionEntries", Nothing, [](auto& t) { return t.Share(MillionEntries); },
                 "result 1; sheet (title \"T\", description \"D\") [ x.txt ]; 0 failure messages"},
        // Paths of 32,767 characters, the platform's limit, reach it whole: they name nothing.
        BadInput{"ShareAnItemNameAtThePathLimit", Nothing,
                 [](auto& t) {
                   return t.ShareText(t.Path(u"C:\\A\\x.txt ") + t.AtTheLimit(u"C:\\A\\", u'n') +
                                      t.Path(u" C:\\A\\y.txt"));
                 },
                 "result 1; sheet (title \"T\", description \"D\") [ x.txt y.txt ]; 0 failure messages"},
        BadInput{"ShareAFolderAtThePathLimit", Nothing,
                 [](auto& t) {
                   // As many folders as leave room for a name of a few units and ".txt".
                   const std::size_t folders = (PathLimit - t.Path(u"C:\\").size() - 5) / 7;
                   const std::u16string path = u"C:\\" + Repeated(u"folder\\", folders);
                   return t.ShareText(t.Path(u"C:\\A\\x.txt ") + t.AtTheLimit(path, u'z', u".txt"));
                 },
                 "result 1; 0 failure messages"},
        BadInput{"LaunchAPathAtThePathLimit", Nothing,
                 [](auto& t) { return t.LaunchText(t.AtTheLimit(u"C:\\Photos\\", u'n')); },
                 "result 0; 0 failure messages; file not found"},
        BadInput{"LaunchAPathPastThePathLimit", Nothing,
                 [](auto& t) { return t.LaunchText(t.AtTheLimit(u"C:\\Photos\\", u'n', u"", 1)); },
                 "result 0; 0 failure messages; file not found"},
        // Filters of 100,000 characters reach the query whole: only their last term names .png.
        BadInput{"LaunchAQuotedFilterOf100000Characters", Nothing,
                 [](auto& t) { return t.Launch(u"C:\\Photos\\b.jpg", LongQuotedFilter.c_str()); },
                 "result 1; launch with options, neighbours [ a.png b.jpg ]; 0 failure messages"},
        BadInput{"LaunchASearchFilterOf100000Characters", Nothing,
                 [](auto& t) { return t.Launch(u"C:\\Photos\\b.jpg", LongPlainFilter.c_str()); },
                 "result 1; launch with options, neighbours [ a.png b.jpg ]; 0 failure messages"},
        // Invalid UTF-16 (a lone high and low surrogate, a pair reversed) is carried unit for
        // unit: the sheet shows the title as given, and a path holding it names nothing.
        BadInput {
          "ShareInvalidUtf16", Nothing,
              [](auto& t) {
                return t.Share(u"C:\\A\\x.txt C:\\A\\\xD800.txt C:\\A\\\xDC00\xD800", u"\xD800T\xDFFF",
                               u"\xDC00\xD800");
              },
#if defined(_WIN32)
              // The provider's record is UTF-8, where each invalid unit reads as U+FFFD.
              "result 1; sheet (title \"\\uFFFDT\\uFFFD\", description \"\\uFFFD\\uFFFD\") [ x.txt ]; 0 "
              "failure messages"
        },
#else
              "result 1; sheet (title \"\\uD800T\\uDFFF\", description \"\\uDC00\\uD800\") [ x.txt ]; 0 "
              "failure messages"
        },
#endif
        BadInput{"LaunchInvalidUtf16Path", Nothing, [](auto& t) { return t.Launch(u"C:\\Photos\\\xD800.jpg"); },
                 "result 0; 0 failure messages; file not found"},
        BadInput{"LaunchInvalidUtf16Filter", Nothing,
                 [](auto& t) { return t.Launch(u"C:\\Photos\\b.jpg", u"\"\xDC00\" OR \".png\""); },
                 "result 1; launch with options, neighbours [ a.png ]; 0 failure messages"},
        // A window handle that is not a window: the platform refuses its share manager, so
        // the share is refused and the next one binds; a failure posted to it goes nowhere.
        BadInput{"ShareToAHandleThatIsNotAWindow", [] { control::FailCall("GetForWindow", 1, InvalidWindowHandle); },
                 [](auto& t) {
                   EXPECT_EQ(t.Share(u"C:\\A\\x.txt", u"T", u"D", NotAWindow()), 0);
                   return t.Share(u"C:\\A\\y.txt");
                 },
                 "result 1; sheet (title \"T\", description \"D\") [ y.txt ]; 0 failure messages"},
        BadInput{"ShareToAHandleThatIsNotAWindowOnceBound",
                 [] { control::FailCall("GetForWindow", 2, InvalidWindowHandle); },
                 [](auto& t) {
                   EXPECT_EQ(t.Share(u"C:\\A\\x.txt"), 1);
                   control::WaitUntilIdle();
                   // The walk runs; the sheet of a handle the platform has no manager for is never shown.
                   return t.Share(u"C:\\A\\y.txt", u"T", u"D", NotAWindow());
                 },
                 "result 1; sheet (title \"T\", description \"D\") [ x.txt ]; 0 failure messages"},
        BadInput{"LaunchToAHandleThatIsNotAWindow",
                 [] {
                   control::FailCall("GetFolderFromPathAsync", 1, E_FAIL, control::FaultMode::ThroughOperation);
#if !defined(_WIN32)
                   // Natively the simulation's PostMessageW refuses it as the system does.
                   control::FailCallsFrom("PostMessageW", 1, InvalidWindowHandle);
#endif
                 },
                 [](auto& t) {
                   const int result = t.Launch(u"C:\\Photos\\b.jpg", nullptr, NotAWindow());
                   control::PumpUntilIdle();
#if !defined(_WIN32)
                   EXPECT_EQ(control::CallCount("PostMessageW"), 1u);  // tried once, its result ignored
#endif
                   return result;
                 },
                 "result 1; 0 failure messages"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::fault_sweep
