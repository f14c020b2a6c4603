// What a host should never pass, and what the exports do with it: null pointers, quotes
// left open, a million entries, paths at the platform's length limit, filters of 100,000
// characters, invalid UTF-16, a window handle that is not a window, and texts longer than
// a runtime string can be. Each case has its one outcome, and leaves nothing behind.
#include <functional>

#include "platform/text.h"
#include "sim/classes/classes_control.h"
#include "tests/faults/fault_probe.h"
#include "tests/faults/fault_sweep.h"
#include "tests/faults/repeated_text.h"

namespace quillon::fault_sweep {
namespace {

// What the platform answers for a handle that names no window.
constexpr HRESULT InvalidWindowHandle = static_cast<HRESULT>(0x80070578);
HWND NotAWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0xBAD0}); }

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

struct BadInput {
  const char* name;
  std::function<void()> arrange;
  // The exports as the host calls them; the last call's result is the outcome's.
  std::function<int(const test_support::LibraryModule&)> call;
  const char* outcome;
};
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

int Share(const test_support::LibraryModule& module, PCWSTR list, PCWSTR title = u"T", PCWSTR description = u"D",
          HWND window = ScenarioWindow()) {
  return module.ShareThisList(window, list, title, description);
}
int Launch(const test_support::LibraryModule& module, PCWSTR path, PCWSTR filter = nullptr,
           HWND window = ScenarioWindow()) {
  return module.LaunchImageViewer(window, path, filter);
}

// Held so that the texts outlive the table's lambdas.
const std::u16string MillionEntries = Repeated(u"C:\\A\\a?b ", 999999) + u"C:\\A\\x.txt";
// 32,767 characters each: a name in A, and a folder beneath C:.
const std::u16string LongName = u"C:\\A\\" + std::u16string(32767 - 5, u'n');
const std::u16string LongNameList = u"C:\\A\\x.txt " + LongName + u" C:\\A\\y.txt";
const std::u16string LongFolder = [] {
  std::u16string path = u"C:\\" + Repeated(u"folder\\", 4679);
  return path + std::u16string(32767 - path.size() - 4, u'z') + u".txt";
}();
const std::u16string LongFolderList = u"C:\\A\\x.txt " + LongFolder;
const std::u16string LongLaunchPath = u"C:\\Photos\\" + std::u16string(32767 - 10, u'n');
const std::u16string TooLongLaunchPath = LongLaunchPath + u"n";
const std::u16string LongQuotedFilter = LongFilter(u"\".jpg\"", u"\".png\"", 100000);
const std::u16string LongPlainFilter =
    LongFilter(u"System.FileExtension:=\".jpg\"", u"System.FileExtension:=\".png\"", 100000);

class BadInputTable : public FaultSweep, public testing::WithParamInterface<BadInput> {
 protected:
  void SetUp() override {
    FaultSweep::SetUp();
    Create({"A/x.txt", "A/y.txt", "B/z.txt", "Photos/b.jpg", "Photos/a.png", "Photos/notes.txt"});
  }
};

TEST_P(BadInputTable, HasItsOneOutcomeAndLeavesNothingBehind) {
  ASSERT_EQ(LongQuotedFilter.size(), 100000u);
  ASSERT_EQ(LongPlainFilter.size(), 100000u);
  ASSERT_EQ(LongName.size(), 32767u);
  ASSERT_EQ(LongFolder.size(), 32767u);
  ASSERT_EQ(LongLaunchPath.size(), 32767u);
  const BadInput& input = GetParam();
  Standing(input.arrange);
  const std::optional<Outcome> outcome = RunOnce(input.call);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(Describe(*outcome), input.outcome);
}

