// The path list reader against the model of the list's grammar: every read of ReadNextPath,
// from the start and then from each next position it returned, gives the entry the model
// found there, as views into the list itself, and the list is left as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/path_list_model.h"
#include "share/path_list.h"

using quillon::fuzz::ModelRead;
using quillon::share::PathOutcome;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string list = quillon::fuzz::DecodeText(
      data, size, {u"   ", u"\"", u"\\", u"C:\\", u"\\\\server\\share\\", u"\"C:\\My Files\\", u".txt", u"\t"});
  const std::u16string before = list;
  const std::vector<ModelRead> expected = quillon::fuzz::ModelReads(list);

  std::size_t position = 0;
  for (const ModelRead& model : expected) {
    const quillon::share::PathRead read = quillon::share::ReadNextPath(list.c_str(), position);
    QUILLON_FUZZ_CHECK(read.outcome == model.outcome, list);
    if (model.outcome != PathOutcome::PathFound) break;
    QUILLON_FUZZ_CHECK(read.folder.data() == list.c_str() + model.folderStart, list);
    QUILLON_FUZZ_CHECK(read.folder.size() == model.folderLength, list);
    QUILLON_FUZZ_CHECK(read.name.data() == list.c_str() + model.nameStart, list);
    QUILLON_FUZZ_CHECK(read.name.size() == model.nameLength, list);
    QUILLON_FUZZ_CHECK(read.next == model.next, list);
    QUILLON_FUZZ_CHECK(read.next <= list.size(), list);
    position = read.next;
  }
  // The measure before a share: the list's length and the entries the walk finds.
  const quillon::share::ListMeasure measure = quillon::share::MeasureList(list.c_str());
  std::size_t found = 0;
  for (const ModelRead& model : expected) found += model.outcome == PathOutcome::PathFound ? 1 : 0;
  QUILLON_FUZZ_CHECK(measure.entries == found, list);
  QUILLON_FUZZ_CHECK(measure.length && *measure.length == list.size(), list);
  // The measure reads a list at an even address in aligned steps of 64 bytes: laid at each
  // unit of a step, the list measures the same, whatever lies before it in the step.
  std::vector<char16_t> placed(list.size() + 1 + 64, u'"');
  const std::size_t stepStart = (64 - reinterpret_cast<std::uintptr_t>(placed.data()) % 64) % 64 / sizeof(char16_t);
  for (std::size_t unit = 0; unit < 32; ++unit) {
    char16_t* const at = placed.data() + stepStart + unit;
    std::copy(list.begin(), list.end(), at);
    at[list.size()] = 0;
    const quillon::share::ListMeasure laid = quillon::share::MeasureList(at);
    QUILLON_FUZZ_CHECK(laid.entries == found, list);
    QUILLON_FUZZ_CHECK(laid.length && *laid.length == list.size(), list);
  }
  QUILLON_FUZZ_CHECK(list == before, list);
  return 0;
}
