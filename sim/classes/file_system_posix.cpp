// The storage classes' files natively: Windows paths through the mount table onto the
// host's files.
#include <dirent.h>
#include <sys/stat.h>

#include "sim/classes/file_system.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"

namespace quillon::sim::classes {

namespace {

EntryKind KindOf(const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) return EntryKind::Missing;
  return S_ISDIR(status.st_mode) ? EntryKind::Folder : EntryKind::File;
}

}  // namespace

FoundItem LookAt(const WindowsPath& path) {
  const std::optional<std::string> host = HostPath(path.Text());
  if (!host) return {};
  FoundItem found{KindOf(*host), path.components};
  // The last components of the host path are the true names of the Windows components.
  std::string_view rest = *host;
  for (std::size_t i = path.components.size(); i > 0; --i) {
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) break;
    found.names[i - 1] = Utf16(rest.substr(slash + 1));
    rest = rest.substr(0, slash);
  }
  return found;
}

std::vector<FolderEntry> ListFolder(const WindowsPath& path) {
  std::vector<FolderEntry> entries;
  const std::optional<std::string> host = HostPath(path.Text());
  if (!host) return entries;
  DIR* listing = opendir(host->c_str());
  if (listing == nullptr) return entries;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const EntryKind kind = KindOf(*host + (host->back() == '/' ? "" : "/") + std::string(name));
    if (kind != EntryKind::Missing) entries.push_back({Utf16(name), kind});
  }
  closedir(listing);
  return entries;
}

}  // namespace quillon::sim::classes
