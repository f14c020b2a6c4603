// Texts longer than a runtime string can be, which only the native build can make, given to
// the exports: refused whole, and nothing left behind (the rest of what a host should never
// pass runs in both builds: bad_input_table_test.cpp).
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/faults/fault_probe.h"
#include "tests/faults/fault_sweep.h"
#include "tests/faults/repeated_text.h"
#include "tests/support/native_control.h"

namespace quillon::fault_sweep {
namespace {

int Share(const test_support::LibraryModule& module, PCWSTR list, PCWSTR title = u"T", PCWSTR description = u"D") {
  return module.ShareThisList(ScenarioWindow(), list, title, description);
}
int Launch(const test_support::LibraryModule& module, PCWSTR path, PCWSTR filter = nullptr) {
  return module.LaunchImageViewer(ScenarioWindow(), path, filter);
}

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

// Around the longest text a share copies (2^32 - 1 units), for the path list, the title and
// the description each: the copy's block is asked for with its exact size, its terminator
// included, and a text one unit longer is refused before anything is allocated. The probe
// refuses blocks of 4 GiB and more, so each share returns 0 without touching them.
enum class SharedText { List, Title, Description };

struct CopyLimitRow {
  SharedText text;
  std::size_t units;      // the text's length
  std::size_t copyBlock;  // the bytes asked for its copy; 0: refused unasked
};

const char* TextName(SharedText text) {
  switch (text) {
    case SharedText::List:
      return "List";
    case SharedText::Title:
      return "Title";
    case SharedText::Description:
      break;
  }
  return "Description";
}

void PrintTo(const CopyLimitRow& row, std::ostream* out) {
  *out << TextName(row.text) << " of " << row.units << " units";
}

class ShareCopyLimit : public TextPastTheLimit, public testing::WithParamInterface<CopyLimitRow> {};

TEST_P(ShareCopyLimit, IsSizedExactlyOrRefusedBeforeAllocating) {
  const RepeatedText text(GetParam().units);
  ASSERT_NE(text.Get(), nullptr);
  const SharedText shared = GetParam().text;
  PCWSTR const list = shared == SharedText::List ? text.Get() : u"C:\\A\\x.txt";
  PCWSTR const title = shared == SharedText::Title ? text.Get() : u"T";
  PCWSTR const description = shared == SharedText::Description ? text.Get() : u"D";
  std::size_t refused = 0;
  const std::optional<Outcome> share = RunOnce([&](auto& m) {
    const auto largestRefused =
        reinterpret_cast<fault_probe::LargestRefusedFunction>(m.Find(fault_probe::LargestRefusedName));
    if (largestRefused == nullptr) return -1;
    largestRefused();
    const int result = Share(m, list, title, description);
    refused = largestRefused();
    return result;
  });
  ASSERT_TRUE(share);
  EXPECT_EQ(Describe(*share), "result 0; 0 failure messages");
  EXPECT_EQ(refused, GetParam().copyBlock);
}

std::vector<CopyLimitRow> CopyLimitRows() {
  std::vector<CopyLimitRow> rows;
  for (const SharedText text : {SharedText::List, SharedText::Title, SharedText::Description}) {
    rows.push_back({text, PastTheLimit - 2, (PastTheLimit - 1) * sizeof(WCHAR)});
    rows.push_back({text, PastTheLimit - 1, PastTheLimit * sizeof(WCHAR)});
    rows.push_back({text, PastTheLimit, 0});
  }
  return rows;
}

std::string CopyLimitName(const testing::TestParamInfo<CopyLimitRow>& info) {
  const std::size_t below = PastTheLimit - info.param.units;
  return TextName(info.param.text) +
         (below == 0 ? std::string("TwoToThe32") : "TwoToThe32Minus" + std::to_string(below));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShareCopyLimit, testing::ValuesIn(CopyLimitRows()), CopyLimitName);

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
