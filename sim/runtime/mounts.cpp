// The mount table: Windows roots (a drive "C:" or a share "\\server\share") onto host
// folders. Components match case-insensitively, as on NTFS.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "sim/core/state_table.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

namespace {

// At start Z: is /, as Wine has it.
struct MountTable {
  // Keys are stored as SplitRoot produces them, folded and without a trailing separator: "Z:", not
  // "Z:\".
  std::map<std::u16string, std::string> roots{{u"Z:", "/"}};  // upper-cased root -> host folder
};

StateTable<MountTable>& Mounts() { return TableOf<MountTable>(); }

// Folds ASCII letters only, 'a' (97) to 'A' (65). Other letters, accented ones included, must
// match exactly.
char16_t Folded(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

std::u16string FoldedText(std::u16string_view text) {
  std::u16string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

bool IsDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

std::string JoinHost(const std::string& folder, const std::string& name) {
  // "/" and "a" give "/a", "/srv" and "a" give "/srv/a"; the check keeps a root folder from
  // producing "//a".
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry of folder whose name matches component, exactly first, then ignoring case.
std::optional<std::string> MatchEntry(const std::string& folder, std::u16string_view component) {
  // The host may hold both "Readme" and "README"; trying the given spelling first picks the one
  // asked for. Without an exact hit, the first match in directory order wins, and that order is
  // not defined.
  const std::string exact = JoinHost(folder, Utf8(component));
  if (Exists(exact)) return exact;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::u16string wanted = FoldedText(component);
  std::optional<std::string> match;
  while (const dirent* entry = readdir(listing)) {
    if (FoldedText(Utf16(entry->d_name)) == wanted) {
      match = JoinHost(folder, entry->d_name);
      break;
    }
  }
  closedir(listing);
  return match;
}

// Splits an absolute Windows path into its root and the rest; nothing when not absolute.
std::optional<std::pair<std::u16string, std::u16string_view>> SplitRoot(std::u16string_view path) {
  // "c:\a\b" gives "C:" and "a\b", while "C:" and "C:a" are not absolute. The rest is a view into
  // path, so the caller's text must outlive it.
  if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\' && Folded(path[0]) >= u'A' && Folded(path[0]) <= u'Z') {
    return std::make_pair(FoldedText(path.substr(0, 2)), path.substr(3));
  }
  if (path.size() > 2 && path[0] == u'\\' && path[1] == u'\\') {
    // For "\\srv\pub\a.txt" the server ends at 5 and the share at 9, giving the root "\\SRV\PUB"
    // and the rest "a.txt". An empty server name is refused.
    const std::size_t serverEnd = path.find(u'\\', 2);
    if (serverEnd == std::u16string_view::npos || serverEnd == 2) return std::nullopt;
    const std::size_t shareEnd = path.find(u'\\', serverEnd + 1);
    const std::size_t rootEnd = shareEnd == std::u16string_view::npos ? path.size() : shareEnd;
    // An empty share name, as in "\\srv\", is refused too.
    if (rootEnd == serverEnd + 1) return std::nullopt;
    const std::u16string_view rest = rootEnd == path.size() ? std::u16string_view{} : path.substr(rootEnd + 1);
    return std::make_pair(FoldedText(path.substr(0, rootEnd)), rest);
  }
  return std::nullopt;
}

}  // namespace

void Mount(std::u16string_view root, std::string hostFolder) {
  // A root that is already mounted gets the new folder in place of the old. Pass it without a
  // trailing separator, or HostPath will not find it.
  Mounts().With([&](MountTable& table) { table.roots[FoldedText(root)] = std::move(hostFolder); });
}

std::optional<std::string> HostPath(std::u16string_view windowsPath) {
  const auto split = SplitRoot(windowsPath);
  if (!split) return std::nullopt;
  // The folder is copied out, so the walk over the file system below runs outside the table's
  // callback.
  std::optional<std::string> mounted = Mounts().With([&](const MountTable& table) -> std::optional<std::string> {
    const auto found = table.roots.find(split->first);
    if (found == table.roots.end()) return std::nullopt;
    return found->second;
  });
  if (!mounted) return std::nullopt;
  std::string folder = std::move(*mounted);
  std::u16string_view rest = split->second;
  // Each round resolves one component against the real folder found so far: with Z: on "/",
  // "Z:\SRV\a" becomes "/srv" and then "/srv/a", if those are the entries on disk.
  while (!rest.empty()) {
    const std::size_t end = rest.find(u'\\');
    const std::u16string_view component = rest.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view{} : rest.substr(end + 1);
    if (component.empty()) {
      // Only a trailing separator is allowed, and only after a folder.
      if (!rest.empty() || !IsDirectory(folder)) return std::nullopt;
      break;
    }
    // Refused rather than resolved: both names exist in every host folder, so MatchEntry would
    // find them and ".." could climb out of the mount.
    if (component == u"." || component == u"..") return std::nullopt;
    if (!IsDirectory(folder)) return std::nullopt;
    const std::optional<std::string> entry = MatchEntry(folder, component);
    if (!entry) return std::nullopt;
    folder = *entry;
  }
  // Needed for a bare root such as "Z:\", where the loop never runs and the mounted folder itself
  // may not exist.
  return Exists(folder) ? std::optional<std::string>(folder) : std::nullopt;
}

std::u16string WindowsPath(std::string_view hostPath) {
  std::u16string bestRoot;
  std::string bestFolder;
  Mounts().With([&](const MountTable& table) {
    for (const auto& [root, folder] : table.roots) {
      // The added slash keeps "/srv/ab" from counting as under "/srv/a"; the folder itself is
      // matched by the equality test.
      const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
      const bool under = hostPath.substr(0, prefix.size()) == prefix || hostPath == folder;
      // With Z: on "/" and C: on "/srv", "/srv/a" becomes "C:\a". For folders of equal length the
      // root that sorts first is kept.
      if (under && (bestRoot.empty() || folder.size() > bestFolder.size())) {  // the deepest mount wins
        bestRoot = root;
        bestFolder = folder;
      }
    }
  });
  if (bestRoot.empty()) return {};
  std::string_view rest = hostPath.substr(std::min(hostPath.size(), bestFolder.size()));
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  std::u16string path = bestRoot + u"\\" + Utf16(rest);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

void ResetMounts() { Mounts().Reset(); }

}  // namespace quillon::sim
