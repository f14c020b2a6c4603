// What the simulated platform received, as the recorder keeps it: each share sheet shown
// and each launch started. Plain records: the native host reads them from the recorder,
// the Windows host from the provider's JSON, and tests from either.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace quillon::sim {

enum class ItemKind { File, Folder, Unknown };
struct SharedItem {
  std::u16string name;
  std::u16string path;
  ItemKind kind = ItemKind::Unknown;
};
struct SheetRecord {
  HWND window = nullptr;
  std::u16string title;
  bool titleSet = false;
  std::u16string description;
  bool descriptionSet = false;
  bool itemsSet = false;
  std::vector<SharedItem> items;  // in the order the sheet read them
  std::string failure;            // empty when the sheet showed its items
  bool finished = false;          // the sheet has read everything it will read
};
struct LaunchRecord {
  std::u16string file;
  bool withOptions = false;
  std::vector<std::u16string> neighbours;  // the names the viewer can step through, in order
  HRESULT neighboursFailure = 0;           // the neighbouring-files query could not be evaluated
  bool finished = false;
  HRESULT failure = 0;  // the launch operation ended in error
  bool cancelled = false;
  bool result = false;  // the launch's result, when it completed
};

}  // namespace quillon::sim
