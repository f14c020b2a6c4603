// Windows.Storage: items, folders, files and their statics.
#pragma once

#include "platform/abi/async.h"
#include "platform/abi/collections.h"

namespace quillon::abi {

// Declares the platform's interfaces for files and folders, along with the identifiers needed to
// ask for them. Work starts at the two statics interfaces, which turn a path into a folder or
// file, or at a folder that creates or finds its children. What a file and a folder have in
// common, such as name, path, renaming and deletion, is on IStorageItem, a separate face reached
// by QueryInterface. Calls that touch storage return an operation object: their HRESULT covers
// only the start, and the outcome is read from the operation once it completes. Slot order and
// parameter types must stay as they are, since calls are bound by position.
struct IStorageItem;
struct IStorageFolder;
struct IStorageFile;
// From here on the types appear only as pointers in signatures, so their names are enough.
struct IBasicProperties;
struct IRandomAccessStream;
struct IRandomAccessStreamReference;
struct IStorageStreamTransaction;
struct IUriRuntimeClass;
struct IStreamedFileDataRequestedHandler;

// Values 0 to 2 match those of CreationCollisionOption, but scoped enumerations keep the two from
// being mixed up without a cast: opening an existing item makes sense when creating, not when
// renaming, copying or moving.
enum class NameCollisionOption : INT32 { GenerateUniqueName = 0, ReplaceExisting = 1, FailIfExists = 2 };
enum class StorageDeleteOption : INT32 { Default = 0, PermanentDelete = 1 };
enum class CreationCollisionOption : INT32 {
  GenerateUniqueName = 0,
  ReplaceExisting = 1,
  FailIfExists = 2,
  // The operation then yields the item already there instead of failing. If log.txt exists,
  // GenerateUniqueName would make a file such as "log (2).txt", while this opens log.txt itself.
  OpenIfExists = 3
};
enum class FileAccessMode : INT32 { Read = 0, ReadWrite = 1 };
// A set of bits, so the enumeration is unscoped and its names carry a prefix. A read-only folder
// gives 0x10 | 1 = 0x11: test with a mask, not with ==, as the platform can also set bits not
// named here. Normal is 0, unlike the Win32 constant of that name, and cannot be tested with a
// mask.
enum FileAttributes : UINT32 { FileAttributesNormal = 0, FileAttributesReadOnly = 1, FileAttributesDirectory = 0x10 };
// Also bits: File | Folder is 3, which needs a cast back to this type because the operator yields
// an integer.
enum StorageItemTypes : UINT32 { StorageItemTypesNone = 0, StorageItemTypesFile = 1, StorageItemTypesFolder = 2 };

// The runtime classes StorageFolder and StorageFile travel as their default interfaces, so
// IAsyncOperation<IStorageFolder*> below is the platform's IAsyncOperation<StorageFolder>.
using FolderOperation = IAsyncOperation<IStorageFolder*>;
using FileOperation = IAsyncOperation<IStorageFile*>;
using ItemOperation = IAsyncOperation<IStorageItem*>;

// The face shared by files and folders. Its own methods start at slot 6, after three of IUnknown
// and three of IInspectable.
struct IStorageItem : IInspectable {
  // The shorter form leaves the collision option to the platform. The two forms have different
  // names so that each keeps its own slot in the declared order.
  virtual HRESULT QUILLON_STDCALL RenameAsyncOverloadDefaultOptions(HSTRING desiredName,
                                                                    IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL RenameAsync(HSTRING desiredName, NameCollisionOption option,
                                              IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL DeleteAsyncOverloadDefaultOptions(IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL DeleteAsync(StorageDeleteOption option, IAsyncAction** operation) noexcept = 0;
  // Unlike the getters that follow, this goes through an operation, so its result is not there
  // when the call returns.
  virtual HRESULT QUILLON_STDCALL GetBasicPropertiesAsync(IAsyncOperation<IBasicProperties*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Name(HSTRING* value) noexcept = 0;
  // Can succeed with an empty string, since not every storage item has a file-system path; check
  // before handing it to a path-based function. The caller deletes the returned handle.
  virtual HRESULT QUILLON_STDCALL get_Path(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Attributes(FileAttributes* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_DateCreated(DateTime* value) noexcept = 0;
  // Tells what an item from GetItemAsync or a mixed listing really is, before QueryInterface asks
  // it for IStorageFile or IStorageFolder.
  virtual HRESULT QUILLON_STDCALL IsOfType(StorageItemTypes type, boolean* value) noexcept = 0;
};

struct IStorageFolder : IInspectable {
  virtual HRESULT QUILLON_STDCALL CreateFileAsyncOverloadDefaultOptions(HSTRING desiredName,
                                                                        FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFileAsync(HSTRING desiredName, CreationCollisionOption options,
                                                  FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFolderAsyncOverloadDefaultOptions(HSTRING desiredName,
                                                                          FolderOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFolderAsync(HSTRING desiredName, CreationCollisionOption options,
                                                    FolderOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFileAsync(HSTRING name, FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFolderAsync(HSTRING name, FolderOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetItemAsync(HSTRING name, ItemOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFilesAsyncOverloadDefaultOptionsStartAndCount(
      IAsyncOperation<IVectorView<IStorageFile*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFoldersAsyncOverloadDefaultOptionsStartAndCount(
      IAsyncOperation<IVectorView<IStorageFolder*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL
  GetItemsAsyncOverloadDefaultStartAndCount(IAsyncOperation<IVectorView<IStorageItem*>*>** operation) noexcept = 0;
};

struct IStorageFile : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_FileType(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ContentType(HSTRING* value) noexcept = 0;
  // The mode is fixed at opening: a stream opened with Read cannot be written to later.
  virtual HRESULT QUILLON_STDCALL OpenAsync(FileAccessMode mode,
                                            IAsyncOperation<IRandomAccessStream*>** operation) noexcept = 0;
  // Writes go to a transaction's stream and replace the file's content only on commit, so an
  // abandoned write leaves the old content in place.
  virtual HRESULT QUILLON_STDCALL
  OpenTransactedWriteAsync(IAsyncOperation<IStorageStreamTransaction*>** operation) noexcept = 0;
  // Copying yields a second file and so returns a FileOperation; the move methods below return an
  // IAsyncAction, which carries no result.
  virtual HRESULT QUILLON_STDCALL CopyOverloadDefaultNameAndOptions(IStorageFolder* destinationFolder,
                                                                    FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CopyOverloadDefaultOptions(IStorageFolder* destinationFolder, HSTRING desiredNewName,
                                                             FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CopyOverload(IStorageFolder* destinationFolder, HSTRING desiredNewName,
                                               NameCollisionOption option, FileOperation** operation) noexcept = 0;
  // The target is an existing file, so there is no folder, name or collision option to give.
  virtual HRESULT QUILLON_STDCALL CopyAndReplaceAsync(IStorageFile* fileToReplace,
                                                      IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MoveOverloadDefaultNameAndOptions(IStorageFolder* destinationFolder,
                                                                    IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MoveOverloadDefaultOptions(IStorageFolder* destinationFolder, HSTRING desiredNewName,
                                                             IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MoveOverload(IStorageFolder* destinationFolder, HSTRING desiredNewName,
                                               NameCollisionOption option, IAsyncAction** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MoveAndReplaceAsync(IStorageFile* fileToReplace,
                                                      IAsyncAction** operation) noexcept = 0;
};

// Belongs to the class, not to an instance: GetFactory with StorageFolderClass obtains it.
struct IStorageFolderStatics : IInspectable {
  // Expects a full path with backslashes, such as C:\Data\In; forward slashes are rejected.
  virtual HRESULT QUILLON_STDCALL GetFolderFromPathAsync(HSTRING path, FolderOperation** operation) noexcept = 0;
};

struct IStorageFileStatics : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetFileFromPathAsync(HSTRING path, FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFileFromApplicationUriAsync(IUriRuntimeClass* uri,
                                                                 FileOperation** operation) noexcept = 0;
  // The file's content is supplied on demand by the dataRequested callback, so completion of this
  // operation does not mean that the data has been produced.
  virtual HRESULT QUILLON_STDCALL CreateStreamedFileAsync(HSTRING displayNameWithExtension,
                                                          IStreamedFileDataRequestedHandler* dataRequested,
                                                          IRandomAccessStreamReference* thumbnail,
                                                          FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL ReplaceWithStreamedFileAsync(IStorageFile* fileToReplace,
                                                               IStreamedFileDataRequestedHandler* dataRequested,
                                                               IRandomAccessStreamReference* thumbnail,
                                                               FileOperation** operation) noexcept = 0;
  // Like CreateStreamedFileAsync, but the content comes from the URI and no callback is passed.
  virtual HRESULT QUILLON_STDCALL CreateStreamedFileFromUriAsync(HSTRING displayNameWithExtension,
                                                                 IUriRuntimeClass* uri,
                                                                 IRandomAccessStreamReference* thumbnail,
                                                                 FileOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL ReplaceWithStreamedFileFromUriAsync(IStorageFile* fileToReplace,
                                                                      IUriRuntimeClass* uri,
                                                                      IRandomAccessStreamReference* thumbnail,
                                                                      FileOperation** operation) noexcept = 0;
};

}  // namespace quillon::abi

QUILLON_DECLARE_IID(quillon::abi::IStorageItem, 0x4207A996, 0xCA2F, 0x42F7, 0xBD, 0xE8, 0x8B, 0x10, 0x45, 0x7A, 0x7F,
                    0x30);
QUILLON_DECLARE_IID(quillon::abi::IStorageFolder, 0x72D1CB78, 0xB3EF, 0x4F75, 0xA8, 0x0B, 0x6F, 0xD9, 0xDA, 0xE2, 0x94,
                    0x4B);
QUILLON_DECLARE_IID(quillon::abi::IStorageFile, 0xFA3F6186, 0x4214, 0x428C, 0xA6, 0x4C, 0x14, 0xC9, 0xAC, 0x73, 0x15,
                    0xEA);
QUILLON_DECLARE_IID(quillon::abi::IStorageFolderStatics, 0x08F327FF, 0x85D5, 0x48B9, 0xAE, 0xE9, 0x28, 0x51, 0x1E, 0x33,
                    0x9F, 0x9F);
QUILLON_DECLARE_IID(quillon::abi::IStorageFileStatics, 0x5984C710, 0xDAF2, 0x43C8, 0x8B, 0xB4, 0xA4, 0xD3, 0xEA, 0xCF,
                    0xD0, 0x3F);

// Parameterized instances over storage types.
QUILLON_DECLARE_IID(quillon::abi::FolderOperation, 0x6BE9E7D7, 0xE83A, 0x5CBC, 0x80, 0x2C, 0x17, 0x68, 0x96, 0x0B, 0x52,
                    0xC3);
// Identifiers of generic instances are computed from the generic's own identifier and the
// signature of its argument. For StorageFile that signature includes the runtime class name, so
// this value cannot be derived from IStorageFile's identifier alone, and a new instance needs its
// own value.
QUILLON_DECLARE_IID(quillon::abi::FileOperation, 0x5E52F8CE, 0xACED, 0x5A42, 0x95, 0xB4, 0xF6, 0x74, 0xDD, 0x84, 0x88,
                    0x5E);
QUILLON_DECLARE_IID(quillon::abi::ItemOperation, 0x5FC9C137, 0xEBB7, 0x5E6C, 0x9C, 0xBA, 0x68, 0x6F, 0x2E, 0xC2, 0xB0,
                    0xBB);
// Needed by handlers the library implements: their QueryInterface compares the requested
// identifier with this one, and a mismatch would make the handler deny its own interface.
QUILLON_DECLARE_IID(quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFolder*>, 0xC211026E, 0x9E63,
                    0x5452, 0xBA, 0x54, 0x3A, 0x07, 0xD6, 0xA9, 0x68, 0x74);
QUILLON_DECLARE_IID(quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFile*>, 0xE521C894, 0x2C26,
                    0x5946, 0x9E, 0x61, 0x2B, 0x5E, 0x18, 0x8D, 0x01, 0xED);
QUILLON_DECLARE_IID(quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageItem*>, 0x92C3102F, 0xA327,
                    0x5318, 0xA6, 0xC1, 0x76, 0xF6, 0xB2, 0xA0, 0xAB, 0xFB);
// Vector, view, iterable and iterator of the same element are four unrelated identifiers. An
// object that offers several of them must answer to each one separately.
QUILLON_DECLARE_IID(quillon::abi::IVector<quillon::abi::IStorageItem*>, 0x802508E2, 0x9C2C, 0x5B91, 0x89, 0xA8, 0x39,
                    0xBC, 0xF7, 0x22, 0x33, 0x44);
QUILLON_DECLARE_IID(quillon::abi::IVectorView<quillon::abi::IStorageItem*>, 0x85575A41, 0x06CB, 0x58D0, 0xB9, 0x8A,
                    0x7C, 0x8F, 0x06, 0xE6, 0xE9, 0xD7);
QUILLON_DECLARE_IID(quillon::abi::IIterable<quillon::abi::IStorageItem*>, 0xBB8B8418, 0x65D1, 0x544B, 0xB0, 0x83, 0x6D,
                    0x17, 0x2F, 0x56, 0x8C, 0x73);
QUILLON_DECLARE_IID(quillon::abi::IIterator<quillon::abi::IStorageItem*>, 0x05B487C2, 0x3830, 0x5D3C, 0x98, 0xDA, 0x25,
                    0xFA, 0x11, 0x54, 0x2D, 0xBD);
