#pragma once
// A program's own work folder: "<prefix>-XXXXXX" in the system's temporary folder (six letters or
// digits), mode 0700, where the program writes the work files no user should see beside their own
// (copies of curves, pages, lists, extracted rows). The program holds a lock on the folder (flock)
// from its making to its removal, the system letting the lock go whenever the program ends, killed
// or not: a folder no program holds is one its program left when killed outright or stopped by a
// crash, and a later start removes it. Standard library and POSIX only.

#include <string>
#include <vector>

namespace ombreval::platform {

class WorkFolder {
 public:
  // Makes and locks a folder "<prefix>-XXXXXX" in `parent`; Path() is empty when none can be made
  // (Error() then holds the errno).
  WorkFolder(const std::string& parent, const std::string& prefix);
  // Removes the folder and all it holds, then lets the lock go.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  std::string path_;
  int descriptor_ = -1;  // the folder, opened for its lock
  int error_ = 0;
};

// Removes from `parent` the folders "<prefix>-XXXXXX" of the given prefixes that belong to the
// program's user and that no running program holds, with all they hold. Nothing else is touched:
// a file, a link, a folder of another name or of another user stays as it is. Returns how many
// went.
int RemoveLeftWorkFolders(const std::string& parent, const std::vector<std::string>& prefixes);

}  // namespace ombreval::platform
