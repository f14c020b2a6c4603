// The DLL's own memory functions (platform/memory_functions.cpp), built here under names of
// their own and checked against the C library's: every size up to past two cache lines at
// every alignment of either pointer, every overlap of a move in both directions, the sign of
// a comparison and the byte a fill stores.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
void* QuillonTestMemcpy(void* destination, const void* source, std::size_t size);
void* QuillonTestMemmove(void* destination, const void* source, std::size_t size);
void* QuillonTestMemset(void* destination, int value, std::size_t size);
int QuillonTestMemcmp(const void* first, const void* second, std::size_t size);
}

namespace quillon::memory_functions_test {
namespace {

constexpr std::size_t LargestSize = 130;
constexpr std::size_t Alignments = 16;
// Room for the largest run at the largest alignment, with bytes on both sides that no call
// may touch.
constexpr std::size_t Margin = 32;
constexpr std::size_t BufferSize = Margin + Alignments + 2 * LargestSize + Margin;

// No byte repeats within 251, so a byte copied from the wrong place shows.
std::vector<unsigned char> Pattern(unsigned seed) {
  std::vector<unsigned char> bytes(BufferSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i + seed) % 251);
  return bytes;
}

std::string Where(const char* call, std::size_t size, std::size_t a, std::size_t b) {
  return std::string(call) + " of " + std::to_string(size) + " bytes at " + std::to_string(a) + ", " +
         std::to_string(b);
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(MemoryFunctions, CopyMatchesTheCLibraryAtEverySizeAndAlignment) {
  const std::vector<unsigned char> source = Pattern(7);
  for (std::size_t size = 0; size <= LargestSize; ++size) {
    for (std::size_t from = 0; from < Alignments; ++from) {
      for (std::size_t to = 0; to < Alignments; ++to) {
        std::vector<unsigned char> ours = Pattern(101);
        std::vector<unsigned char> expected = ours;
        void* const destination = ours.data() + Margin + to;
        ASSERT_EQ(QuillonTestMemcpy(destination, source.data() + Margin + from, size), destination);
        std::memcpy(expected.data() + Margin + to, source.data() + Margin + from, size);
        ASSERT_EQ(ours, expected) << Where("memcpy", size, from, to);
      }
    }
  }
}

// Each move within one buffer, the destination from its source's own place (distance 0) to
// just past its end (no overlap), before and after it, from every alignment.
TEST(MemoryFunctions, MoveMatchesTheCLibraryForEveryOverlapInBothDirections) {
  for (std::size_t size = 0; size <= LargestSize; ++size) {
    for (std::size_t distance = 0; distance <= size; ++distance) {
      for (std::size_t alignment = 0; alignment < Alignments; ++alignment) {
        const std::size_t low = Margin + alignment;
        for (const bool forward : {true, false}) {
          const std::size_t from = forward ? low : low + distance;
          const std::size_t to = forward ? low + distance : low;
          std::vector<unsigned char> ours = Pattern(13);
          std::vector<unsigned char> expected = ours;
          void* const destination = ours.data() + to;
          ASSERT_EQ(QuillonTestMemmove(destination, ours.data() + from, size), destination);
          std::memmove(expected.data() + to, expected.data() + from, size);
          ASSERT_EQ(ours, expected) << Where(forward ? "memmove up" : "memmove down", size, from, to);
        }
      }
    }
  }
  // Apart, in either order, as a copy is.
  const std::vector<unsigned char> source = Pattern(29);
  for (std::size_t size = 0; size <= LargestSize; ++size) {
    for (std::size_t from = 0; from < Alignments; ++from) {
      for (std::size_t to = 0; to < Alignments; ++to) {
        std::vector<unsigned char> ours = Pattern(3);
        std::vector<unsigned char> expected = ours;
        QuillonTestMemmove(ours.data() + Margin + to, source.data() + Margin + from, size);
        std::memmove(expected.data() + Margin + to, source.data() + Margin + from, size);
        ASSERT_EQ(ours, expected) << Where("memmove apart", size, from, to);
      }
    }
  }
}

// The value is converted to unsigned char, as the C library's is: only its low byte is stored.
TEST(MemoryFunctions, FillStoresTheValuesLowByteAtEverySizeAndAlignment) {
  for (const int value : {0, 0x5A, 0x80, 0xFF, 0x1A5, -1, -255}) {
    for (std::size_t size = 0; size <= LargestSize; ++size) {
      for (std::size_t to = 0; to < Alignments; ++to) {
        std::vector<unsigned char> ours = Pattern(61);
        std::vector<unsigned char> expected = ours;
        void* const destination = ours.data() + Margin + to;
        ASSERT_EQ(QuillonTestMemset(destination, value, size), destination);
        std::memset(expected.data() + Margin + to, value, size);
        ASSERT_EQ(ours, expected) << Where("memset", size, 0, to) << " of " << value;
      }
    }
  }
}

// Equal runs compare 0; otherwise the first differing byte decides, as unsigned bytes (0x80
// is above 0x7F), whatever differs after it: at every size and alignment the difference at
// the first, a middle and the last byte, and at one alignment the difference at every byte.
struct Difference {
  unsigned char first;
  unsigned char second;
};
constexpr Difference Differences[] = {{0x01, 0x02}, {0x02, 0x01}, {0x7F, 0x80},
                                      {0x80, 0x7F}, {0x00, 0xFF}, {0xFF, 0x00}};

// The comparison's sign with the runs differing at at, and a later byte the other way round;
// the runs as they were afterwards.
void ExpectSignOfDifferenceAt(unsigned char* a, unsigned char* b, std::size_t size, std::size_t at,
                              const std::string& where) {
  for (const Difference& difference : Differences) {
    a[at] = difference.first;
    b[at] = difference.second;
    if (at + 1 < size) {
      a[at + 1] = difference.second;
      b[at + 1] = difference.first;
    }
    const int ours = QuillonTestMemcmp(a, b, size);
    ASSERT_NE(ours, 0) << where << " differing at " << at;
    ASSERT_EQ(Sign(ours), Sign(std::memcmp(a, b, size))) << where << " differing at " << at;
  }
  a[at] = b[at] = 0x41;
  if (at + 1 < size) a[at + 1] = b[at + 1] = 0x41;
}

TEST(MemoryFunctions, ComparisonHasTheCLibrarysSignAtEverySizeAlignmentAndDifference) {
  for (std::size_t size = 0; size <= LargestSize; ++size) {
    for (std::size_t from = 0; from < Alignments; ++from) {
      for (std::size_t to = 0; to < Alignments; ++to) {
        std::vector<unsigned char> first(BufferSize, 0x41);
        std::vector<unsigned char> second(BufferSize, 0x41);
        unsigned char* const a = first.data() + Margin + from;
        unsigned char* const b = second.data() + Margin + to;
        // The bytes just past the runs differ, and are not theirs to compare.
        a[size] = 0x01;
        b[size] = 0x02;
        const std::string where = Where("memcmp", size, from, to);
        ASSERT_EQ(QuillonTestMemcmp(a, b, size), 0) << where;
        if (size == 0) continue;
        std::vector<std::size_t> positions = {0, size / 2, size - 1};
        if (from == 0 && to == 0) {
          positions.resize(size);
          for (std::size_t at = 0; at < size; ++at) positions[at] = at;
        }
        for (const std::size_t at : positions) {
          ASSERT_NO_FATAL_FAILURE(ExpectSignOfDifferenceAt(a, b, size, at, where));
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillon::memory_functions_test
