// The neighbouring files' search filter against a model of its own: none for an empty
// filter; for one whose first unit is the quotation mark, the extension condition around
// the whole filter; for any other, the filter itself, unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "launch/launch_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Kind = quillon::launch::NeighbourFilter::Kind;
  const std::u16string filter =
      quillon::fuzz::DecodeText(data, size, {u"\".jpg\"", u" OR ", u"System.FileExtension:=", u"(", u")", u"\""});
  const std::u16string before = filter;

  const quillon::launch::NeighbourFilter composed = quillon::launch::ComposeNeighbourFilter(filter.c_str());
  if (filter.empty()) {
    QUILLON_FUZZ_CHECK(composed.GetKind() == Kind::None, filter);
  } else if (filter[0] == u'"') {
    const std::u16string expected = u"System.FileExtension:=(" + filter + u")";
    QUILLON_FUZZ_CHECK(composed.GetKind() == Kind::Text, filter);
    QUILLON_FUZZ_CHECK(composed.Text() == expected, filter);
    // The platform string is made from the text and its length; the copy ends all the same.
    QUILLON_FUZZ_CHECK(composed.Text().data()[composed.Text().size()] == u'\0', filter);
  } else {
    QUILLON_FUZZ_CHECK(composed.GetKind() == Kind::Text, filter);
    QUILLON_FUZZ_CHECK(composed.Text().data() == filter.c_str(), filter);
    QUILLON_FUZZ_CHECK(composed.Text().size() == filter.size(), filter);
  }
  QUILLON_FUZZ_CHECK(filter == before, filter);
  QUILLON_FUZZ_CHECK(quillon::launch::ComposeNeighbourFilter(nullptr).GetKind() == Kind::None, filter);
  return 0;
}
