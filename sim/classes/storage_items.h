// StorageFolder and StorageFile objects over the file system, and the lookups that make
// them.
#pragma once

#include <optional>
#include <string>

#include "platform/abi/search.h"
#include "sim/classes/paths.h"
#include "sim/classes/reference.h"

namespace quillon::sim::classes {

inline constexpr HRESULT ErrorFileNotFound = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT ErrorNotAFolder = static_cast<HRESULT>(0x8007010Bu);  // the directory name is invalid
inline constexpr HRESULT ErrorInvalidName = static_cast<HRESULT>(0x8007007Bu);

struct ItemRecord {
  WindowsPath path;     // with the true names of its components
  std::u16string name;  // the last component; the path's text for a root
  bool folder = false;

  std::u16string PathText() const { return path.Text(); }
};

// What a lookup may accept.
enum class Wanted { Folder, File, Any };

struct Lookup {
  HRESULT error = S_OK;
  ItemRecord record;
};
Lookup LookUpItem(const WindowsPath& path, Wanted wanted);

// New objects with one reference for the caller.
abi::IStorageFolder* NewStorageFolder(ItemRecord record) noexcept;
abi::IStorageFile* NewStorageFile(ItemRecord record) noexcept;
// The IStorageItem face of a new folder or file for the record.
abi::IStorageItem* NewStorageItem(ItemRecord record) noexcept;

// The statics' lookups by full path.
HRESULT StartFolderLookup(std::u16string_view path, abi::FolderOperation** operation) noexcept;
HRESULT StartFileLookup(std::u16string_view path, abi::FileOperation** operation) noexcept;

// The record of a folder or file the simulation made; nothing for a foreign object.
std::optional<ItemRecord> RecordOf(abi::IUnknown* object) noexcept;

}  // namespace quillon::sim::classes
