// The path list reader over a whole list of realistic entries, against a one-pass scan
// that finds the same entry bounds and last backslash.
#include <random>
#include <string>

#include "bench/bench_registry.h"
#include "share/path_list.h"

namespace quillon::bench {

namespace {

using Text = std::basic_string<WCHAR>;

Text Widen(const std::string& text) { return Text(text.begin(), text.end()); }

// Entries of 60 units on average, in several folders; a path holding a space is quoted,
// as the host writes it.
Text RealisticList(long entries) {
  const std::string folders[] = {
      "C:\\Users\\Dana\\Pictures\\",
      "C:\\Users\\Dana\\Pictures\\Holiday 2024\\",
      "D:\\Archive\\Scans\\",
      "C:\\Users\\Dana\\Documents\\Reports\\Quarterly\\",
      "\\\\server\\share\\Team Photos\\",
      "E:\\Camera\\DCIM\\100CANON\\",
  };
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789_- ";
  std::mt19937 random(20241224);
  std::uniform_int_distribution<int> folder(0, std::size(folders) - 1);
  std::uniform_int_distribution<int> length(16, 44);
  std::uniform_int_distribution<int> letter(0, std::size(letters) - 2);
  Text list;
  for (long i = 0; i < entries; ++i) {
    std::string path = folders[folder(random)];
    const int nameLength = length(random);
    for (int j = 0; j < nameLength; ++j) path += letters[letter(random)];
    path += ".jpg";
    if (path.find(' ') != std::string::npos) path = '"' + path + '"';
    if (i != 0) list += QUILLON_WIDE(' ');
    list += Widen(path);
  }
  return list;
}

// What a reader gives the walk: the folder and name lengths and where the next entry begins.
struct Scanned {
  bool found = false;
  std::size_t folderLength = 0;
  std::size_t nameLength = 0;
  std::size_t next = 0;
};

// The baseline: one pass over each entry, noting its last backslash on the way.
// Kept out of line, as the library's reader is a call.
[[gnu::noinline]] Scanned ScanOnce(const WCHAR* list, std::size_t position) {
  while (list[position] == ' ') ++position;
  if (list[position] == 0) return {};
  const bool quoted = list[position] == '"';
  const WCHAR end = quoted ? '"' : ' ';
  const std::size_t start = quoted ? position + 1 : position;
  std::size_t at = start;
  std::size_t lastBackslash = std::size_t(-1);
  for (; list[at] != 0 && list[at] != end; ++at) {
    if (list[at] == '\\') lastBackslash = at;
  }
  if (quoted && list[at] == 0) return {};
  if (lastBackslash == std::size_t(-1)) return {};
  const std::size_t next = list[at] == 0 ? at : at + 1;
  return {.found = true, .folderLength = lastBackslash + 1 - start, .nameLength = at - lastBackslash - 1, .next = next};
}

void ReadLibrary(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  for (auto _ : state) {
    std::size_t position = 0;
    std::size_t total = 0;
    for (;;) {
      const share::PathRead read = share::ReadNextPath(list.c_str(), position);
      if (read.outcome != share::PathOutcome::PathFound) break;
      total += read.folder.size() + read.name.size();
      position = read.next;
    }
    benchmark::DoNotOptimize(total);
  }
}

void ReadBaseline(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  for (auto _ : state) {
    std::size_t position = 0;
    std::size_t total = 0;
    for (;;) {
      const Scanned read = ScanOnce(list.c_str(), position);
      if (!read.found) break;
      total += read.folderLength + read.nameLength;
      position = read.next;
    }
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace

void RegisterPathListBenchmarks(const Scale& scale) {
  const std::vector<long> sizes{1000, 100000, 1000000};
  Register(scale, "path_list/library", sizes, ReadLibrary);
  Register(scale, "path_list/baseline", sizes, ReadBaseline);
}

}  // namespace quillon::bench
