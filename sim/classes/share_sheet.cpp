// The share sheet: raises the data request of the window's manager inside
// ShowShareUIForWindow or later on the window's own thread, then reads the items it was
// given on a thread of its own, recording what it saw.
#include <utility>
#include <vector>

#include "platform/result.h"
#include "platform/runtime_api.h"
#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/data_transfer.h"
#include "sim/classes/recorder.h"
#include "sim/classes/storage_items.h"
#include "sim/classes/text.h"
#include "sim/classes/thread_rules.h"
#include "sim/classes/windows.h"
#include "sim/classes/workers.h"
#include "sim/core/journal.h"
#include "sim/core/state_table.h"
#include "sim/core/text.h"

namespace quillon::sim::classes {

namespace {

// An iterator that never runs dry is cut off here.
constexpr std::size_t MostItems = 100000;

struct SheetSettings {
  ShareSheetMode mode;
  bool keepItems = false;
  Ref<abi::IIterable<abi::IStorageItem*>> keptItems;
  bool editItems = false;
};

StateTable<SheetSettings>& Settings() { return TableOf<SheetSettings>(); }

ShareSheetMode CurrentMode() {
  return Settings().With([](const SheetSettings& settings) { return settings.mode; });
}

std::string Hex(HRESULT result) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(static_cast<UINT32>(result) >> shift) & 0xF];
  return text;
}

// What the sheet shows of one item: read directly from the platform's own items, through
// the item's getters from any other.
SharedItem Describe(abi::IStorageItem* item) {
  if (const std::optional<ItemRecord> record = RecordOf(item)) {
    return {record->name, record->PathText(), record->folder ? ItemKind::Folder : ItemKind::File};
  }
  SharedItem described;
  if (item == nullptr) return described;
  abi::HSTRING text = nullptr;
  if (abi::Succeeded(item->get_Name(&text))) described.name = TextOf(text);
  WindowsDeleteString(text);
  text = nullptr;
  if (abi::Succeeded(item->get_Path(&text))) described.path = TextOf(text);
  WindowsDeleteString(text);
  abi::boolean is = 0;
  if (abi::Succeeded(item->IsOfType(abi::StorageItemTypesFolder, &is)) && is != 0) {
    described.kind = ItemKind::Folder;
  } else if (is = 0; abi::Succeeded(item->IsOfType(abi::StorageItemTypesFile, &is)) && is != 0) {
    described.kind = ItemKind::File;
  }
  return described;
}

void AddItem(std::size_t sheet, abi::IStorageItem* item) {
  SharedItem described = Describe(item);
  UpdateSheet(sheet, [&](SheetRecord& record) { record.items.push_back(std::move(described)); });
}

void Fail(std::size_t sheet, std::string failure) {
  Note("share sheet failed: " + failure);
  UpdateSheet(sheet, [&](SheetRecord& record) {
    record.failure = std::move(failure);
    record.finished = true;
  });
}

// The MoveNext way: HasCurrent, then Current and MoveNext until the end.
HRESULT ReadByMoveNext(abi::IIterator<abi::IStorageItem*>* iterator, std::size_t sheet) {
  abi::boolean has = 0;
  QUILLON_RETURN_IF_FAILED(iterator->get_HasCurrent(&has));
  for (std::size_t read = 0; has != 0; ++read) {
    if (read == MostItems) return E_BOUNDS;
    abi::IStorageItem* item = nullptr;
    QUILLON_RETURN_IF_FAILED(iterator->get_Current(&item));
    const Ref<abi::IStorageItem> current(item);
    AddItem(sheet, current.Get());
    has = 0;
    QUILLON_RETURN_IF_FAILED(iterator->MoveNext(&has));
  }
  return S_OK;
}

// The GetMany way: batches until one comes back short.
HRESULT ReadByGetMany(abi::IIterator<abi::IStorageItem*>* iterator, std::size_t sheet, UINT32 batch) {
  std::vector<abi::IStorageItem*> items(batch == 0 ? 1 : batch, nullptr);
  for (std::size_t read = 0; read < MostItems;) {
    UINT32 actual = 0;
    QUILLON_RETURN_IF_FAILED(iterator->GetMany(static_cast<UINT32>(items.size()), items.data(), &actual));
    if (actual > items.size()) return E_BOUNDS;
    for (UINT32 i = 0; i < actual; ++i) {
      const Ref<abi::IStorageItem> item(std::exchange(items[i], nullptr));
      AddItem(sheet, item.Get());
    }
    read += actual;
    if (actual < items.size()) return S_OK;
  }
  return E_BOUNDS;
}

// A sheet that edits the collection it was handed before it reads it, as the one who holds
// a vector may: the item at the middle removed, then the last one inserted at the front.
// Fewer than two items are left as they are.
HRESULT EditItems(const Ref<abi::IIterable<abi::IStorageItem*>>& items) {
  Ref<abi::IVector<abi::IStorageItem*>> vector;
  QUILLON_RETURN_IF_FAILED(items->QueryInterface(abi::IidOf<abi::IVector<abi::IStorageItem*>>, vector.PutVoid()));
  UINT32 size = 0;
  QUILLON_RETURN_IF_FAILED(vector->get_Size(&size));
  if (size < 2) return S_OK;
  QUILLON_RETURN_IF_FAILED(vector->RemoveAt(size / 2));
  abi::IStorageItem* last = nullptr;
  QUILLON_RETURN_IF_FAILED(vector->GetAt(size - 2, &last));
  const Ref<abi::IStorageItem> held(last);
  return vector->InsertAt(0, held.Get());
}

