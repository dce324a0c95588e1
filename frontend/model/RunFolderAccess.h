// What keeps the program's user from changing a run folder as a generation, a run or a stopped
// run's log must change it: looked at before anything there is written or removed, so that the
// command either changes the folder as it must or leaves it as it stood, and says whose file is in
// the way and why. A run folder shared by users (another user's files, a folder with the sticky
// bit) is the common case.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ombreval::model {

// A file of the run folder, or the run folder itself, that the program's user may not replace or
// remove.
struct WriteObstacle {
  QString path;       // as it stands on disk
  bool runFolder = false;
  QString owner;      // its owner's user name, else the number
  QString user;       // the program's user (its effective user)
  QString cause;
  // The folder's sticky bit is the cause: there only the file's owner (or the administrator) may
  // replace or remove it, whatever its rights.
  bool ownerOnly = false;
  int others = 0;     // further files of the folder in the way
};

// The first obstacle to replacing or removing, in the run folder `folder`, every file that bears
// one of `names` in any letter case (the names to replace or remove, in the order they are given)
// and the folders `folders` with what they hold; the folder itself is looked at first. A file is
// in the way when it is no plain file (a folder, a link), when it is marked unchangeable or
// append-only, when the folder has the sticky bit and neither the file nor the folder is the
// user's, or when the user may not write it (read-only for them). The administrator passes the
// rights and the sticky bit as the system lets it. Then, with `engineRuns` (the model name the
// engines run under), every file the engines' runs read, replace or remove there, from the list
// kept beside the engines (run_folder_files.h), each decided by the engines' own rule for what it
// does to that file (engines::run_file_access): the obstacle names the file as it stands, under
// its working name where that is the one in the way. Files are reached through `descriptor`, the
// folder held open (its lock), else the folder opened here. Empty when nothing is in the way.
std::optional<WriteObstacle> FindWriteObstacle(const QString& folder, const QStringList& names,
                                               const QStringList& folders = {},
                                               const QString& engineRuns = {},
                                               int descriptor = -1);

// The run folder reached through `held`, the descriptor a run holds it open by (its lock): the
// path "/proc/self/fd/<held>" leads to that folder whatever it is renamed to meanwhile, never to
// what is put at its former path, for this program and the engines it starts in it alike. `folder`
// itself when nothing is held (-1) or the system shows no such path.
QString HeldFolderPath(const QString& folder, int held);
// A path under the held folder's path as the user knows it, under `folder`.
QString ShownPath(const QString& path, const QString& heldFolder, const QString& folder);

// The user name of a file's owner (the file itself, not what a link names), else the number;
// empty when the file cannot be looked at. The program's user (its effective user), likewise.
QString OwnerName(const QString& path);
QString ProgramUserName();

// The box's text of an obstacle: the file, its owner, the user and the cause, that nothing was
// changed, and what to do.
QString WriteObstacleText(const WriteObstacle& obstacle);

}  // namespace ombreval::model
