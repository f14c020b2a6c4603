// The string functions' platform semantics, as the library relies on them.
#include <gtest/gtest.h>

#include "platform/runtime_api.h"

namespace {

TEST(RuntimeStrings, NullIsTheEmptyString) {
  quillon::abi::HSTRING string = reinterpret_cast<quillon::abi::HSTRING>(1);
  // The zero length decides: the text is not looked at, and the handle, preset to a non-null
  // value, must be overwritten with null.
  EXPECT_EQ(WindowsCreateString(QUILLON_WIDE("ignored"), 0, &string), S_OK);
  EXPECT_EQ(string, nullptr);
  UINT32 length = 9;
  // The buffer of a null string is still readable and holds a terminator, so callers can read it
  // without checking the handle first.
  EXPECT_EQ(WindowsGetStringRawBuffer(nullptr, &length)[0], QUILLON_WIDE('\0'));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(WindowsDeleteString(nullptr), S_OK);
  INT32 order = 5;
  EXPECT_EQ(WindowsCompareStringOrdinal(nullptr, nullptr, &order), S_OK);
  EXPECT_EQ(order, 0);
}

TEST(RuntimeStrings, AReferenceNeedsItsTerminatorAndDuplicatesIntoARealCopy) {
  WCHAR text[] = QUILLON_WIDE("abcd");
  quillon::abi::HSTRING_HEADER header{};
  quillon::abi::HSTRING reference = nullptr;
  // With length 3 the unit after the text is 'd', not a terminator, so the call is refused. With
  // length 4 it is the array's closing NUL.
  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateStringReference(text, 3, &header, &reference)));
  ASSERT_EQ(WindowsCreateStringReference(text, 4, &header, &reference), S_OK);
  quillon::abi::HSTRING copy = nullptr;
  // A reference only borrows the caller's text, so duplicating it has to copy. The write to text
  // below would show through the copy if it did not.
  ASSERT_EQ(WindowsDuplicateString(reference, &copy), S_OK);
  EXPECT_NE(copy, reference);
  text[0] = QUILLON_WIDE('z');
  UINT32 length = 0;
  EXPECT_EQ(WindowsGetStringRawBuffer(copy, &length)[0], QUILLON_WIDE('a'));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(WindowsDeleteString(copy), S_OK);
}

TEST(RuntimeStrings, OrdinalComparisonIsByCodeUnitAndCaseSensitive) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int sign;
  };
  // 'A' is 0x41 and 'a' is 0x61, so upper case sorts first. Where one text is a prefix of the
  // other, the shorter sorts first.
  const Case cases[] = {
      {QUILLON_WIDE("C:\\A\\"), QUILLON_WIDE("C:\\A\\"), 0},
      {QUILLON_WIDE("C:\\A\\"), QUILLON_WIDE("C:\\a\\"), -1},
      {QUILLON_WIDE("C:\\a"), QUILLON_WIDE("C:\\a\\"), -1},
      {QUILLON_WIDE("b"), QUILLON_WIDE("a"), 1},
      {QUILLON_WIDE(""), QUILLON_WIDE("a"), -1},
  };
  for (const Case& pair : cases) {
    quillon::abi::HSTRING a = nullptr;
    quillon::abi::HSTRING b = nullptr;
    ASSERT_EQ(WindowsCreateString(pair.a, static_cast<UINT32>(std::char_traits<WCHAR>::length(pair.a)), &a), S_OK);
    ASSERT_EQ(WindowsCreateString(pair.b, static_cast<UINT32>(std::char_traits<WCHAR>::length(pair.b)), &b), S_OK);
    INT32 order = 99;
    ASSERT_EQ(WindowsCompareStringOrdinal(a, b, &order), S_OK);
    // Only the sign is compared, so any negative or positive result is accepted: an order of 7
    // would give 1 - 0 = 1.
    EXPECT_EQ((order > 0) - (order < 0), pair.sign);
    WindowsDeleteString(a);
    WindowsDeleteString(b);
  }
}

