/*
 * Represents simulated folders and files as runtime objects and starts the operations that look
 * them up. A lookup by path parses its text, and one by child name joins the name to the folder's
 * path; both end in StartLookup, whose operation calls LookUpItem and wraps the record found in a
 * new object. Each object keeps its own constant record, which the getters read without another
 * lookup. RecordOf gets the same record back from an interface pointer through a private interface
 * that these objects answer. Wrong arguments fail the call itself, while a missing item or one of
 * the wrong kind fails the operation.
 */
#include "sim/classes/storage_items.h"

#include <new>

#include "sim/classes/async_operation.h"
#include "sim/classes/class_object.h"
#include "sim/classes/file_query.h"
#include "sim/classes/file_system.h"
#include "sim/core/guarded.h"

namespace quillon::sim::classes {

namespace {

constexpr const char* FolderOperationClass = "Windows.Foundation.IAsyncOperation<Windows.Storage.StorageFolder>";
constexpr const char* FileOperationClass = "Windows.Foundation.IAsyncOperation<Windows.Storage.StorageFile>";
constexpr const char* ItemOperationClass = "Windows.Foundation.IAsyncOperation<Windows.Storage.IStorageItem>";

// The private face of folders and files alike.
constexpr GUID ItemIdentityIid{0x5173C1A5, 0x0001, 0x4E51, {0x9D, 0x0F, 0x51, 0x4D, 0x49, 0x54, 0x45, 0x4D}};

// Not a COM interface: it has no AddRef or Release of its own, so whoever obtains it through
// QueryInterface gives the reference back through Owner().
class ItemIdentity {
 public:
  virtual const ItemRecord& Record() const noexcept = 0;
  virtual abi::IUnknown* Owner() noexcept = 0;

 protected:
  ~ItemIdentity() = default;
};

// The IStorageItem face shared by folders and files.
template <class Primary, class... Extras>
class StorageItemObject : public ClassObject<Primary, abi::IStorageItem, Extras...>, public ItemIdentity {
  using Base = ClassObject<Primary, abi::IStorageItem, Extras...>;

 public:
  const ItemRecord& Record() const noexcept override { return record_; }
  abi::IUnknown* Owner() noexcept override { return this->DefaultFace(); }

  HRESULT QUILLON_STDCALL get_Name(abi::HSTRING* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_Name")) return fault.failure;
    return Guarded([&] { return MakeString(record_.name, value); });
  }
  HRESULT QUILLON_STDCALL get_Path(abi::HSTRING* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_Path")) return fault.failure;
    return Guarded([&] { return MakeString(record_.PathText(), value); });
  }
  HRESULT QUILLON_STDCALL get_Attributes(abi::FileAttributes* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = record_.folder ? abi::FileAttributesDirectory : abi::FileAttributesNormal;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_DateCreated(abi::DateTime* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = {};
    return S_OK;
  }
  // The type must be exactly Folder or File; another value, or the two combined, gives false with
  // S_OK.
  HRESULT QUILLON_STDCALL IsOfType(abi::StorageItemTypes type, abi::boolean* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = 0;
    if (const Fault fault = TakeFault("IsOfType")) return fault.failure;
    *value = (type == abi::StorageItemTypesFolder && record_.folder) ||
             (type == abi::StorageItemTypesFile && !record_.folder);
    return S_OK;
  }

 protected:
  StorageItemObject(const char* className, ItemRecord record) noexcept : Base(className), record_(std::move(record)) {}

 private:
  void* FindPrivateFace(REFIID riid) noexcept override {
    // The inner cast matters: RecordOf turns the void pointer straight back into an ItemIdentity
    // pointer, and a cast from this alone would give the address of the whole object instead of
    // this base.
    return abi::SameIid(riid, ItemIdentityIid) ? static_cast<void*>(static_cast<ItemIdentity*>(this)) : nullptr;
  }

  // Constant after construction, so threads can read it without a lock, and a reference from
  // Record() holds as long as the object lives.
  const ItemRecord record_;
};

// The operation of a lookup beneath or at path.
template <class Result>
HRESULT StartLookup(const char* className, std::string_view call, const Fault& fault, WindowsPath path, Wanted wanted,
                    abi::IAsyncOperation<Result>** operation) noexcept {
  using Op = Operation<Result>;
  return Guarded([&] {
    return Op::Start(
        className, call, fault,
        [path = std::move(path), wanted](const CompletionPlan&) {
          const Lookup found = LookUpItem(path, wanted);
          typename Op::Outcome outcome{found.error, {}};
          if (abi::Failed(found.error)) return outcome;
          // Each factory returns another interface type, so the branch must be chosen at compile
          // time. Attach adopts the one reference the factory hands over.
          if constexpr (std::is_same_v<Result, abi::IStorageFolder*>) {
            outcome.value.Attach(NewStorageFolder(found.record));
          } else if constexpr (std::is_same_v<Result, abi::IStorageFile*>) {
            outcome.value.Attach(NewStorageFile(found.record));
          } else {
            outcome.value.Attach(NewStorageItem(found.record));
          }
          // The factories report lack of memory as a null pointer, which must not pass as a
          // success without a value.
          if (!outcome.value) outcome.error = E_OUTOFMEMORY;
          return outcome;
        },
        operation);
  });
}

class StorageFolderObject final : public StorageItemObject<abi::IStorageFolder, abi::IStorageFolderQueryOperations> {
 public:
  explicit StorageFolderObject(ItemRecord record) noexcept
      : StorageItemObject("Windows.Storage.StorageFolder", std::move(record)) {}

