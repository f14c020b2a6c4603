// StorageFileQueryResult: the files of a folder for a depth and a search filter.
#pragma once

#include "sim/classes/classes_control.h"
#include "sim/classes/query_settings.h"
#include "sim/classes/storage_items.h"

namespace quillon::sim::classes {

// A new query with one reference over the folder (held for get_Folder).
abi::IStorageFileQueryResult* NewFileQuery(abi::IStorageFolder* folder, ItemRecord folderRecord,
                                           QuerySettings settings) noexcept;

// The files a query gives, in name order; a filter that cannot be parsed fails.
QueryEvaluation EvaluateQuery(const ItemRecord& folder, const QuerySettings& settings);

}  // namespace quillon::sim::classes
