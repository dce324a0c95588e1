#include "platform/workfolder/WorkFolder.h"

#include <cctype>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombreval::platform {
namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names of a folder's entries, "." and ".." left out; the descriptor keeps its place.
std::vector<std::string> EntryNames(int folder) {
  std::vector<std::string> names;
  const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return names;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// Removes everything the folder holds, through its descriptor: a link is removed, never followed.
void RemoveContents(int folder) {
  for (const std::string& name : EntryNames(folder)) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      const int inner = ::openat(folder, name.c_str(), kOpenFolder);
      if (inner >= 0) {
        RemoveContents(inner);
        ::close(inner);
      }
      ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

// "<prefix>-" then six letters or digits, as the folders are made.
bool IsWorkFolderName(const std::string& name, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes) {
    if (name.size() != prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '-')
      continue;
    bool random = true;
    for (std::size_t i = prefix.size() + 1; i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    if (random) return true;
  }
  return false;
}

}  // namespace

WorkFolder::WorkFolder(const std::string& parent, const std::string& prefix) {
  // A start of another program may remove a folder made here before its lock is taken: the
  // folder is then made again under another name. One that still stands once locked is ours.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string pattern = parent + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      error_ = errno;
      return;
    }
    const int folder = ::open(pattern.c_str(), kOpenFolder);
    if (folder < 0) {
      if (errno == ENOENT) continue;
      error_ = errno;
      ::rmdir(pattern.c_str());
      return;
    }
    // A file system that keeps no locks (EOPNOTSUPP, ENOLCK) leaves the folder unlocked.
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
      ::close(folder);
      continue;
    }
    struct stat info {};
    if (::fstat(folder, &info) != 0 || info.st_nlink == 0) {
      ::close(folder);
      continue;
    }
    path_ = pattern;
    descriptor_ = folder;
    return;
  }
  error_ = EEXIST;
}

WorkFolder::~WorkFolder() {
  if (descriptor_ < 0) return;
  RemoveContents(descriptor_);
  ::rmdir(path_.c_str());
  ::close(descriptor_);
}

int RemoveLeftWorkFolders(const std::string& parent, const std::vector<std::string>& prefixes) {
  const int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  const uid_t user = ::geteuid();
  int removed = 0;
  for (const std::string& name : EntryNames(folder)) {
    if (!IsWorkFolderName(name, prefixes)) continue;
    struct stat seen {};
    if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(seen.st_mode) ||
        seen.st_uid != user)
      continue;
    const int left = ::openat(folder, name.c_str(), kOpenFolder);
    if (left < 0) continue;
    struct stat opened {};
    // Taken only when no program holds it: the lock is kept while its contents go.
    if (::fstat(left, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
        opened.st_uid == user && ::flock(left, LOCK_EX | LOCK_NB) == 0) {
      RemoveContents(left);
      if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    ::close(left);
  }
  ::close(folder);
  return removed;
}

}  // namespace ombreval::platform
