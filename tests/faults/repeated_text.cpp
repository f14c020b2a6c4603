#include "tests/faults/repeated_text.h"

#include <sys/mman.h>
#include <unistd.h>

namespace quillon::fault_sweep {

namespace {

constexpr std::size_t BlockBytes = std::size_t{2} << 20;
constexpr std::size_t BlockUnits = BlockBytes / sizeof(WCHAR);

// A file in memory of one block, every unit the given one (the last one the terminator
// when terminated).
int Block(WCHAR unit, bool terminated) {
  const int file = memfd_create("quillon-repeated-text", 0);
  if (file < 0) return -1;
  if (ftruncate(file, BlockBytes) != 0) {
    close(file);
    return -1;
  }
  void* mapped = mmap(nullptr, BlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (mapped == MAP_FAILED) {
    close(file);
    return -1;
  }
  auto* units = static_cast<WCHAR*>(mapped);
  for (std::size_t i = 0; i < BlockUnits; ++i) units[i] = unit;
  if (terminated) units[BlockUnits - 1] = 0;
  munmap(mapped, BlockBytes);
  return file;
}

}  // namespace

RepeatedText::RepeatedText(std::size_t units, WCHAR unit) {
  const std::size_t blocks = (units + 1 + BlockUnits - 1) / BlockUnits;
  size_ = blocks * BlockBytes;
  base_ = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base_ == MAP_FAILED) {
    base_ = nullptr;
    return;
  }
  const int body = Block(unit, false);
  const int end = Block(unit, true);
  bool mapped = body >= 0 && end >= 0;
  for (std::size_t block = 0; mapped && block < blocks; ++block) {
    void* at = static_cast<char*>(base_) + block * BlockBytes;
    mapped = mmap(at, BlockBytes, PROT_READ, MAP_SHARED | MAP_FIXED, block + 1 == blocks ? end : body, 0) == at;
  }
  if (body >= 0) close(body);
  if (end >= 0) close(end);
  // The terminator is the range's last unit; the text begins units before it.
  if (mapped) text_ = reinterpret_cast<const WCHAR*>(static_cast<char*>(base_) + size_) - 1 - units;
}

RepeatedText::~RepeatedText() {
  if (base_ != nullptr) munmap(base_, size_);
}

}  // namespace quillon::fault_sweep