void Nothing() {}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTable,
    testing::Values(
        // Null for each pointer: a missing text is empty text, a missing path starts nothing.
        BadInput{"ShareNullList", Nothing, [](auto& m) { return Share(m, nullptr); }, "result 1; 0 failure messages"},
        BadInput{"ShareNullTitle", Nothing, [](auto& m) { return Share(m, u"C:\\A\\x.txt", nullptr); },
                 "result 1; sheet (title \" \", description \"D\", items set) [ x.txt ]; 0 failure messages"},
        BadInput{"ShareNullDescription", Nothing, [](auto& m) { return Share(m, u"C:\\A\\x.txt", u"T", nullptr); },
                 "result 1; sheet (title \"T\", description unset, items set) [ x.txt ]; 0 failure messages"},
        BadInput{"ShareAllNull", Nothing, [](auto& m) { return Share(m, nullptr, nullptr, nullptr); },
                 "result 1; 0 failure messages"},
        BadInput{"LaunchNullPath", Nothing, [](auto& m) { return Launch(m, nullptr, u"\".jpg\""); },
                 "result 0; 0 failure messages"},
        BadInput{"LaunchNullFilter", Nothing, [](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", nullptr); },
                 "result 1; launch with options, neighbours [ a.png b.jpg notes.txt ]; 0 failure messages"},
        // A quote left open is a malformed entry: the walk ends there without a sheet.
        BadInput{"ShareQuoteLeftOpenAfterAGoodEntry", Nothing,
                 [](auto& m) { return Share(m, u"C:\\A\\x.txt \"C:\\A\\y.txt"); }, "result 1; 0 failure messages"},
        BadInput{"ShareQuoteLeftOpenOverTwoEntries", Nothing,
                 [](auto& m) { return Share(m, u"\"C:\\A\\x.txt C:\\A\\y.txt"); }, "result 1; 0 failure messages"},
        // In a filter the quotes are the platform's to read: a query it cannot parse gives
        // no neighbours, and the launch goes on.
        BadInput{"LaunchFilterQuoteLeftOpen", Nothing,
                 [](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", u"\".jpg"); },
                 "result 1; launch with options, neighbours [ ]; 0 failure messages"},
        // A million entries, each looked up in turn (all but the last refused at once by the
        // platform for the character «?»), in constant stack; the last one is found.
        BadInput{"ShareAMillionEntries", Nothing, [](auto& m) { return Share(m, MillionEntries.c_str()); },
                 "result 1; sheet (title \"T\", description \"D\", items set) [ x.txt ]; 0 failure messages"},
        // Paths of 32,767 characters, the platform's limit, reach it whole: they name nothing.
        BadInput{"ShareAnItemNameAtThePathLimit", Nothing, [](auto& m) { return Share(m, LongNameList.c_str()); },
                 "result 1; sheet (title \"T\", description \"D\", items set) [ x.txt y.txt ]; 0 failure messages"},
        BadInput{"ShareAFolderAtThePathLimit", Nothing, [](auto& m) { return Share(m, LongFolderList.c_str()); },
                 "result 1; 0 failure messages"},
        BadInput{"LaunchAPathAtThePathLimit", Nothing, [](auto& m) { return Launch(m, LongLaunchPath.c_str()); },
                 "result 0; 0 failure messages; file not found"},
        BadInput{"LaunchAPathPastThePathLimit", Nothing, [](auto& m) { return Launch(m, TooLongLaunchPath.c_str()); },
                 "result 0; 0 failure messages; file not found"},
        // Filters of 100,000 characters reach the query whole: only their last term names .png.
        BadInput{"LaunchAQuotedFilterOf100000Characters", Nothing,
                 [](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", LongQuotedFilter.c_str()); },
                 "result 1; launch with options, neighbours [ a.png b.jpg ]; 0 failure messages"},
        BadInput{"LaunchASearchFilterOf100000Characters", Nothing,
                 [](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", LongPlainFilter.c_str()); },
                 "result 1; launch with options, neighbours [ a.png b.jpg ]; 0 failure messages"},
        // Invalid UTF-16 (a lone high and low surrogate, a pair reversed) is carried unit for
        // unit: the sheet shows the title as given, and a path holding it names nothing.
        BadInput{"ShareInvalidUtf16", Nothing,
                 [](auto& m) {
                   return Share(m, u"C:\\A\\x.txt C:\\A\\\xD800.txt C:\\A\\\xDC00\xD800", u"\xD800T\xDFFF",
                                u"\xDC00\xD800");
                 },
                 "result 1; sheet (title \"\\uD800T\\uDFFF\", description \"\\uDC00\\uD800\", items set) [ x.txt ]; 0 "
                 "failure messages"},
        BadInput{"LaunchInvalidUtf16Path", Nothing, [](auto& m) { return Launch(m, u"C:\\Photos\\\xD800.jpg"); },
                 "result 0; 0 failure messages; file not found"},
        BadInput{"LaunchInvalidUtf16Filter", Nothing,
                 [](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", u"\"\xDC00\" OR \".png\""); },
                 "result 1; launch with options, neighbours [ a.png ]; 0 failure messages"},
        // A window handle that is not a window: the platform refuses its share manager, so
        // the share is refused and the next one binds; a failure posted to it goes nowhere.
        BadInput{"ShareToAHandleThatIsNotAWindow", [] { sim::FailCall("GetForWindow", 1, InvalidWindowHandle); },
                 [](auto& m) {
                   EXPECT_EQ(Share(m, u"C:\\A\\x.txt", u"T", u"D", NotAWindow()), 0);
                   return Share(m, u"C:\\A\\y.txt");
                 },
                 "result 1; sheet (title \"T\", description \"D\", items set) [ y.txt ]; 0 failure messages"},
        BadInput{"ShareToAHandleThatIsNotAWindowOnceBound",
                 [] { sim::FailCall("GetForWindow", 2, InvalidWindowHandle); },
                 [](auto& m) {
                   EXPECT_EQ(Share(m, u"C:\\A\\x.txt"), 1);
                   sim::WaitUntilIdle();
                   // The walk runs; the sheet of a handle the platform has no manager for is never shown.
                   return Share(m, u"C:\\A\\y.txt", u"T", u"D", NotAWindow());
                 },
                 "result 1; sheet (title \"T\", description \"D\", items set) [ x.txt ]; 0 failure messages"},
        BadInput{"LaunchToAHandleThatIsNotAWindow",
                 [] {
                   sim::FailCall("GetFolderFromPathAsync", 1, E_FAIL, sim::FaultMode::ThroughOperation);
                   sim::FailCallsFrom("PostMessageW", 1, InvalidWindowHandle);
                 },
                 [](auto& m) {
                   const int result = Launch(m, u"C:\\Photos\\b.jpg", nullptr, NotAWindow());
                   sim::WaitUntilIdle();
                   EXPECT_EQ(sim::CallCount("PostMessageW"), 1u);  // tried once, its result ignored
                   return result;
                 },
                 "result 1; 0 failure messages"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Texts one unit longer than a runtime string can hold (2^32 units), laid over a few MiB:
// refused whole, where a length cut to 32 bits would have dropped the terminator from every
// copy. Natively in 64-bit builds only, where such a text can exist, and not under a
// sanitizer, whose instrumented reads make each scan of 8 GiB take minutes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
constexpr std::size_t PastTheLimit = std::size_t{1} << 32;

class TextPastTheLimit : public FaultSweep {
 protected:
  void SetUp() override {
    if (sizeof(void*) < 8 || Sanitized) GTEST_SKIP() << "needs a 64-bit build without a sanitizer";
    FaultSweep::SetUp();
    Create({"A/x.txt", "Photos/b.jpg"});
  }
};

TEST_F(TextPastTheLimit, TextLengthRefusesItAndMeasuresTheLongestThatFits) {
  const RepeatedText longest(PastTheLimit - 1);
  ASSERT_NE(longest.Get(), nullptr);
  EXPECT_EQ(platform::TextLength(longest.Get()), std::optional<UINT32>(static_cast<UINT32>(PastTheLimit - 1)));
  const RepeatedText past(PastTheLimit);
  ASSERT_NE(past.Get(), nullptr);
  EXPECT_EQ(platform::TextLength(past.Get()), std::nullopt);
}

TEST_F(TextPastTheLimit, AShareWithSuchATitleOrListIsRefused) {
  const RepeatedText past(PastTheLimit);
  ASSERT_NE(past.Get(), nullptr);
  const std::optional<Outcome> title = RunOnce([&](auto& m) { return Share(m, u"C:\\A\\x.txt", past.Get()); });
  ASSERT_TRUE(title);
  EXPECT_EQ(Describe(*title), "result 0; 0 failure messages");
  const std::optional<Outcome> list = RunOnce([&](auto& m) { return Share(m, past.Get()); });
  ASSERT_TRUE(list);
  EXPECT_EQ(Describe(*list), "result 0; 0 failure messages");
}

// A filter of quotation marks is an extension list: the condition around it makes the
// search filter 24 units longer. Around the longest that fits (2^32 - 25 units, a search
// filter of 2^32 - 1) the composed filter's block is asked for with its exact size, its
// terminator included, and one unit more is refused before anything is allocated. The
// probe refuses blocks of 4 GiB and more, so each launch returns 0 without touching them.
struct ComposedLimitRow {
  std::size_t below;          // the filter is 2^32 - below units long
  std::size_t composedBlock;  // the bytes asked for the composed filter; 0: refused unasked
};

void PrintTo(const ComposedLimitRow& row, std::ostream* out) { *out << "2^32 - " << row.below; }

class ComposedFilterLimit : public TextPastTheLimit, public testing::WithParamInterface<ComposedLimitRow> {};

TEST_P(ComposedFilterLimit, IsSizedExactlyOrRefusedBeforeAllocating) {
  const RepeatedText quoted(PastTheLimit - GetParam().below, QUILLON_WIDE('"'));
  ASSERT_NE(quoted.Get(), nullptr);
  std::size_t refused = 0;
  const std::optional<Outcome> launch = RunOnce([&](auto& m) {
    const auto largestRefused =
        reinterpret_cast<fault_probe::LargestRefusedFunction>(m.Find(fault_probe::LargestRefusedName));
    if (largestRefused == nullptr) return -1;
    largestRefused();
    const int result = Launch(m, u"C:\\Photos\\b.jpg", quoted.Get());
    refused = largestRefused();
    return result;
  });
  ASSERT_TRUE(launch);
  EXPECT_EQ(Describe(*launch), "result 0; 0 failure messages");
  EXPECT_EQ(refused, GetParam().composedBlock);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ComposedFilterLimit,
                         testing::Values(ComposedLimitRow{26, (PastTheLimit - 1) * sizeof(WCHAR)},
                                         ComposedLimitRow{25, PastTheLimit * sizeof(WCHAR)}, ComposedLimitRow{24, 0},
                                         ComposedLimitRow{2, 0}),
                         [](const testing::TestParamInfo<ComposedLimitRow>& info) {
                           return "TwoToThe32Minus" + std::to_string(info.param.below);
                         });

TEST_F(TextPastTheLimit, ALaunchWithSuchAFilterIsRefused) {
  // One of quotation marks (an extension list) and one of letters (a search filter).
  for (const WCHAR unit : {QUILLON_WIDE('"'), QUILLON_WIDE('a')}) {
    const RepeatedText past(PastTheLimit, unit);
    ASSERT_NE(past.Get(), nullptr);
    const std::optional<Outcome> launch = RunOnce([&](auto& m) { return Launch(m, u"C:\\Photos\\b.jpg", past.Get()); });
    ASSERT_TRUE(launch);
    EXPECT_EQ(Describe(*launch), "result 0; 0 failure messages");
  }
}

}  // namespace
}  // namespace quillon::fault_sweep
