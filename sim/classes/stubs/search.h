// Stub bases of the Windows.Storage.Search interfaces the simulation implements, every
// slot in the order of its interface.
#pragma once

#include "platform/abi/search.h"
#include "sim/classes/stubs/stub_of.h"

namespace quillon::sim::classes {

// Fills the slots of query options, query results and a folder's query operations that a simulated
// class leaves out. In an implemented search, control runs from the folder's operations, which
// take options and create a result object, to that result, which lists the files. With these stubs
// the chain stops at the first slot not overridden, because its out-parameter is emptied and no
// later object exists. The stubs share no state, and overloads do not forward to one another, so
// each one that callers use needs its own override.
struct QueryOptionsStub : abi::IQueryOptions {
  HRESULT QUILLON_STDCALL get_FileTypeFilter(abi::IVector<abi::HSTRING>** value) noexcept override {
    return NotSimulated(value);
  }
  // The emptied enumeration value is zero, which is itself a valid depth (Shallow). Callers must
  // go by the HRESULT and not by the value.
  HRESULT QUILLON_STDCALL get_FolderDepth(abi::FolderDepth* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_FolderDepth(abi::FolderDepth) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_ApplicationSearchFilter(abi::HSTRING* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_ApplicationSearchFilter(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_UserSearchFilter(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_UserSearchFilter(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_Language(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_Language(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_IndexerOption(abi::IndexerOption* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_IndexerOption(abi::IndexerOption) noexcept override { return NotSimulated(); }
  // Like the file type filter, this has no put slot, since callers edit the sort order through the
  // returned vector. An override has to return a vector that the options object keeps and reads
  // when the query runs.
  HRESULT QUILLON_STDCALL get_SortOrder(abi::IVector<abi::SortEntry>** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL get_GroupPropertyName(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_DateStackOption(abi::DateStackOption* value) noexcept override {
    return NotSimulated(value);
  }
  // Pairs with LoadFromString: text saved by one is meant to be loaded by the other. A class that
  // overrides both must keep their formats in step.
  HRESULT QUILLON_STDCALL SaveToString(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL LoadFromString(abi::HSTRING) noexcept override { return NotSimulated(); }
  // Returns a failure although prefetching is only a hint for speed. A class whose callers treat
  // that failure as fatal must override this slot, even if it does nothing but return S_OK.
  HRESULT QUILLON_STDCALL SetThumbnailPrefetch(abi::ThumbnailMode, UINT32, abi::ThumbnailOptions) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL SetPropertyPrefetch(abi::PropertyPrefetchOptions,
                                              abi::IIterable<abi::HSTRING>*) noexcept override {
    return NotSimulated();
  }
};
template <>
struct StubOf<abi::IQueryOptions> {
  using type = QueryOptionsStub;
};

// Covers only the listing of files. The count, the folder and the change events belong to
// IStorageQueryResultBase, a separate interface, so a result object that offers them needs both
// stubs among its bases.
struct StorageFileQueryResultStub : abi::IStorageFileQueryResult {
  HRESULT QUILLON_STDCALL GetFilesAsync(
      UINT32, UINT32, abi::IAsyncOperation<abi::IVectorView<abi::IStorageFile*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  // The same request as GetFilesAsync without a range. It occupies its own slot because a binary
  // interface has no overloading, and it does not call the ranged form with defaults.
  HRESULT QUILLON_STDCALL GetFilesAsyncDefaultStartAndCount(
      abi::IAsyncOperation<abi::IVectorView<abi::IStorageFile*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFileQueryResult> {
  using type = StorageFileQueryResultStub;
};

// Independent of StorageFileQueryResultStub: both can be bases of one object, each with its own
// table of slots, and the caller crosses over with QueryInterface.
struct StorageQueryResultBaseStub : abi::IStorageQueryResultBase {
  // The count would arrive through an operation and not through the call itself. The out-parameter
  // is thus a pointer to an operation, and when it is emptied the caller has no number at all, not
  // a count of zero.
  HRESULT QUILLON_STDCALL GetItemCountAsync(abi::IAsyncOperation<UINT32>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL get_Folder(abi::IStorageFolder** container) noexcept override {
    return NotSimulated(container);
  }
  HRESULT QUILLON_STDCALL
  add_ContentsChanged(abi::ITypedEventHandler<abi::IStorageQueryResultBase*, abi::IInspectable*>*,
                      abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  // Goes with add_ContentsChanged. Once a class issues tokens there, it must also accept them
  // here, or its callers cannot detach their handlers.
  HRESULT QUILLON_STDCALL remove_ContentsChanged(abi::EventRegistrationToken) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL
  add_OptionsChanged(abi::ITypedEventHandler<abi::IStorageQueryResultBase*, abi::IInspectable*>*,
                     abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  HRESULT QUILLON_STDCALL remove_OptionsChanged(abi::EventRegistrationToken) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL FindStartIndexAsync(abi::IInspectable*,
                                              abi::IAsyncOperation<UINT32>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetCurrentQueryOptions(abi::IQueryOptions** value) noexcept override {
    return NotSimulated(value);
  }
  // The options passed in are not kept, so they do not reach GetCurrentQueryOptions and no
  // OptionsChanged event follows.
  HRESULT QUILLON_STDCALL ApplyNewQueryOptions(abi::IQueryOptions*) noexcept override { return NotSimulated(); }
};
template <>
struct StubOf<abi::IStorageQueryResultBase> {
  using type = StorageQueryResultBaseStub;
};

// A folder object takes this as a base beside the stubs of its other interfaces. The slots fall
// into three groups: those that create query objects, those that list items directly, and those
// that ask what is supported.
struct StorageFolderQueryOperationsStub : abi::IStorageFolderQueryOperations {
  HRESULT QUILLON_STDCALL GetIndexedStateAsync(abi::IAsyncOperation<abi::IndexedState>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CreateFileQueryOverloadDefault(abi::IStorageFileQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateFileQuery(abi::CommonFileQuery,
                                          abi::IStorageFileQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  // The options are not examined, so valid, unsupported and null options all get the same answer.
  // An override has to decide itself how to treat them.
  HRESULT QUILLON_STDCALL CreateFileQueryWithOptions(abi::IQueryOptions*,
                                                     abi::IStorageFileQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateFolderQueryOverloadDefault(abi::IStorageFolderQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateFolderQuery(abi::CommonFolderQuery,
                                            abi::IStorageFolderQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateFolderQueryWithOptions(abi::IQueryOptions*,
                                                       abi::IStorageFolderQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateItemQuery(abi::IStorageItemQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL CreateItemQueryWithOptions(abi::IQueryOptions*,
                                                     abi::IStorageItemQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  // Has the name of the listing slot in IStorageFileQueryResult but takes a CommonFileQuery first.
  // The signatures differ, so an override of one never stands in for the other.
  HRESULT QUILLON_STDCALL
  GetFilesAsync(abi::CommonFileQuery, UINT32, UINT32,
                abi::IAsyncOperation<abi::IVectorView<abi::IStorageFile*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFilesAsyncOverloadDefaultStartAndCount(
      abi::CommonFileQuery, abi::IAsyncOperation<abi::IVectorView<abi::IStorageFile*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL
  GetFoldersAsync(abi::CommonFolderQuery, UINT32, UINT32,
                  abi::IAsyncOperation<abi::IVectorView<abi::IStorageFolder*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFoldersAsyncOverloadDefaultStartAndCount(
      abi::CommonFolderQuery,
      abi::IAsyncOperation<abi::IVectorView<abi::IStorageFolder*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  // Takes no query kind, unlike the file and folder listings above; the two numbers are the start
  // index and the maximum count.
  HRESULT QUILLON_STDCALL GetItemsAsync(
      UINT32, UINT32, abi::IAsyncOperation<abi::IVectorView<abi::IStorageItem*>*>** operation) noexcept override {
    return NotSimulated(operation);
  }
  // A false left in the out-parameter comes with a failed HRESULT and does not mean that the
  // options are unsupported. Only a successful call gives an answer.
  HRESULT QUILLON_STDCALL AreQueryOptionsSupported(abi::IQueryOptions*, abi::boolean* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL IsCommonFolderQuerySupported(abi::CommonFolderQuery, abi::boolean* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL IsCommonFileQuerySupported(abi::CommonFileQuery, abi::boolean* value) noexcept override {
    return NotSimulated(value);
  }
};
template <>
struct StubOf<abi::IStorageFolderQueryOperations> {
  using type = StorageFolderQueryOperationsStub;
};

}  // namespace quillon::sim::classes
