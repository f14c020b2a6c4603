// Windows.Storage.Search: query options and file queries over a folder.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::abi {

// Describes the interfaces for querying a folder's contents, and the value types their methods
// take. Query options are filled first, then given to a folder's query operations, which create a
// result object; that object starts asynchronous operations delivering the items. The launch
// preparation uses only the first step, setting depth and search filter on an options object that
// the launch chain carries on. As these structs mirror platform method tables, the order of
// methods, the width of enums and the layout of structures must all stay as they are.
enum class FolderDepth : INT32 { Shallow = 0, Deep = 1 };
enum class CommonFileQuery : INT32 { DefaultQuery = 0 };
enum class CommonFolderQuery : INT32 { DefaultQuery = 0 };
enum class IndexerOption : INT32 { UseIndexerWhenAvailable = 0 };
enum class DateStackOption : INT32 { None = 0 };
enum class IndexedState : INT32 { Unknown = 0 };
// Without enumerators the type is still complete, because its underlying type is fixed: it can be
// passed by value at the right width, and a value is made by a cast from its number.
enum class ThumbnailMode : INT32 {};
enum class ThumbnailOptions : UINT32 {};
enum class PropertyPrefetchOptions : UINT32 {};

// One key of a query's sort order: a value structure, so a vector of it holds the
// structures themselves, not pointers to them.
struct SortEntry {
  // A raw handle with no destructor behind it: copying the structure copies the handle and not the
  // string, so releasing the string remains a duty of the entry's owner.
  HSTRING PropertyName;
  boolean AscendingOrder;
};
// Vector methods move entries by this size, so a different layout would corrupt the entries after
// the first. With 8-byte pointers the handle fills bytes 0 to 7, the flag starts at 8, and padding
// brings the total to 16.
static_assert(sizeof(SortEntry) == 2 * sizeof(void*),
              "a string handle and a boolean, padded to the handle's alignment");
struct IStorageFolderQueryResult;
struct IStorageItemQueryResult;
struct IStorageQueryResultBase;

