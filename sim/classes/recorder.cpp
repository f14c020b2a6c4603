/*
 * Appends each record to a vector in one shared table and returns a handle made of the table's
 * generation and the record's position. The matching update call takes that handle apart and
 * changes the record in place. A reset empties both vectors and raises the generation, and readers
 * get copies, not references into the table.
 */
#include "sim/classes/recorder.h"

#include <vector>

#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

struct Records {
  std::vector<SheetRecord> sheets;
  std::vector<LaunchRecord> launches;
  // Bumped by a reset, so that an update for a record of before the reset is dropped.
  std::size_t generation = 0;
};

StateTable<Records>& Store() { return TableOf<Records>(); }

// Indices carry the generation in their high bits.
constexpr std::size_t GenerationShift = sizeof(std::size_t) * 8 / 2;

// With a 64-bit size_t the shift is 32, so generation 2 and index 5 make 0x200000005.
std::size_t Encode(std::size_t generation, std::size_t index) { return (generation << GenerationShift) | index; }

template <class Record>
void Update(std::vector<Record>& records, std::size_t generation, std::size_t encoded,
            const std::function<void(Record&)>& change) {
  const std::size_t index = encoded & ((std::size_t{1} << GenerationShift) - 1);
  // The shift in Encode drops the generation's upper half, so only the lower half can be compared.
  if ((encoded >> GenerationShift) != (generation & ((std::size_t{1} << GenerationShift) - 1))) return;
  if (index < records.size()) change(records[index]);
}

}  // namespace

std::size_t RecordSheet(SheetRecord record) {
  return Store().With([&](Records& store) {
    store.sheets.push_back(std::move(record));
    return Encode(store.generation, store.sheets.size() - 1);
  });
}

void UpdateSheet(std::size_t index, const std::function<void(SheetRecord&)>& change) {
  Store().With([&](Records& store) { Update(store.sheets, store.generation, index, change); });
}

std::size_t RecordLaunch(LaunchRecord record) {
  return Store().With([&](Records& store) {
    store.launches.push_back(std::move(record));
    return Encode(store.generation, store.launches.size() - 1);
  });
}

void UpdateLaunch(std::size_t index, const std::function<void(LaunchRecord&)>& change) {
  Store().With([&](Records& store) { Update(store.launches, store.generation, index, change); });
}

void ResetRecords() {
  // Without the raised generation, an old handle for index 0 would change the first record made
  // after the reset.
  Store().Reset([](const Records& old, Records& fresh) { fresh.generation = old.generation + 1; });
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

std::vector<SheetRecord> Sheets() {
  return classes::Store().With([](const classes::Records& store) { return store.sheets; });
}

std::vector<SheetRecord> SheetsForWindow(HWND window) {
  std::vector<SheetRecord> found;
  for (SheetRecord& sheet : Sheets()) {
    // Moves out of the copy that Sheets() returned, so the table keeps its own records.
    if (sheet.window == window) found.push_back(std::move(sheet));
  }
  return found;
}

std::vector<LaunchRecord> Launches() {
  return classes::Store().With([](const classes::Records& store) { return store.launches; });
}

}  // namespace quillon::sim