  // "QueryInterface:IStorageFolderQueryOperations" can be failed: a folder without the view.
  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    // TakeFault stands last, so it is asked only for this interface and a non-null out-pointer;
    // other queries leave the fault alone.
    if (abi::SameIid(riid, abi::IidOf<abi::IStorageFolderQueryOperations>) && object != nullptr &&
        TakeFault("QueryInterface:IStorageFolderQueryOperations")) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return StorageItemObject::QueryInterface(riid, object);
  }

  HRESULT QUILLON_STDCALL GetFileAsync(abi::HSTRING name, abi::FileOperation** operation) noexcept override {
    return GetChild("GetFileAsync", FileOperationClass, name, Wanted::File, operation);
  }
  HRESULT QUILLON_STDCALL GetFolderAsync(abi::HSTRING name, abi::FolderOperation** operation) noexcept override {
    return GetChild("GetFolderAsync", FolderOperationClass, name, Wanted::Folder, operation);
  }
  HRESULT QUILLON_STDCALL GetItemAsync(abi::HSTRING name, abi::ItemOperation** operation) noexcept override {
    return GetChild("GetItemAsync", ItemOperationClass, name, Wanted::Any, operation);
  }

  HRESULT QUILLON_STDCALL CreateFileQueryOverloadDefault(abi::IStorageFileQueryResult** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("CreateFileQueryOverloadDefault")) return fault.failure;
    return MakeQuery(QuerySettings{}, value);
  }
  HRESULT QUILLON_STDCALL CreateFileQueryWithOptions(abi::IQueryOptions* queryOptions,
                                                     abi::IStorageFileQueryResult** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("CreateFileQueryWithOptions")) return fault.failure;
    if (queryOptions == nullptr) return E_INVALIDARG;
    // AreQueryOptionsSupported uses the same test, so options it reports as unsupported are the
    // ones refused here.
    const std::optional<QuerySettings> settings = SettingsOf(queryOptions);
    if (!settings) return E_INVALIDARG;
    return MakeQuery(*settings, value);
  }
  HRESULT QUILLON_STDCALL AreQueryOptionsSupported(abi::IQueryOptions* queryOptions,
                                                   abi::boolean* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = queryOptions != nullptr && SettingsOf(queryOptions).has_value();
    return S_OK;
  }

 private:
  template <class Result>
  HRESULT GetChild(const char* call, const char* className, abi::HSTRING name, Wanted wanted,
                   abi::IAsyncOperation<Result>** operation) {
    if (operation == nullptr) return E_POINTER;
    *operation = nullptr;
    const Fault fault = TakeFault(call);
    // A fault in another mode is no failure yet: it goes on to the operation, which receives it
    // through StartLookup.
    if (fault && fault.mode == FaultMode::AtOnce) return fault.failure;
    return Guarded([&] {
      const std::u16string text = TextOf(name);
      if (!IsValidName(text)) return E_INVALIDARG;
      // A separator is added only below the root: with the component Photos and the name a.jpg the
      // text ends in Photos\a.jpg, while a root's text takes the name directly.
      std::optional<WindowsPath> path =
          ParseWindowsPath(Record().PathText() + (Record().path.components.empty() ? u"" : u"\\") + text);
      if (!path) return E_INVALIDARG;
      return StartLookup(className, call, fault, std::move(*path), wanted, operation);
    });
  }

  HRESULT MakeQuery(const QuerySettings& settings, abi::IStorageFileQueryResult** value) noexcept {
    return Guarded([&] {
      *value = NewFileQuery(DefaultFace(), Record(), settings);
      return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    });
  }
};

class StorageFileObject final : public StorageItemObject<abi::IStorageFile> {
 public:
  explicit StorageFileObject(ItemRecord record) noexcept
      : StorageItemObject("Windows.Storage.StorageFile", std::move(record)) {}