// Six inherited methods come first, three of IUnknown and three of IInspectable. Counting from 0,
// get_FileTypeFilter is therefore entry 6, put_FolderDepth entry 8 and put_ApplicationSearchFilter
// entry 10.
struct IQueryOptions : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_FileTypeFilter(IVector<HSTRING>** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_FolderDepth(FolderDepth* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_FolderDepth(FolderDepth value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ApplicationSearchFilter(HSTRING* value) noexcept = 0;
  // The launch preparation may pass a string reference over a buffer it frees soon after the call;
  // a callee that keeps such a string has to duplicate it. For the filter ".jpg" with its
  // quotation marks, 6 units, the text passed is System.FileExtension:=(".jpg"), which is 23 + 6 +
  // 1 = 30 units.
  virtual HRESULT QUILLON_STDCALL put_ApplicationSearchFilter(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_UserSearchFilter(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_UserSearchFilter(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Language(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_Language(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_IndexerOption(IndexerOption* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_IndexerOption(IndexerOption value) noexcept = 0;
  // There is no setter: the order is changed by editing the vector returned, whose first entry is
  // the primary sort key.
  virtual HRESULT QUILLON_STDCALL get_SortOrder(IVector<SortEntry>** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_GroupPropertyName(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_DateStackOption(DateStackOption* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SaveToString(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL LoadFromString(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetThumbnailPrefetch(ThumbnailMode mode, UINT32 requestedSize,
                                                       ThumbnailOptions options) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetPropertyPrefetch(PropertyPrefetchOptions options,
                                                      IIterable<HSTRING>* propertiesToRetrieve) noexcept = 0;
};

struct IStorageFileQueryResult : IInspectable {
  // Reads one slice of the result: a start of 200 with a maximum of 100 asks for items 200 to 299,
  // and fewer come back when the result ends earlier. Success here means only that the operation
  // has started; the files come from its GetResults.
  virtual HRESULT QUILLON_STDCALL GetFilesAsync(UINT32 startIndex, UINT32 maxNumberOfItems,
                                                IAsyncOperation<IVectorView<IStorageFile*>*>** operation) noexcept = 0;
  // Overloads carry names of their own, so declaration order alone fixes the table; virtual
  // methods sharing one name may be laid out in another order by some compilers.
  virtual HRESULT QUILLON_STDCALL
  GetFilesAsyncDefaultStartAndCount(IAsyncOperation<IVectorView<IStorageFile*>*>** operation) noexcept = 0;
};

// A sibling of IStorageFileQueryResult, not its base in C++: both derive from IInspectable
// directly, so going from one to the other takes QueryInterface, not a cast.
struct IStorageQueryResultBase : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetItemCountAsync(IAsyncOperation<UINT32>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Folder(IStorageFolder** container) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL add_ContentsChanged(
      ITypedEventHandler<IStorageQueryResultBase*, IInspectable*>* handler, EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_ContentsChanged(EventRegistrationToken token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL add_OptionsChanged(
      ITypedEventHandler<IStorageQueryResultBase*, IInspectable*>* handler, EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_OptionsChanged(EventRegistrationToken token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL FindStartIndexAsync(IInspectable* value,
                                                      IAsyncOperation<UINT32>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetCurrentQueryOptions(IQueryOptions** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL ApplyNewQueryOptions(IQueryOptions* newQueryOptions) noexcept = 0;
};

// Implemented by the platform's folder object beside IStorageFolder; a folder pointer reaches it
// through QueryInterface with the IID declared below.
struct IStorageFolderQueryOperations : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetIndexedStateAsync(IAsyncOperation<IndexedState>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFileQueryOverloadDefault(IStorageFileQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFileQuery(CommonFileQuery query, IStorageFileQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFileQueryWithOptions(IQueryOptions* queryOptions,
                                                             IStorageFileQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFolderQueryOverloadDefault(IStorageFolderQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFolderQuery(CommonFolderQuery query,
                                                    IStorageFolderQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateFolderQueryWithOptions(IQueryOptions* queryOptions,
                                                               IStorageFolderQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateItemQuery(IStorageItemQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL CreateItemQueryWithOptions(IQueryOptions* queryOptions,
                                                             IStorageItemQueryResult** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFilesAsync(CommonFileQuery query, UINT32 startIndex, UINT32 maxItemsToRetrieve,
                                                IAsyncOperation<IVectorView<IStorageFile*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFilesAsyncOverloadDefaultStartAndCount(
      CommonFileQuery query, IAsyncOperation<IVectorView<IStorageFile*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL
  GetFoldersAsync(CommonFolderQuery query, UINT32 startIndex, UINT32 maxItemsToRetrieve,
                  IAsyncOperation<IVectorView<IStorageFolder*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetFoldersAsyncOverloadDefaultStartAndCount(
      CommonFolderQuery query, IAsyncOperation<IVectorView<IStorageFolder*>*>** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetItemsAsync(UINT32 startIndex, UINT32 maxItemsToRetrieve,
                                                IAsyncOperation<IVectorView<IStorageItem*>*>** operation) noexcept = 0;
  // Gives two answers: the HRESULT tells whether the question could be asked, and value,
  // meaningful only on success, whether this folder supports the options.
  virtual HRESULT QUILLON_STDCALL AreQueryOptionsSupported(IQueryOptions* queryOptions, boolean* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL IsCommonFolderQuerySupported(CommonFolderQuery query, boolean* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL IsCommonFileQuerySupported(CommonFileQuery query, boolean* value) noexcept = 0;
};

}  // namespace quillon::abi

// These values must match the platform's exactly: a wrong digit still compiles, and shows only
// when QueryInterface refuses the interface at run time.
QUILLON_DECLARE_IID(quillon::abi::IQueryOptions, 0x1E5E46EE, 0x0F45, 0x4838, 0xA8, 0xE9, 0xD0, 0x47, 0x9D, 0x44, 0x6C,
                    0x30);
QUILLON_DECLARE_IID(quillon::abi::IStorageFileQueryResult, 0x52FDA447, 0x2BAA, 0x412C, 0xB2, 0x9F, 0xD4, 0xB1, 0x77,
                    0x8E, 0xFA, 0x1E);
QUILLON_DECLARE_IID(quillon::abi::IStorageQueryResultBase, 0xC297D70D, 0x7353, 0x47AB, 0xBA, 0x58, 0x8C, 0x61, 0x42,
                    0x5D, 0xC5, 0x4B);
QUILLON_DECLARE_IID(quillon::abi::IStorageFolderQueryOperations, 0xCB43CCC9, 0x446B, 0x4A4F, 0xBE, 0x97, 0x75, 0x77,
                    0x71, 0xBE, 0x52, 0x03);
