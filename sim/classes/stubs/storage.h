// Stub bases of the Windows.Storage interfaces the simulation implements, every slot in
// the order of its interface.
#pragma once

#include "platform/abi/storage.h"
#include "sim/classes/stubs/stub_of.h"

namespace quillon::sim::classes {

// A class object derives from this base through StubOf and overrides just the slots it simulates;
// a slot it leaves alone keeps failing with E_NOTIMPL. The override keyword ties each signature to
// the interface, so a wrong parameter type stops the build instead of adding a new function.
// QueryInterface, AddRef and Release are not answered here and stay with the deriving class.
struct StorageItemStub : abi::IStorageItem {
  HRESULT QUILLON_STDCALL RenameAsyncOverloadDefaultOptions(abi::HSTRING,
                                                            abi::IAsyncAction** operation) noexcept override {
    // With an IAsyncAction** argument, Out is IAsyncAction* and Out{} is null. The refusal is thus
    // the call's own result: there is no operation to attach a handler to, wait on or release.
    return NotSimulated(operation);
  }
  // The two rename slots do not forward to each other, so a class that simulates this one must
  // also override the default-options slot, or callers of the short form still get E_NOTIMPL.
  HRESULT QUILLON_STDCALL RenameAsync(abi::HSTRING, abi::NameCollisionOption,
                                      abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL DeleteAsyncOverloadDefaultOptions(abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The delete option is not looked at: a recycle and a permanent delete are refused alike, and
  // nothing is removed.
  HRESULT QUILLON_STDCALL DeleteAsync(abi::StorageDeleteOption, abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL
  GetBasicPropertiesAsync(abi::IAsyncOperation<abi::IBasicProperties*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  // A null HSTRING is the runtime's empty string, so the emptied value reads as an item without a
  // name; only the HRESULT tells the two apart.
  HRESULT QUILLON_STDCALL get_Name(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_Path(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  // The emptied value is zero, which is also FileAttributes' Normal, so callers must check the
  // HRESULT before they use it.
  HRESULT QUILLON_STDCALL get_Attributes(abi::FileAttributes* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_DateCreated(abi::DateTime* value) noexcept override { return NotSimulated(value); }
  // The answer is left at false whatever type is asked for, which looks like a real "no" unless
  // the result is checked.
  HRESULT QUILLON_STDCALL IsOfType(abi::StorageItemTypes, abi::boolean* value) noexcept override {
    return NotSimulated(value);
  }
};
// This must be visible wherever StubOf<abi::IStorageItem> is used. Without it the primary template
// names the bare interface, and a class that simulates only some slots would stay abstract.
template <>
struct StubOf<abi::IStorageItem> {
  using type = StorageItemStub;
};

// Covers the folder's own slots only. The name, path and other item slots are in StorageItemStub,
// so a folder object that serves both interfaces needs both bases.
struct StorageFolderStub : abi::IStorageFolder {
  HRESULT QUILLON_STDCALL CreateFileAsyncOverloadDefaultOptions(abi::HSTRING,
                                                                abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // CreateFileAsync is not in the table of call names, so arming a fault under that name ends the
  // process. A class that starts simulating it has to add the name there.
  HRESULT QUILLON_STDCALL CreateFileAsync(abi::HSTRING, abi::CreationCollisionOption,
                                          abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CreateFolderAsyncOverloadDefaultOptions(abi::HSTRING,
                                                                  abi::FolderOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CreateFolderAsync(abi::HSTRING, abi::CreationCollisionOption,
                                            abi::FolderOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // A stub does not go through TakeFault: a call that ends here is not counted, and a fault armed
  // for GetFileAsync takes effect only in an override that asks for it.
  HRESULT QUILLON_STDCALL GetFileAsync(abi::HSTRING, abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFolderAsync(abi::HSTRING, abi::FolderOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetItemAsync(abi::HSTRING, abi::ItemOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // A refused listing hands out a null operation, not an operation with an empty view, so a caller
  // cannot mistake it for a folder without files.
  HRESULT QUILLON_STDCALL GetFilesAsyncOverloadDefaultOptionsStartAndCount(
      abi::IAsyncOperation<abi::IVectorView<abi::IStorageFile*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFoldersAsyncOverloadDefaultOptionsStartAndCount(
      abi::IAsyncOperation<abi::IVectorView<abi::IStorageFolder*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetItemsAsyncOverloadDefaultStartAndCount(
      abi::IAsyncOperation<abi::IVectorView<abi::IStorageItem*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFolder> {
  using type = StorageFolderStub;
};

// Copies hand out a FileOperation, since they yield a new file, while moves and the replacing
// calls hand out an IAsyncAction, which carries no result. An override has to keep that
// difference, as the out-parameter types are fixed by the interface.
struct StorageFileStub : abi::IStorageFile {
  HRESULT QUILLON_STDCALL get_FileType(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_ContentType(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  // The access mode is ignored, so opening for reading is refused just as opening for writing is.
  HRESULT QUILLON_STDCALL OpenAsync(abi::FileAccessMode,
                                    abi::IAsyncOperation<abi::IRandomAccessStream*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL
  OpenTransactedWriteAsync(abi::IAsyncOperation<abi::IStorageStreamTransaction*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The runtime's binary interface has no overloading, so each form of a copy has its own slot and
  // name. The three are independent here: overriding CopyOverload alone leaves both shorter forms
  // at E_NOTIMPL.
  HRESULT QUILLON_STDCALL CopyOverloadDefaultNameAndOptions(abi::IStorageFolder*,
                                                            abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CopyOverloadDefaultOptions(abi::IStorageFolder*, abi::HSTRING,
                                                     abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CopyOverload(abi::IStorageFolder*, abi::HSTRING, abi::NameCollisionOption,
                                       abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The file to be replaced is neither touched nor referenced, so the caller's ownership of it is
  // unchanged.
  HRESULT QUILLON_STDCALL CopyAndReplaceAsync(abi::IStorageFile*, abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  // As with the copies, each of the three move forms needs its own override.
  HRESULT QUILLON_STDCALL MoveOverloadDefaultNameAndOptions(abi::IStorageFolder*,
                                                            abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL MoveOverloadDefaultOptions(abi::IStorageFolder*, abi::HSTRING,
                                                     abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL MoveOverload(abi::IStorageFolder*, abi::HSTRING, abi::NameCollisionOption,
                                       abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL MoveAndReplaceAsync(abi::IStorageFile*, abi::IAsyncAction** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFile> {
  using type = StorageFileStub;
};

// Statics belong to the activation factory, not to a folder object, so this is a base for the
// factory's class.
struct StorageFolderStaticsStub : abi::IStorageFolderStatics {
  HRESULT QUILLON_STDCALL GetFolderFromPathAsync(abi::HSTRING, abi::FolderOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFolderStatics> {
  using type = StorageFolderStaticsStub;
};

// The factory side of files: every slot would yield a file, so each refusal leaves a null
// FileOperation pointer behind.
struct StorageFileStaticsStub : abi::IStorageFileStatics {
  HRESULT QUILLON_STDCALL GetFileFromPathAsync(abi::HSTRING, abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFileFromApplicationUriAsync(abi::IUriRuntimeClass*,
                                                         abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The data-requested handler is neither kept nor invoked, so a caller must not wait for it after
  // the refusal. No reference is taken on it or on the thumbnail.
  HRESULT QUILLON_STDCALL CreateStreamedFileAsync(abi::HSTRING, abi::IStreamedFileDataRequestedHandler*,
                                                  abi::IRandomAccessStreamReference*,
                                                  abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL ReplaceWithStreamedFileAsync(abi::IStorageFile*, abi::IStreamedFileDataRequestedHandler*,
                                                       abi::IRandomAccessStreamReference*,
                                                       abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The URI is not read, so a malformed one gets the same E_NOTIMPL as a good one.
  HRESULT QUILLON_STDCALL CreateStreamedFileFromUriAsync(abi::HSTRING, abi::IUriRuntimeClass*,
                                                         abi::IRandomAccessStreamReference*,
                                                         abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL ReplaceWithStreamedFileFromUriAsync(abi::IStorageFile*, abi::IUriRuntimeClass*,
                                                              abi::IRandomAccessStreamReference*,
                                                              abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFileStatics> {
  using type = StorageFileStaticsStub;
};

}  // namespace quillon::sim::classes
