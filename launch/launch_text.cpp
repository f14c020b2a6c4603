#include "launch/launch_text.h"

#include <limits>
#include <new>

#include "platform/text.h"

namespace quillon::launch {

namespace {

constexpr WCHAR Backslash = QUILLON_WIDE('\\');
constexpr WCHAR QuotationMark = QUILLON_WIDE('"');
constexpr WCHAR ExtensionConditionStart[] = QUILLON_WIDE("System.FileExtension:=(");
// sizeof counts the terminator too; taking it off leaves 23 units, the offset at which the filter
// is copied in.
constexpr UINT32 ExtensionConditionStartLength = sizeof(ExtensionConditionStart) / sizeof(WCHAR) - 1;
constexpr WCHAR ExtensionConditionEnd = QUILLON_WIDE(')');

using platform::LoadUnit;

bool IsDriveLetter(WCHAR unit) noexcept {
  return (unit >= QUILLON_WIDE('A') && unit <= QUILLON_WIDE('Z')) ||
         (unit >= QUILLON_WIDE('a') && unit <= QUILLON_WIDE('z'));
}

}  // namespace

std::optional<TextView> SplitLaunchPath(TextView filePath) noexcept {
  // From the end, unit by unit: the host's path may lie at an odd address.
  for (std::size_t at = filePath.size(); at != 0; --at) {
    if (LoadUnit(filePath.data(), at - 1) == Backslash) return TextView(filePath.data(), at - 1);
  }
  return std::nullopt;
}

TextView FolderLookupText(TextView folder) noexcept {
  const bool bareDrive = folder.size() == 2 && IsDriveLetter(LoadUnit(folder.data(), 0)) &&
                         LoadUnit(folder.data(), 1) == QUILLON_WIDE(':');
  return bareDrive ? TextView(folder.data(), 3) : folder;
}

NeighbourFilter::NeighbourFilter(NeighbourFilter&& other) noexcept
    : kind_(other.kind_), text_(other.text_), owned_(other.owned_) {
  // The source must let go of the block, or both destructors would free it.
  other.kind_ = Kind::None;
  other.text_ = {};
  other.owned_ = nullptr;
}

NeighbourFilter::~NeighbourFilter() { delete[] owned_; }

NeighbourFilter NeighbourFilter::Borrowed(TextView text) noexcept {
  NeighbourFilter filter;
  filter.kind_ = Kind::Text;
  filter.text_ = text;
  return filter;
}

// Takes over text, which must come from new WCHAR[] because the destructor uses delete[]. The
// length leaves out the terminator.
NeighbourFilter NeighbourFilter::Owned(WCHAR* text, UINT32 length) noexcept {
  NeighbourFilter filter;
  filter.kind_ = Kind::Text;
  filter.text_ = TextView(text, length);
  filter.owned_ = text;
  return filter;
}

NeighbourFilter NeighbourFilter::OutOfMemory() noexcept {
  NeighbourFilter filter;
  filter.kind_ = Kind::OutOfMemory;
  return filter;
}

NeighbourFilter NeighbourFilter::TooLong() noexcept {
  NeighbourFilter filter;
  filter.kind_ = Kind::TooLong;
  return filter;
}

NeighbourFilter ComposeNeighbourFilter(PCWSTR filter) noexcept {
  if (filter == nullptr || LoadUnit(filter) == 0) return {};
  const std::optional<UINT32> measured = platform::TextLength(filter);
  if (!measured) return NeighbourFilter::TooLong();
  const UINT32 length = *measured;
  if (LoadUnit(filter) != QuotationMark) return NeighbourFilter::Borrowed(TextView(filter, length));

  // Prefix, the whole filter with its leading quotation mark, the closing parenthesis and
  // a terminator; a composed filter longer than a runtime string can be is refused.
  if (length > std::numeric_limits<UINT32>::max() - ExtensionConditionStartLength - 1)
    return NeighbourFilter::TooLong();
  const UINT32 composedLength = ExtensionConditionStartLength + length + 1;
  // The block's size in std::size_t: the longest composed filter, 2^32 - 1 units, needs
  // 2^32 with its terminator, which 32 bits would wrap to nothing.
  WCHAR* composed = new (std::nothrow) WCHAR[std::size_t{composedLength} + 1];
  if (composed == nullptr) return NeighbourFilter::OutOfMemory();
  std::char_traits<WCHAR>::copy(composed, ExtensionConditionStart, ExtensionConditionStartLength);
  std::char_traits<WCHAR>::copy(composed + ExtensionConditionStartLength, filter, length);
  composed[composedLength - 1] = ExtensionConditionEnd;
  composed[composedLength] = 0;
  return NeighbourFilter::Owned(composed, composedLength);
}

}  // namespace quillon::launch
