// The storage classes' files in the provider DLL: paths go straight to the Win32 file
// functions, whose drive mapping is the system's own.
#include <string>

#include "platform/types.h"
#include "sim/classes/file_system.h"

namespace quillon::sim::classes {

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The name of the one item at path as the file system spells it; empty when missing.
std::u16string TrueName(const std::u16string& path) {
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(Wide(path), &data);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return reinterpret_cast<const char16_t*>(data.cFileName);
}

}  // namespace

FoundItem LookAt(const WindowsPath& path) {
  const std::u16string text = path.Text();
  const DWORD attributes = GetFileAttributesW(Wide(text));
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  FoundItem found{(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File, path.components};
  WindowsPath prefix{path.root, {}, false};
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    prefix.components.push_back(path.components[i]);
    std::u16string name = TrueName(prefix.Text());
    if (!name.empty()) found.names[i] = std::move(name);
  }
  return found;
}

std::vector<FolderEntry> ListFolder(const WindowsPath& path) {
  std::vector<FolderEntry> entries;
  std::u16string pattern = path.Text();
  if (pattern.back() != u'\\') pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(Wide(pattern), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::u16string name = reinterpret_cast<const char16_t*>(data.cFileName);
    if (name == u"." || name == u"..") continue;
    entries.push_back(
        {name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File});
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

}  // namespace quillon::sim::classes
