// The runtime classes that the test prefix routes to the provider (scripts/wine-prefix.sh
// registers the same list): every class the library activates.
#pragma once

namespace quillon::wine_tier {

inline constexpr const char* StorageFolderClass = "Windows.Storage.StorageFolder";
inline constexpr const char* StorageFileClass = "Windows.Storage.StorageFile";
inline constexpr const char* QueryOptionsClass = "Windows.Storage.Search.QueryOptions";
inline constexpr const char* LauncherClass = "Windows.System.Launcher";
inline constexpr const char* LauncherOptionsClass = "Windows.System.LauncherOptions";
inline constexpr const char* TransferManagerClass = "Windows.ApplicationModel.DataTransfer.DataTransferManager";

inline constexpr const char* RegisteredClasses[] = {
    StorageFolderClass, StorageFileClass, QueryOptionsClass, LauncherClass, LauncherOptionsClass, TransferManagerClass,
};

}  // namespace quillon::wine_tier
