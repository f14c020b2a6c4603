// A model of the path list's grammar, of its own: the whole list read by a state machine
// over its units into the reads that ReadNextPath gives, one after the other, from the
// start of the list and then from each next position.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "share/path_list.h"

namespace quillon::fuzz {

using share::PathOutcome;

struct ModelRead {
  PathOutcome outcome = PathOutcome::ListEnd;
  std::size_t folderStart = 0, folderLength = 0;
  std::size_t nameStart = 0, nameLength = 0;
  std::size_t next = 0;
};

// Entries are separated by spaces; a quote opens an entry that runs to the next quote and
// may be followed at once by the next entry; any other unit opens one that runs to the next
// space (a quote inside it is a plain unit). Each path splits after its last backslash.
inline std::vector<ModelRead> ModelReads(const std::u16string& list) {
  enum class In { Between, Unquoted, Quoted } in = In::Between;
  std::vector<ModelRead> reads;
  std::size_t pathStart = 0;
  std::size_t lastBackslash = std::u16string::npos;
  const auto entry = [&](std::size_t pathEnd, std::size_t next) {
    if (lastBackslash == std::u16string::npos) {
      reads.push_back({.outcome = PathOutcome::MalformedEntry});
      return false;
    }
    reads.push_back({.outcome = PathOutcome::PathFound,
                     .folderStart = pathStart,
                     .folderLength = lastBackslash + 1 - pathStart,
                     .nameStart = lastBackslash + 1,
                     .nameLength = pathEnd - lastBackslash - 1,
                     .next = next});
    return true;
  };
  for (std::size_t at = 0; at <= list.size(); ++at) {
    const char16_t unit = at < list.size() ? list[at] : u'\0';
    switch (in) {
      case In::Between:
        if (unit == u'\0') {
          reads.push_back({.outcome = PathOutcome::ListEnd});
          return reads;
        }
        if (unit == u' ') break;
        lastBackslash = std::u16string::npos;
        if (unit == u'"') {
          in = In::Quoted;
          pathStart = at + 1;
        } else {
          in = In::Unquoted;
          pathStart = at;
          if (unit == u'\\') lastBackslash = at;
        }
        break;
      case In::Unquoted:
        if (unit == u'\0' || unit == u' ') {
          // An entry that ends the list leaves the next read on the terminator.
          if (!entry(at, unit == u' ' ? at + 1 : at)) return reads;
          in = In::Between;
          if (unit == u'\0') --at;  // the terminator is read once more, between entries
        } else if (unit == u'\\') {
          lastBackslash = at;
        }
        break;
      case In::Quoted:
        if (unit == u'\0') {
          reads.push_back({.outcome = PathOutcome::MalformedEntry});
          return reads;
        }
        if (unit == u'"') {
          if (!entry(at, at + 1)) return reads;
          in = In::Between;
        } else if (unit == u'\\') {
          lastBackslash = at;
        }
        break;
    }
  }
  return reads;
}

}  // namespace quillon::fuzz
