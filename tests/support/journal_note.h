// What a probe module notes in the simulation's journal, where the tests read the order of
// what happened: a probe module is the library with parts of its own and links no control
// surface, so it meets the simulation here, as the rest of tests/support does.
#pragma once

#include <string>
#include <string_view>

#include "sim/core/journal.h"
#include "sim/core/text.h"

namespace quillon::test_support {

inline void NoteInJournal(std::string_view event) { sim::Note(event); }
inline std::string Utf8Of(std::u16string_view text) { return sim::Utf8(text); }

}  // namespace quillon::test_support
