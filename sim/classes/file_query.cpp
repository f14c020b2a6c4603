/*
 * Runs file queries against the folder listing: the filter is parsed, the folder is walked, and
 * the matching names are sorted. A query object keeps its folder, record and settings unchanged
 * for its whole life and stores no result, so each evaluation walks the folders again.
 * EvaluateFileQuery starts from an interface pointer and reaches the same EvaluateQuery that can
 * also be called with a record and settings directly.
 */
#include "sim/classes/file_query.h"

#include <algorithm>
#include <new>

#include "sim/classes/class_object.h"
#include "sim/classes/file_system.h"
#include "sim/classes/private_face.h"
#include "sim/classes/search_filter.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"

namespace quillon::sim::classes {

namespace {

inline constexpr HRESULT ErrorQueryNotParsed = E_INVALIDARG;

class FileQueryObject final : public ClassObject<abi::IStorageFileQueryResult, abi::IStorageQueryResultBase> {
 public:
  static constexpr GUID PrivateIid{0x5173C1A5, 0x0003, 0x4E51, {0x9D, 0x0F, 0x51, 0x51, 0x55, 0x45, 0x52, 0x59}};

  FileQueryObject(abi::IStorageFolder* folder, ItemRecord folderRecord, QuerySettings settings) noexcept
      : ClassObject("Windows.Storage.Search.StorageFileQueryResult"),
        folderRecord_(std::move(folderRecord)),
        settings_(std::move(settings)) {
    // Adds a reference, so the folder lives at least as long as the query and get_Folder can hand
    // it out at any time.
    folder_.CopyFrom(folder);
  }

  QueryEvaluation Evaluate() const { return EvaluateQuery(folderRecord_, settings_); }

  HRESULT QUILLON_STDCALL get_Folder(abi::IStorageFolder** container) noexcept override {
    if (container == nullptr) return E_POINTER;
    *container = nullptr;
    if (const Fault fault = TakeFault("get_Folder")) return fault.failure;
    folder_.CopyTo(container);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetCurrentQueryOptions(abi::IQueryOptions** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("GetCurrentQueryOptions")) return fault.failure;
    return Guarded([&] {
      *value = NewQueryOptions(settings_);
      return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    });
  }

 private:
  void* FindPrivateFace(REFIID riid) noexcept override {
    return abi::SameIid(riid, PrivateIid) ? static_cast<void*>(this) : nullptr;
  }

  Ref<abi::IStorageFolder> folder_;  // set once, by the constructor
  const ItemRecord folderRecord_;
  const QuerySettings settings_;
};

// The filter applies to files only: a deep walk also enters folders whose names do not match.
// Names are collected without their path, so a\x.txt and b\x.txt give x.txt twice.
void CollectFiles(const WindowsPath& folder, bool deep, const SearchFilter& filter,
                  std::vector<std::u16string>& names) {
  for (const FolderEntry& entry : ListFolder(folder)) {
    if (entry.kind == EntryKind::Folder) {
      if (deep) CollectFiles(folder.Child(entry.name), deep, filter, names);
    } else if (FilterMatches(filter, entry.name)) {
      names.push_back(entry.name);
    }
  }
}

}  // namespace

abi::IStorageFileQueryResult* NewFileQuery(abi::IStorageFolder* folder, ItemRecord folderRecord,
                                           QuerySettings settings) noexcept {
  auto* made = new (std::nothrow) FileQueryObject(folder, std::move(folderRecord), std::move(settings));
  return made == nullptr ? nullptr : made->DefaultFace();
}

QueryEvaluation EvaluateQuery(const ItemRecord& folder, const QuerySettings& settings) {
  QueryEvaluation evaluation;
  const std::optional<SearchFilter> filter = ParseSearchFilter(settings.filter);
  if (!filter) {
    // Returns before any folder is listed, so a filter that cannot be parsed gives an error and no
    // names.
    evaluation.result = ErrorQueryNotParsed;
    return evaluation;
  }
  CollectFiles(folder.path, settings.depth == abi::FolderDepth::Deep, *filter, evaluation.names);
  // The walk yields names folder by folder; sorting the whole list afterwards makes the order
  // independent of which folder a file was in.
  std::sort(evaluation.names.begin(), evaluation.names.end(),
            [](const std::u16string& a, const std::u16string& b) { return NameBefore(a, b); });
  return evaluation;
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

QueryEvaluation EvaluateFileQuery(abi::IStorageFileQueryResult* query) {
  const classes::Ref<classes::FileQueryObject> own = classes::ImplementationOf<classes::FileQueryObject>(query);
  // A query of another implementation gets the same code as a filter that cannot be parsed, so the
  // result alone does not tell the two apart.
  if (!own) return {E_INVALIDARG, {}};
  return own->Evaluate();
}

}  // namespace quillon::sim
