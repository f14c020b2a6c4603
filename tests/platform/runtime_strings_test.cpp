// The string functions' platform semantics, as the library relies on them.
#include <gtest/gtest.h>

#include "platform/runtime_api.h"

namespace {

TEST(RuntimeStrings, NullIsTheEmptyString) {
  quillon::abi::HSTRING string = reinterpret_cast<quillon::abi::HSTRING>(1);
  EXPECT_EQ(WindowsCreateString(QUILLON_WIDE("ignored"), 0, &string), S_OK);
  EXPECT_EQ(string, nullptr);
  UINT32 length = 9;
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
  EXPECT_TRUE(quillon::abi::Failed(WindowsCreateStringReference(text, 3, &header, &reference)));
  ASSERT_EQ(WindowsCreateStringReference(text, 4, &header, &reference), S_OK);
  quillon::abi::HSTRING copy = nullptr;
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
    EXPECT_EQ((order > 0) - (order < 0), pair.sign);
    WindowsDeleteString(a);
    WindowsDeleteString(b);
  }
}

}  // namespace
