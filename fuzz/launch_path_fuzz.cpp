// The folder part of a launch's file path against a model of its own: the text before the
// path's last backslash, or nothing without one; and the folder text the lookup is given,
// which takes the backslash back after a bare drive letter and its colon.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "launch/launch_text.h"

namespace {

std::optional<std::size_t> LastBackslash(const std::u16string& path) {
  std::optional<std::size_t> last;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] == u'\\') last = at;
  }
  return last;
}

bool IsBareDrive(const std::u16string& path, std::size_t folderLength) {
  if (folderLength != 2 || path[1] != u':') return false;
  const char16_t letter = path[0];
  return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string path =
      quillon::fuzz::DecodeText(data, size, {u"\\", u"C:", u"C:\\Photos\\", u"\\\\server\\share\\", u"/", u".jpg"});
  const std::u16string before = path;

  const std::optional<quillon::launch::TextView> folder = quillon::launch::SplitLaunchPath(path);
  const std::optional<std::size_t> last = LastBackslash(path);
  QUILLON_FUZZ_CHECK(folder.has_value() == last.has_value(), path);
  if (folder) {
    QUILLON_FUZZ_CHECK(folder->data() == path.c_str(), path);
    QUILLON_FUZZ_CHECK(folder->size() == *last, path);

    const quillon::launch::TextView lookup = quillon::launch::FolderLookupText(*folder);
    QUILLON_FUZZ_CHECK(lookup.data() == path.c_str(), path);
    QUILLON_FUZZ_CHECK(lookup.size() == (IsBareDrive(path, *last) ? 3 : *last), path);
    QUILLON_FUZZ_CHECK(lookup.size() <= path.size(), path);
  }
  QUILLON_FUZZ_CHECK(path == before, path);
  return 0;
}