  HRESULT QUILLON_STDCALL get_FileType(abi::HSTRING* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_FileType")) return fault.failure;
    // The last dot counts and stays in the result: a.tar.gz gives .gz, and a name without a dot
    // gives an empty string.
    const std::size_t dot = Record().name.rfind(u'.');
    return Guarded([&] {
      return MakeString(
          dot == std::u16string::npos ? std::u16string_view{} : std::u16string_view(Record().name).substr(dot), value);
    });
  }
};

}  // namespace

// Checks the item found against what was asked for, and the order decides the error: a file asked
// for as a folder gives ErrorNotAFolder even with a trailing separator, while the same path asked
// for as a file or as any item gives ErrorInvalidName.
Lookup LookUpItem(const WindowsPath& path, Wanted wanted) {
  const FoundItem found = LookAt(path);
  if (found.kind == EntryKind::Missing) return {ErrorFileNotFound, {}};
  const bool folder = found.kind == EntryKind::Folder;
  if (wanted == Wanted::Folder && !folder) return {ErrorNotAFolder, {}};
  if (wanted == Wanted::File && folder) return {E_INVALIDARG, {}};
  if (path.trailingSeparator && !folder) return {ErrorInvalidName, {}};
  Lookup result;
  result.record.path = path;
  // Takes the names as the file system returned them, not as the caller spelled them.
  result.record.path.components = found.names;
  result.record.path.trailingSeparator = false;
  result.record.folder = folder;
  // A root has no last component, so its name is its whole path text; this needs the path filled
  // in above.
  result.record.name = found.names.empty() ? result.record.PathText() : found.names.back();
  return result;
}

abi::IStorageFolder* NewStorageFolder(ItemRecord record) noexcept {
  auto* made = new (std::nothrow) StorageFolderObject(std::move(record));
  return made == nullptr ? nullptr : made->DefaultFace();
}

abi::IStorageFile* NewStorageFile(ItemRecord record) noexcept {
  auto* made = new (std::nothrow) StorageFileObject(std::move(record));
  return made == nullptr ? nullptr : made->DefaultFace();
}

// Both casts pick the IStorageItem face of the object, where DefaultFace would give the folder or
// file interface.
abi::IStorageItem* NewStorageItem(ItemRecord record) noexcept {
  if (record.folder) {
    auto* made = new (std::nothrow) StorageFolderObject(std::move(record));
    return made == nullptr ? nullptr : static_cast<abi::IStorageItem*>(made);
  }
  auto* made = new (std::nothrow) StorageFileObject(std::move(record));
  return made == nullptr ? nullptr : static_cast<abi::IStorageItem*>(made);
}

std::optional<ItemRecord> RecordOf(abi::IUnknown* object) noexcept {
  void* found = nullptr;
  // An object of another kind refuses the private identifier, and the empty result tells the
  // caller, such as the share sheet, to use the item's own getters.
  if (object == nullptr || abi::Failed(object->QueryInterface(ItemIdentityIid, &found)) || found == nullptr) {
    return std::nullopt;
  }
  auto* identity = static_cast<ItemIdentity*>(found);
  std::optional<ItemRecord> record;
  // Copying the strings can run out of memory; in a noexcept function the exception would end the
  // program, so it becomes an empty result.
  try {
    record = identity->Record();
  } catch (...) {
  }
  // Released only after the copy, because Record() refers into the object and this may be its last
  // reference.
  identity->Owner()->Release();
  return record;
}

HRESULT StartFolderLookup(std::u16string_view text, abi::FolderOperation** operation) noexcept {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  const Fault fault = TakeFault("GetFolderFromPathAsync");
  if (fault && fault.mode == FaultMode::AtOnce) return fault.failure;
  return Guarded([&] {
    std::optional<WindowsPath> path = ParseWindowsPath(text);
    if (!path) return E_INVALIDARG;
    return StartLookup(FolderOperationClass, "GetFolderFromPathAsync", fault, std::move(*path), Wanted::Folder,
                       operation);
  });
}

HRESULT StartFileLookup(std::u16string_view text, abi::FileOperation** operation) noexcept {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  const Fault fault = TakeFault("GetFileFromPathAsync");
  if (fault && fault.mode == FaultMode::AtOnce) return fault.failure;
  return Guarded([&] {
    std::optional<WindowsPath> path = ParseWindowsPath(text);
    if (!path) return E_INVALIDARG;
    // A folder at this path gives E_INVALIDARG from the operation, the same code that unparsable
    // text gives from the call.
    return StartLookup(FileOperationClass, "GetFileFromPathAsync", fault, std::move(*path), Wanted::File, operation);
  });
}

}  // namespace quillon::sim::classes
