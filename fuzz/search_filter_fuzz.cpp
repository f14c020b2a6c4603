// The simulation's reader of search filters, which the launch's neighbouring files go
// through: it reads any text without running out of stack, and what it reads keeps the
// laws of the query syntax. A group around a filter matches as the filter does; NOT and
// '-' before the group match the opposite; OR and AND of a filter with itself match as
// the filter; a filter nested one level deeper than the limit fails.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "sim/classes/search_filter.h"

namespace {

using quillon::sim::classes::FilterMatches;
using quillon::sim::classes::MostFilterDepth;
using quillon::sim::classes::ParseSearchFilter;
using quillon::sim::classes::SearchFilter;

constexpr std::u16string_view Names[] = {u"a.png", u"b.JPG", u"C.gif", u"notes.txt", u"photo.jpeg", u"x", u".txt"};

// Whether two read filters match the same names, or the second the opposite of the first.
bool Same(const SearchFilter& a, const SearchFilter& b, bool opposite = false) {
  for (const std::u16string_view name : Names) {
    if ((FilterMatches(a, name) != FilterMatches(b, name)) != opposite) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string filter = quillon::fuzz::DecodeText(
      data, size,
      {u"System.FileExtension:", u" OR ", u" AND ", u"NOT ", u"(", u")", u"\".jpg\"", u"<>", u"-", u"System.Size:",
       u"=", u"\"", u"(((((((((((((((((((((((((((((((((", u")))))))))))))))))))))))))))))))))"});
  const std::optional<SearchFilter> read = ParseSearchFilter(filter);
  if (!read) return 0;
  for (const std::u16string_view name : Names) static_cast<void>(FilterMatches(*read, name));
  if (filter.find_first_not_of(u" \t") == std::u16string::npos) return 0;  // no filter at all

  const std::u16string group = u"(" + filter + u")";
  if (const std::optional<SearchFilter> grouped = ParseSearchFilter(group)) {
    QUILLON_FUZZ_CHECK(Same(*read, *grouped), filter);
    for (const std::u16string& negated : {u"NOT " + group, u"-" + group}) {
      if (const std::optional<SearchFilter> opposite = ParseSearchFilter(negated)) {
        QUILLON_FUZZ_CHECK(Same(*read, *opposite, true), filter);
      }
    }
    for (const std::u16string& twice : {group + u" OR " + group, group + u" AND " + group, group + u" " + group}) {
      const std::optional<SearchFilter> doubled = ParseSearchFilter(twice);
      QUILLON_FUZZ_CHECK(doubled.has_value(), filter);
      QUILLON_FUZZ_CHECK(Same(*read, *doubled), filter);
    }
  }
  const std::u16string tooDeep =
      std::u16string(MostFilterDepth + 1, u'(') + filter + std::u16string(MostFilterDepth + 1, u')');
  QUILLON_FUZZ_CHECK(!ParseSearchFilter(tooDeep).has_value(), filter);
  return 0;
}
