#include "run_folder_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombreval::engines {

std::vector<RunFolderFile> engine_run_files(const EngineFiles& engine, std::string_view identifier) {
  const std::string_view program = engine.program;
  std::vector<RunFolderFile> files{
      {journal_file_name(program), FileUse::read_and_removed},
      {error_file_name(program), FileUse::verdict},
      {log_file_name(program), FileUse::rewritten},
      {refusal_file_name(program), FileUse::cleared},
  };
  if (identifier.empty()) return files;
  for (const std::string_view extension : engine.results) {
    const std::string result = std::string(identifier) + std::string(extension);
    files.push_back({result, FileUse::removed});
    files.push_back({working_file_name(result, program), FileUse::removed});
    files.push_back({aside_file_name(result, program), FileUse::removed});
  }
  return files;
}

FileAccess run_file_access(int folder, std::string_view name, FileUse use) {
  FileAccess access;
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) {
    access.way = FileAccess::Way::blocked;
    access.cause = FileAccess::Cause::folder_closed;
    access.error = errno;
    return access;
  }
  access.folder_mode = dir.st_mode;
  const std::string leaf(name);
  const bool reads = use == FileUse::read || use == FileUse::read_and_removed;
  const bool changes = use != FileUse::read;
  // Whether a file may be made, replaced or removed in the folder: its rights as the system
  // judges them for this process (its access lists and marks included).
  const int closed = ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  const auto blocked = [&](FileAccess::Cause cause, int error) {
    access.way = FileAccess::Way::blocked;
    access.cause = cause;
    access.error = error;
    return access;
  };
  struct statx st {};
  if (::statx(folder, leaf.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID |
                                                             STATX_NLINK, &st) != 0) {
    // Nothing there: a file to make needs a folder that takes one.
    if (use == FileUse::read || use == FileUse::cleared || closed == 0) return access;
    return blocked(FileAccess::Cause::folder_closed, closed);
  }
  access.found = true;
  access.owner = st.stx_uid;
  access.mode = st.stx_mode;
  const bool regular = S_ISREG(st.stx_mode);
  const auto marked = [&](std::uint64_t attribute) {
    return (st.stx_attributes_mask & attribute) != 0 && (st.stx_attributes & attribute) != 0;
  };
  if (reads && regular &&
      ::faccessat(folder, leaf.c_str(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return blocked(FileAccess::Cause::unreadable, errno);
  if (!changes) return access;
  const uid_t user = ::geteuid();
  // The sticky bit (mode 1777, as shared folders often are) lets only the owner of a file, the
  // folder's or the administrator replace or remove it.
  const bool sticky_refuses =
      (dir.st_mode & S_ISVTX) != 0 && user != 0 && user != st.stx_uid && user != dir.st_uid;
  const bool removable = closed == 0 && !sticky_refuses && !marked(STATX_ATTR_IMMUTABLE) &&
                         !marked(STATX_ATTR_APPEND);
  // A file renamed over a folder: never (a log or a result is made anew beside it the same way).
  if (S_ISDIR(st.stx_mode) && use != FileUse::cleared)
    return blocked(FileAccess::Cause::not_a_file, EISDIR);
  if (removable || use == FileUse::cleared) return access;
  const auto writable = [&] {
    return regular && !marked(STATX_ATTR_IMMUTABLE) && !marked(STATX_ATTR_APPEND) &&
           ::faccessat(folder, leaf.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
  };
  // Where it may not be removed: the log is written over where it stands when the user may write
  // it; the error file only where the folder takes no new file (a new file made beside it could
  // not be renamed over it either) and when no other name reaches its bytes.
  if (use == FileUse::rewritten && writable()) {
    access.way = FileAccess::Way::in_place;
    return access;
  }
  if (use == FileUse::verdict && closed != 0 && st.stx_nlink == 1 && writable()) {
    access.way = FileAccess::Way::in_place;
    return access;
  }
  if (marked(STATX_ATTR_IMMUTABLE) || marked(STATX_ATTR_APPEND))
    return blocked(FileAccess::Cause::marked, EPERM);
  if (closed != 0) return blocked(FileAccess::Cause::folder_closed, closed);
  return blocked(FileAccess::Cause::sticky, EPERM);
}

}  // namespace ombreval::engines
