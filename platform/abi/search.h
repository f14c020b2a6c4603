// Windows.Storage.Search: query options and file queries over a folder.
#pragma once

#include "platform/abi/storage.h"

namespace abi {

enum class FolderDepth : INT32 { Shallow = 0, Deep = 1 };
enum class CommonFileQuery : INT32 { DefaultQuery = 0 };
enum class CommonFolderQuery : INT32 { DefaultQuery = 0 };
enum class IndexerOption : INT32 { UseIndexerWhenAvailable = 0 };
enum class DateStackOption : INT32 { None = 0 };
enum class IndexedState : INT32 { Unknown = 0 };
enum class ThumbnailMode : INT32 {};
enum class ThumbnailOptions : UINT32 {};
enum class PropertyPrefetchOptions : UINT32 {};

struct SortEntry;
struct IStorageFolderQueryResult;
struct IStorageItemQueryResult;
struct IStorageQueryResultBase;

struct IQueryOptions : IInspectable {
  virtual HRESULT STDCALL get_FileTypeFilter(IVector<HSTRING>** value) = 0;
  virtual HRESULT STDCALL get_FolderDepth(FolderDepth* value) = 0;
  virtual HRESULT STDCALL put_FolderDepth(FolderDepth value) = 0;
  virtual HRESULT STDCALL get_ApplicationSearchFilter(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_ApplicationSearchFilter(HSTRING value) = 0;
  virtual HRESULT STDCALL get_UserSearchFilter(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_UserSearchFilter(HSTRING value) = 0;
  virtual HRESULT STDCALL get_Language(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_Language(HSTRING value) = 0;
  virtual HRESULT STDCALL get_IndexerOption(IndexerOption* value) = 0;
  virtual HRESULT STDCALL put_IndexerOption(IndexerOption value) = 0;
  virtual HRESULT STDCALL get_SortOrder(IVector<SortEntry*>** value) = 0;
  virtual HRESULT STDCALL get_GroupPropertyName(HSTRING* value) = 0;
  virtual HRESULT STDCALL get_DateStackOption(DateStackOption* value) = 0;
  virtual HRESULT STDCALL SaveToString(HSTRING* value) = 0;
  virtual HRESULT STDCALL LoadFromString(HSTRING value) = 0;
  virtual HRESULT STDCALL SetThumbnailPrefetch(ThumbnailMode mode, UINT32 requestedSize, ThumbnailOptions options) = 0;
  virtual HRESULT STDCALL SetPropertyPrefetch(PropertyPrefetchOptions options,
                                              IIterable<HSTRING>* propertiesToRetrieve) = 0;
};

struct IStorageFileQueryResult : IInspectable {
  virtual HRESULT STDCALL GetFilesAsync(UINT32 startIndex, UINT32 maxNumberOfItems,
                                        IAsyncOperation<IVectorView<IStorageFile*>*>** operation) = 0;
  virtual HRESULT STDCALL
  GetFilesAsyncDefaultStartAndCount(IAsyncOperation<IVectorView<IStorageFile*>*>** operation) = 0;
};

struct IStorageQueryResultBase : IInspectable {
  virtual HRESULT STDCALL GetItemCountAsync(IAsyncOperation<UINT32>** operation) = 0;
  virtual HRESULT STDCALL get_Folder(IStorageFolder** container) = 0;
  virtual HRESULT STDCALL add_ContentsChanged(ITypedEventHandler<IStorageQueryResultBase*, IInspectable*>* handler,
                                              EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_ContentsChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDCALL add_OptionsChanged(ITypedEventHandler<IStorageQueryResultBase*, IInspectable*>* handler,
                                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_OptionsChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDCALL FindStartIndexAsync(IInspectable* value, IAsyncOperation<UINT32>** operation) = 0;
  virtual HRESULT STDCALL GetCurrentQueryOptions(IQueryOptions** value) = 0;
  virtual HRESULT STDCALL ApplyNewQueryOptions(IQueryOptions* newQueryOptions) = 0;
};

struct IStorageFolderQueryOperations : IInspectable {
  virtual HRESULT STDCALL GetIndexedStateAsync(IAsyncOperation<IndexedState>** operation) = 0;
  virtual HRESULT STDCALL CreateFileQueryOverloadDefault(IStorageFileQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateFileQuery(CommonFileQuery query, IStorageFileQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateFileQueryWithOptions(IQueryOptions* queryOptions, IStorageFileQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateFolderQueryOverloadDefault(IStorageFolderQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateFolderQuery(CommonFolderQuery query, IStorageFolderQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateFolderQueryWithOptions(IQueryOptions* queryOptions,
                                                       IStorageFolderQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateItemQuery(IStorageItemQueryResult** value) = 0;
  virtual HRESULT STDCALL CreateItemQueryWithOptions(IQueryOptions* queryOptions, IStorageItemQueryResult** value) = 0;
  virtual HRESULT STDCALL GetFilesAsync(CommonFileQuery query, UINT32 startIndex, UINT32 maxItemsToRetrieve,
                                        IAsyncOperation<IVectorView<IStorageFile*>*>** operation) = 0;
  virtual HRESULT STDCALL GetFilesAsyncOverloadDefaultStartAndCount(
      CommonFileQuery query, IAsyncOperation<IVectorView<IStorageFile*>*>** operation) = 0;
  virtual HRESULT STDCALL GetFoldersAsync(CommonFolderQuery query, UINT32 startIndex, UINT32 maxItemsToRetrieve,
                                          IAsyncOperation<IVectorView<IStorageFolder*>*>** operation) = 0;
  virtual HRESULT STDCALL GetFoldersAsyncOverloadDefaultStartAndCount(
      CommonFolderQuery query, IAsyncOperation<IVectorView<IStorageFolder*>*>** operation) = 0;
  virtual HRESULT STDCALL GetItemsAsync(UINT32 startIndex, UINT32 maxItemsToRetrieve,
                                        IAsyncOperation<IVectorView<IStorageItem*>*>** operation) = 0;
  virtual HRESULT STDCALL AreQueryOptionsSupported(IQueryOptions* queryOptions, boolean* value) = 0;
  virtual HRESULT STDCALL IsCommonFolderQuerySupported(CommonFolderQuery query, boolean* value) = 0;
  virtual HRESULT STDCALL IsCommonFileQuerySupported(CommonFileQuery query, boolean* value) = 0;
};

}  // namespace abi

ABI_DECLARE_IID(abi::IQueryOptions, 0x1E5E46EE, 0x0F45, 0x4838, 0xA8, 0xE9, 0xD0, 0x47, 0x9D, 0x44, 0x6C, 0x30);
ABI_DECLARE_IID(abi::IStorageFileQueryResult, 0x52FDA447, 0x2BAA, 0x412C, 0xB2, 0x9F, 0xD4, 0xB1, 0x77, 0x8E, 0xFA,
                0x1E);
ABI_DECLARE_IID(abi::IStorageQueryResultBase, 0xC297D70D, 0x7353, 0x47AB, 0xBA, 0x58, 0x8C, 0x61, 0x42, 0x5D, 0xC5,
                0x4B);
ABI_DECLARE_IID(abi::IStorageFolderQueryOperations, 0xCB43CCC9, 0x446B, 0x4A4F, 0xBE, 0x97, 0x75, 0x77, 0x71, 0xBE,
                0x52, 0x03);
