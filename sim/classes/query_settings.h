// What a file query is asked for: the folder depth and the application search filter.
#pragma once

#include <optional>
#include <string>

#include "platform/abi/search.h"

namespace quillon::sim::classes {

struct QuerySettings {
  abi::FolderDepth depth = abi::FolderDepth::Shallow;
  std::u16string filter;
};

// New query options with one reference, as their default interface.
abi::IQueryOptions* NewQueryOptions(QuerySettings settings) noexcept;
// The settings of query options: read directly from the simulation's own, through the
// getters from any other.
std::optional<QuerySettings> SettingsOf(abi::IQueryOptions* options) noexcept;

}  // namespace quillon::sim::classes
