// The two pieces of the launch preparation that are pure text logic: the folder part of
// the file path, and the search filter for the neighbouring files. Neither has a size
// limit: the folder text is a view into the path, and a composed filter is allocated to
// its exact length.
#pragma once

#include <optional>
#include <string_view>

#include "platform/types.h"

namespace quillon::launch {

using TextView = std::basic_string_view<WCHAR>;

// The text before the last backslash of filePath (only the backslash separates); nothing
// when the path holds no backslash. filePath is the host's path as measured
// (platform::TextLength); the result a view into it.
std::optional<TextView> SplitLaunchPath(TextView filePath) noexcept;

// The folder text as the folder lookup is given it: a bare drive («C:»), which the platform
// takes as a relative path, becomes its root («C:\»). folder must be a view from
// SplitLaunchPath, so that the backslash after a bare drive is still there to take in.
TextView FolderLookupText(TextView folder) noexcept;

// The search filter of the neighbouring-files query.
class NeighbourFilter {
 public:
  enum class Kind {
    None,         // no search filter: all files of the folder
    Text,         // Text() is the filter
    OutOfMemory,  // the composed filter could not be allocated
    TooLong,      // the filter, or the composed filter, is longer than a runtime string can be
  };

  NeighbourFilter() noexcept = default;
  NeighbourFilter(NeighbourFilter&& other) noexcept;
  NeighbourFilter& operator=(NeighbourFilter&&) = delete;
  NeighbourFilter(const NeighbourFilter&) = delete;
  NeighbourFilter& operator=(const NeighbourFilter&) = delete;
  ~NeighbourFilter();

  static NeighbourFilter Borrowed(TextView text) noexcept;
  static NeighbourFilter Owned(WCHAR* text, UINT32 length) noexcept;
  static NeighbourFilter OutOfMemory() noexcept;
  static NeighbourFilter TooLong() noexcept;

  Kind GetKind() const noexcept { return kind_; }
  TextView Text() const noexcept { return text_; }
  // Whether Text() is the filter's own copy, terminated after its last unit, and so fit to
  // lie under a string reference; a borrowed text is the host's, which may change.
  bool Owned() const noexcept { return owned_ != nullptr; }

 private:
  Kind kind_ = Kind::None;
  TextView text_;
  WCHAR* owned_ = nullptr;
};

// Null or empty: no filter. A first character that is the quotation mark: the filter is
// the value list of an extension condition, «System.FileExtension:=(» filter «)». Anything
// else: the filter unchanged, as a complete search filter.
NeighbourFilter ComposeNeighbourFilter(PCWSTR filter) noexcept;

}  // namespace quillon::launch
