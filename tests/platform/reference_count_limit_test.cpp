// A strong count at its limit: one more reference fails fast instead of turning the count
// into the marked address of a weak-reference record, as a release below zero fails fast.
// The counts start near the limit through the probe below, not through billions of AddRefs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/reference_count.h"

namespace quillon::platform {

struct ReferenceCountProbe {
  static void Start(ReferenceCount& count, std::uintptr_t strong) { count.word_.store(strong); }
  static constexpr std::uintptr_t Most = ReferenceCount::MostStrong;
};

namespace {

constexpr std::uintptr_t Most = ReferenceCountProbe::Most;

TEST(ReferenceCountLimit, TheLimitIsBelowTheMarkerBitAndWithinACount) {
  // In a 32-bit build the marker is bit 31, so the largest count is 2^31 - 1.
  if constexpr (sizeof(std::uintptr_t) == 4) {
    EXPECT_EQ(Most, (std::uintptr_t{1} << 31) - 1);
  } else {
    EXPECT_EQ(Most, std::uintptr_t{std::numeric_limits<ULONG>::max()});
  }
}

TEST(ReferenceCountLimit, CountsUpToTheLimitAndBackDown) {
  ReferenceCount count;
  ReferenceCountProbe::Start(count, Most - 1);
  EXPECT_EQ(count.Increment(), static_cast<ULONG>(Most));
  EXPECT_EQ(count.Decrement(), static_cast<ULONG>(Most - 1));
  ReferenceCountProbe::Start(count, 1);
  EXPECT_EQ(count.Decrement(), 0u);
}

using ReferenceCountLimitDeathTest = testing::Test;

TEST_F(ReferenceCountLimitDeathTest, OneReferenceMoreThanTheLimitFailsFast) {
  ReferenceCount count;
  ReferenceCountProbe::Start(count, Most);
  EXPECT_DEATH(count.Increment(), "");
  ReferenceCountProbe::Start(count, 1);
}

TEST_F(ReferenceCountLimitDeathTest, ACountInAWeakReferenceRecordFailsFastBeforeItWraps) {
  ReferenceCount count;
  abi::IWeakReference* weak = nullptr;
  ASSERT_EQ(count.GetWeakReference(nullptr, &weak), S_OK);  // the target is never resolved here
  auto* record = static_cast<WeakReferenceRecord*>(weak);
  record->SetStrong(std::numeric_limits<ULONG>::max() - 1);
  EXPECT_EQ(count.Increment(), std::numeric_limits<ULONG>::max());
  EXPECT_DEATH(count.Increment(), "");
  record->SetStrong(1);
  weak->Release();
}

TEST_F(ReferenceCountLimitDeathTest, AReleaseBelowZeroFailsFast) {
  ReferenceCount count;
  EXPECT_EQ(count.Decrement(), 0u);
  ReferenceCountProbe::Start(count, 0);
  EXPECT_DEATH(count.Decrement(), "");
  ReferenceCountProbe::Start(count, 1);
}

}  // namespace
}  // namespace quillon::platform