bool EditsItems() {
  return Settings().With([](const SheetSettings& settings) { return settings.editItems; });
}

HRESULT ReadAll(const Ref<abi::IIterable<abi::IStorageItem*>>& items, std::size_t sheet, const ShareSheetMode& mode) {
  if (EditsItems()) QUILLON_RETURN_IF_FAILED(EditItems(items));
  // As a consumer that inspects what it was handed may, the sheet asks for the object's
  // interfaces first, in task memory that it frees; a refusal changes nothing.
  ULONG count = 0;
  IID* iids = nullptr;
  if (abi::Succeeded(items->GetIids(&count, &iids))) CoTaskMemFree(iids);
  abi::IIterator<abi::IStorageItem*>* first = nullptr;
  const HRESULT result = items->First(&first);
  const Ref<abi::IIterator<abi::IStorageItem*>> iterator = Ref<abi::IIterator<abi::IStorageItem*>>(first);
  QUILLON_RETURN_IF_FAILED(result);
  if (!iterator) return E_POINTER;
  return mode.enumeration == ShareEnumeration::MoveNext ? ReadByMoveNext(iterator.Get(), sheet)
                                                        : ReadByGetMany(iterator.Get(), sheet, mode.batch);
}

void ReadItems(const Ref<abi::IIterable<abi::IStorageItem*>>& items, std::size_t sheet, const ShareSheetMode& mode) {
  const HRESULT result = ReadAll(items, sheet, mode);
  if (abi::Failed(result)) return Fail(sheet, "reading the items failed with " + Hex(result));
  Note("share sheet shown");
  UpdateSheet(sheet, [](SheetRecord& record) { record.finished = true; });
}

void Keep(const Ref<abi::IIterable<abi::IStorageItem*>>& items) {
  // The items kept before are released outside the lock.
  const Ref<abi::IIterable<abi::IStorageItem*>> replaced =
      Settings().With([&](SheetSettings& settings) -> Ref<abi::IIterable<abi::IStorageItem*>> {
        if (!settings.keepItems) return {};
        return std::exchange(settings.keptItems, items);
      });
}

void RaiseAndRead(HWND window, std::size_t sheet, ShareSheetMode mode) {
  ShareData data = RequestShareData(window);
  if (!data.handled) return Fail(sheet, "no data request handler");
  UpdateSheet(sheet, [&](SheetRecord& record) {
    record.title = data.title;
    record.titleSet = data.titleSet;
    record.description = data.description;
    record.descriptionSet = data.descriptionSet;
    record.itemsSet = data.itemsSet;
  });
  if (data.detachedInside) return Fail(sheet, "a handler was detached inside the data request");
  if (data.failed) return Fail(sheet, "request failed: " + Utf8(data.failureText));
  if (!data.titleSet || data.title.empty()) return Fail(sheet, "title missing");
  if (!data.items) return Fail(sheet, "nothing to share");
  // The items are read afterwards on a thread of the sheet's own.
  Ref<abi::IIterable<abi::IStorageItem*>> items = std::move(data.items);
  Keep(items);
  if (!RunOnWorker([items, sheet, mode] { ReadItems(items, sheet, mode); })) ReadItems(items, sheet, mode);
}

// The data request is raised in the home of the window's handler: at once when this thread
// may call it, otherwise from its apartment's queue or on a worker.
void RaiseInHome(HWND window, std::size_t sheet, ShareSheetMode mode) {
  if (!RunInHome(DataRequestHome(window), [window, sheet, mode] { RaiseAndRead(window, sheet, mode); })) {
    Fail(sheet, "the data request's apartment is gone");
  }
}

}  // namespace

HRESULT ShowShareSheet(HWND window) noexcept {
  try {
    const ShareSheetMode mode = CurrentMode();
    SheetRecord shown;
    shown.window = window;
    const std::size_t sheet = RecordSheet(std::move(shown));
    if (const HRESULT refused = ShareSheetThreadRule(window); abi::Failed(refused)) {
      Fail(sheet, "refused off the window's thread");
      return refused;
    }
    if (mode.thread == ShareSheetThread::Never) {
      Note("share sheet waits for a data request that never comes");
    } else if (mode.thread == ShareSheetThread::Calling) {
      RaiseInHome(window, sheet, mode);
    } else if (!PostToWindow(window, [window, sheet, mode] { RaiseInHome(window, sheet, mode); })) {
      Fail(sheet, "no thread owns the window");
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

void ResetShareSheet() { Settings().Reset(); }

}  // namespace quillon::sim::classes

namespace quillon::sim {

void SetShareSheetMode(ShareSheetMode mode) {
  classes::Settings().With([&](classes::SheetSettings& settings) { settings.mode = mode; });
}

void KeepSharedItems(bool keep) {
  classes::Settings().With([&](classes::SheetSettings& settings) { settings.keepItems = keep; });
}

abi::IIterable<abi::IStorageItem*>* TakeSharedItems() {
  return classes::Settings()
      .With([](classes::SheetSettings& settings) { return std::move(settings.keptItems); })
      .Detach();
}

void EditSharedItems(bool edit) {
  classes::Settings().With([&](classes::SheetSettings& settings) { settings.editItems = edit; });
}

}  // namespace quillon::sim