TEST(RuntimeStrings, ACopyKeepsEmbeddedNulsAndEndsInATerminatorOfItsOwn) {
  // There is no terminator here, and the unit after the three copied ones is 'c'. The NUL found at
  // index 3 of the buffer must therefore have been written by the copy.
  WCHAR text[] = {QUILLON_WIDE('a'), QUILLON_WIDE('\0'), QUILLON_WIDE('b'), QUILLON_WIDE('c')};
  quillon::abi::HSTRING string = nullptr;
  ASSERT_EQ(WindowsCreateString(text, 3, &string), S_OK);
  text[2] = QUILLON_WIDE('z');
  UINT32 length = 0;
  const WCHAR* buffer = WindowsGetStringRawBuffer(string, &length);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(buffer[1], QUILLON_WIDE('\0'));
  EXPECT_EQ(buffer[2], QUILLON_WIDE('b'));
  EXPECT_EQ(buffer[3], QUILLON_WIDE('\0'));
  // The length pointer is optional, and asking again yields the same buffer.
  EXPECT_EQ(WindowsGetStringRawBuffer(string, nullptr), buffer);
  // Ordinal order counts the embedded NUL and the length.
  quillon::abi::HSTRING prefix = nullptr;
  // This is "a" against the three units 'a', NUL, 'b'. A comparison that stopped at the NUL would
  // call them equal and leave order at 0.
  ASSERT_EQ(WindowsCreateString(text, 1, &prefix), S_OK);
  INT32 order = 0;
  ASSERT_EQ(WindowsCompareStringOrdinal(string, prefix, &order), S_OK);
  EXPECT_GT(order, 0);
  EXPECT_EQ(WindowsDeleteString(prefix), S_OK);
  EXPECT_EQ(WindowsDeleteString(string), S_OK);
}

// A duplicate of a string of its own is counted, not copied: each handle is deleted on its
// own, and the text lives until the last one goes. A reference string compares equal to a
// copy of its text, and deleting it does nothing.
TEST(RuntimeStrings, DuplicatesAreDeletedOneByOneAndAReferenceEqualsItsCopy) {
  quillon::abi::HSTRING string = nullptr;
  ASSERT_EQ(WindowsCreateString(QUILLON_WIDE("C:\\Docs"), 7, &string), S_OK);
  quillon::abi::HSTRING duplicate = nullptr;
  ASSERT_EQ(WindowsDuplicateString(string, &duplicate), S_OK);
  // The original handle goes first, so the reads below depend on the duplicate alone keeping the
  // text alive.
  EXPECT_EQ(WindowsDeleteString(string), S_OK);
  UINT32 length = 0;
  // Index 6 is the last of the seven units, so the text is intact to its end.
  EXPECT_EQ(WindowsGetStringRawBuffer(duplicate, &length)[6], QUILLON_WIDE('s'));
  EXPECT_EQ(length, 7u);

  const WCHAR text[] = QUILLON_WIDE("C:\\Docs");
  quillon::abi::HSTRING_HEADER header{};
  quillon::abi::HSTRING reference = nullptr;
  ASSERT_EQ(WindowsCreateStringReference(text, 7, &header, &reference), S_OK);
  EXPECT_EQ(WindowsGetStringRawBuffer(reference, nullptr), text);
  INT32 order = 9;
  ASSERT_EQ(WindowsCompareStringOrdinal(reference, duplicate, &order), S_OK);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(WindowsDeleteString(reference), S_OK);
  // The reference's storage is the header and text in this function, so it stays readable after
  // the deletion. The duplicate still has to be deleted by itself.
  EXPECT_EQ(WindowsGetStringRawBuffer(reference, nullptr), text);
  EXPECT_EQ(WindowsDeleteString(duplicate), S_OK);
}

// Empty text, with or without a pointer, is the null string; a null out-parameter, text
// missing for a length, or a reference without its header fail (which code is not relied on).
TEST(RuntimeStrings, EmptyTextIsNullAndMissingArgumentsFail) {
  // The handles here are preset to a non-null value, so the null expected after each successful
  // call must come from the call.
  quillon::abi::HSTRING string = reinterpret_cast<quillon::abi::HSTRING>(1);
  EXPECT_EQ(WindowsCreateString(nullptr, 0, &string), S_OK);
  EXPECT_EQ(string, nullptr);
  quillon::abi::HSTRING_HEADER header{};
  string = reinterpret_cast<quillon::abi::HSTRING>(1);
  EXPECT_EQ(WindowsCreateStringReference(QUILLON_WIDE(""), 0, &header, &string), S_OK);
  EXPECT_EQ(string, nullptr);
  quillon::abi::HSTRING duplicate = reinterpret_cast<quillon::abi::HSTRING>(1);
  EXPECT_EQ(WindowsDuplicateString(nullptr, &duplicate), S_OK);
  EXPECT_EQ(duplicate, nullptr);

  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateString(QUILLON_WIDE("a"), 1, nullptr)));
  // Back to null, so the checks below show that the failing calls put no handle there.
  string = nullptr;
  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateString(nullptr, 2, &string)));
  EXPECT_EQ(string, nullptr);
  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateStringReference(QUILLON_WIDE("a"), 1, nullptr, &string)));
  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateStringReference(nullptr, 2, &header, &string)));
  EXPECT_EQ(string, nullptr);
  // Two empty strings are valid to compare, so the missing result pointer is what makes this fail.
  EXPECT_TRUE(quillon::abi::Failed(WindowsCompareStringOrdinal(nullptr, nullptr, nullptr)));
}

}  // namespace
