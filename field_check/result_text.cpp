/*
 * Writes numbers digit by digit, without streams or a locale. ResultText starts from HexText and
 * adds the words of the first table row with the same value; a code outside the table stays bare
 * hexadecimal.
 */
#include "field_check/result_text.h"

namespace quillon::field_check {

namespace {

struct KnownResult {
  std::uint32_t value;
  const wchar_t* text;
};

constexpr KnownResult KnownResults[] = {
    {0x00000000u, L"S_OK"},
    {0x00000001u, L"S_FALSE"},
    {0x80004001u, L"E_NOTIMPL"},
    {0x80004002u, L"E_NOINTERFACE"},
    {0x80004003u, L"E_POINTER"},
    {0x80004005u, L"E_FAIL"},
    {0x8000000Bu, L"E_BOUNDS"},
    {0x8000000Eu, L"E_ILLEGAL_METHOD_CALL: refused in this state or on this thread"},
    {0x80000018u, L"E_ILLEGAL_DELEGATE_ASSIGNMENT"},
    {0x8000FFFFu, L"E_UNEXPECTED"},
    {0x8001010Eu, L"RPC_E_WRONG_THREAD: the object belongs to another thread"},
    {0x80010106u, L"RPC_E_CHANGED_MODE"},
    {0x80040154u, L"REGDB_E_CLASSNOTREG: the platform's classes are missing"},
    {0x800401F0u, L"CO_E_NOTINITIALIZED"},
    {0x80070002u, L"file not found"},
    {0x80070003u, L"path not found"},
    {0x80070005u, L"E_ACCESSDENIED"},
    {0x8007000Eu, L"E_OUTOFMEMORY"},
    {0x80070057u, L"E_INVALIDARG"},
    {0x8007007Eu, L"module not found"},
    {0x80070490u, L"element not found"},
    {0x800704C7u, L"cancelled"},
};

}  // namespace

std::wstring HexText(std::uint32_t value) {
  std::wstring text = L"0x00000000";
  // Fills in digits from the right over the zeros: 0x1F puts F last and 1 before it, giving
  // 0x0000001F. A 32-bit value has at most eight digits, so the prefix is never overwritten.
  for (std::size_t at = text.size(); value != 0; value >>= 4) text[--at] = L"0123456789ABCDEF"[value & 0xF];
  return text;
}

std::wstring DecimalText(std::uint64_t value) {
  std::wstring text;
  // The body runs before the test, so that 0 gives "0" and not empty text.
  do {
    text.insert(text.begin(), static_cast<wchar_t>(L'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

std::wstring ResultText(std::int32_t result) {
  // The cast keeps the bits: -2147467259 becomes 0x80004005, which the table holds as E_FAIL.
  std::wstring text = HexText(static_cast<std::uint32_t>(result));
  for (const KnownResult& known : KnownResults) {
    if (known.value == static_cast<std::uint32_t>(result)) return text + L" " + known.text;
  }
  return text;
}

}  // namespace quillon::field_check
