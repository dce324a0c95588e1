/*
 * Checks, before a run folder is written, whether the effective user could replace or remove the
 * folder itself, the named files and folders, and the engines' run files, and builds the message
 * shown when it cannot. FindWriteObstacle asks Folder about the folder first and stops there if it
 * is blocked. Otherwise it lists the entries once and checks them in order: named files, then
 * named folders with their direct subfolders, then each engine's files through
 * engines::run_file_access on a descriptor that FolderOpened holds or opens. The first cause fills
 * the WriteObstacle and later causes only raise `others`. HeldFolderPath and ShownPath convert
 * between the /proc descriptor path and the path the user knows.
 */
#include "model/RunFolderAccess.h"

#include "run_folder_files.h"
#include "system_causes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace ombreval::model {
namespace {

// The local 8-bit encoding that the system calls below take for path arguments.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The user named by the system, else by number.
QString UserName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  // If there is no passwd entry, or getpwuid_r fails (for example an entry too large for the
  // 4096-byte buffer), the number is returned instead, e.g. uid 1000 gives "1000".
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return QString::number(uid);
}

// The rights as a listing shows them: "rw-r--r--", "rwxrwxrwt".
QString Rights(mode_t mode) {
  QString text = QStringLiteral("---------");
  const char letters[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) {
    // 0400 >> i walks the nine bits from owner read down to other execute; mode 0644 sets 0400,
    // 0200, 0040 and 0004, giving "rw-r--r--".
    if ((mode & (0400u >> i)) != 0) text[i] = QLatin1Char(letters[i]);
  }
  // The sticky bit takes the last letter: 't' when others may also search, 'T' when not, so 01777
  // gives "rwxrwxrwt".
  if ((mode & S_ISVTX) != 0) text[8] = (mode & S_IXOTH) != 0 ? QLatin1Char('t') : QLatin1Char('T');
  return text;
}

struct Looked {
  bool found = false;
  struct statx status {};
};

// What stands at the path itself (a link as a link); `follow`: what the path leads to (a run
// folder reached through its descriptor's path).
Looked Look(const QString& path, bool follow = false) {
  Looked looked;
  // Without `follow`, a link is looked at as a link, so a link standing where a file is expected
  // is judged by its own type.
  looked.found = ::statx(AT_FDCWD, Native(path).constData(), follow ? 0 : AT_SYMLINK_NOFOLLOW,
                         STATX_TYPE | STATX_MODE | STATX_UID, &looked.status) == 0;
  return looked;
}

// The marks that keep a file or folder as it stands, whoever asks.
QString MarkedCause(const struct statx& status, bool folder) {
  const auto marked = [&](std::uint64_t attribute) {
    // An attribute counts only when the filesystem reports it as supported (mask) and set, so a
    // filesystem without these marks yields no cause.
    return (status.stx_attributes_mask & attribute) != 0 && (status.stx_attributes & attribute) != 0;
  };
  // Unchangeable is tested before append-only; either returns the EACCES text followed by the mark
  // that explains it.
  if (marked(STATX_ATTR_IMMUTABLE)) {
    return QString::fromStdString(system_cause(EACCES)) +
           (folder ? QStringLiteral(" (dossier marqué non modifiable, attribut i)")
                   : QStringLiteral(" (fichier marqué non modifiable, attribut i)"));
  }
  if (marked(STATX_ATTR_APPEND)) {
    return QString::fromStdString(system_cause(EACCES)) +
           (folder ? QStringLiteral(" (dossier ouvert aux seuls ajouts, attribut a)")
                   : QStringLiteral(" (fichier ouvert aux seuls ajouts, attribut a)"));
  }
  return {};
}

// Why the user may not write the file or folder (`mode` as faccessat takes it), empty when it may.
QString AccessCause(const QString& path, int mode, mode_t rights, bool folder) {
  // AT_EACCESS tests with the effective ids, the same user that geteuid names in the obstacle.
  if (::faccessat(AT_FDCWD, Native(path).constData(), mode, AT_EACCESS) == 0) return {};
  const int error = errno;
  // Only EACCES gets the rights string appended; other errors, such as ENOENT, give the system's
  // text alone.
  if (error == EACCES) {
    return (folder ? QString::fromStdString(system_cause(EACCES))
                   : QStringLiteral("fichier en lecture seule pour cet utilisateur")) +
           QStringLiteral(" (droits ") + Rights(rights) + QLatin1Char(')');
  }
  return QString::fromStdString(system_cause(error));
}

class Folder {
 public:
  // The folder is looked at once, following a link, so every later check uses this one reading of
  // its mode and owner.
  explicit Folder(const QString& path) : path_(path), status_(Look(path, true)) {}

  // Why the folder cannot take new files nor give up its own.
  QString Cause() const {
    // Checked in order: missing, marked, then write and search access; the first cause found is
    // returned.
    if (!status_.found) return QString::fromStdString(system_cause(ENOENT));
    if (const QString marked = MarkedCause(status_.status, true); !marked.isEmpty()) return marked;
    return AccessCause(path_, W_OK | X_OK, status_.status.stx_mode, true);
  }
  uid_t Owner() const { return status_.status.stx_uid; }
  QString StickyCause() const {
    return QStringLiteral("le dossier de calcul (droits ") + Rights(status_.status.stx_mode) +
           QStringLiteral(", sticky bit) ne laisse remplacer ou retirer un fichier qu'à son "
                          "propriétaire");
  }

  // Why the user may not replace or remove the entry of the folder at `path`; `asFolder`: a folder
  // taken away with what it holds. `ownerOnly` tells the cause is the folder's sticky bit.
  QString EntryCause(const QString& path, bool asFolder, bool* ownerOnly = nullptr) const {
    const Looked entry = Look(path);
    // A missing entry is no obstacle, since there is nothing there to replace or remove.
    if (!entry.found) return {};
    const mode_t type = entry.status.stx_mode & S_IFMT;
    // Any type other than the expected one is a cause: a folder gets the EISDIR text, and anything
    // else gets the "not a plain file" text.
    if (asFolder ? type != S_IFDIR : type != S_IFREG) {
      return type == S_IFDIR ? QString::fromStdString(system_cause(EISDIR))
                             : QStringLiteral("ce n'est pas un fichier ordinaire");
    }
    if (const QString marked = MarkedCause(entry.status, asFolder); !marked.isEmpty()) return marked;
    const uid_t user = ::geteuid();
    // In a sticky folder, only root, the entry's owner or the folder's owner may remove an entry;
    // e.g. user nobody facing a root-owned file in a root-owned 01777 folder gets the sticky
    // cause, even if the file is 0666.
    if ((status_.status.stx_mode & S_ISVTX) != 0 && user != 0 && user != entry.status.stx_uid &&
        user != Owner()) {
      if (ownerOnly) *ownerOnly = true;
      return StickyCause();
    }
    // A folder taken away must also be emptied, so it needs write and search on itself; a file
    // needs only write.
    return AccessCause(path, asFolder ? W_OK | X_OK : W_OK, entry.status.stx_mode, asFolder);
  }

 private:
  QString path_;
  Looked status_;
};

// Why the engines' rule keeps the user from doing to the file at `path` what a run does to it.
QString EngineRuleCause(const Folder& runFolder, const QString& path,
                        const engines::FileAccess& access) {
  // Maps the engines' cause to the same wording EntryCause uses. For `marked`, the file's marks
  // are read again to name which one; if none shows, the case falls through to the error text, as
  // folder_closed and none do.
  switch (access.cause) {
    case engines::FileAccess::Cause::sticky:
      return runFolder.StickyCause();
    case engines::FileAccess::Cause::not_a_file:
      return access.error == EISDIR ? QString::fromStdString(system_cause(EISDIR))
                                    : QStringLiteral("ce n'est pas un fichier ordinaire");
    case engines::FileAccess::Cause::unreadable:
      return QStringLiteral("fichier illisible pour cet utilisateur (droits ") +
             Rights(access.mode) + QLatin1Char(')');
    case engines::FileAccess::Cause::marked: {
      const Looked looked = Look(path);
      const QString marked = MarkedCause(looked.status, S_ISDIR(looked.status.stx_mode));
      if (!marked.isEmpty()) return marked;
      break;
    }
    case engines::FileAccess::Cause::folder_closed:
    case engines::FileAccess::Cause::none:
      break;
  }
  // If the engines report no error number, EACCES's text is used.
  return QString::fromStdString(system_cause(access.error != 0 ? access.error : EACCES));
}

// The folder opened to reach its files, unless the caller holds it open.
class FolderOpened {
 public:
  FolderOpened(const QString& folder, int held) : descriptor_(held) {
    // A held descriptor (0 or more) is used and never closed here; otherwise one is opened and
    // owned. If that open fails, descriptor() stays -1.
    if (descriptor_ < 0) {
      descriptor_ = owned_ =
          ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
  }
  ~FolderOpened() {
    if (owned_ >= 0) ::close(owned_);
  }
  // A copy would close the owned descriptor a second time.
  FolderOpened(const FolderOpened&) = delete;
  FolderOpened& operator=(const FolderOpened&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
  int owned_ = -1;
};

}  // namespace

std::optional<WriteObstacle> FindWriteObstacle(const QString& folder, const QStringList& names,
                                               const QStringList& folders,
                                               const QString& engineRuns, int descriptor) {
  const Folder runFolder(folder);
  WriteObstacle obstacle;
  obstacle.user = UserName(::geteuid());
  // A blocked folder ends the search at once, with `others` left at 0.
  if (const QString cause = runFolder.Cause(); !cause.isEmpty()) {
    obstacle.path = folder;
    obstacle.runFolder = true;
    obstacle.owner = UserName(runFolder.Owner());
    obstacle.cause = cause;
    return obstacle;
  }
  // Listed once, sorted by name, hidden and system entries included; every check below matches
  // against this single listing.
  const QFileInfoList entries = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  bool found = false;
  // Only the first cause is kept; each later one just counts. The owner is read without following
  // a link.
  const auto note = [&](const QFileInfo& entry, const QString& cause, bool ownerOnly) {
    if (found) {
      ++obstacle.others;
      return;
    }
    found = true;
    obstacle.ownerOnly = ownerOnly;
    obstacle.path = entry.filePath();
    obstacle.owner = UserName(Look(entry.filePath()).status.stx_uid);
    obstacle.cause = cause;
  };
  const auto look = [&](const QFileInfo& entry, bool asFolder) {
    bool ownerOnly = false;
    const QString cause = runFolder.EntryCause(entry.filePath(), asFolder, &ownerOnly);
    if (!cause.isEmpty()) note(entry, cause, ownerOnly);
  };
  for (const QString& name : names) {
    for (const QFileInfo& entry : entries) {
      // File names match in any letter case, so "A.NOD" and "a.nod" both match "a.nod". Folder
      // names below must match exactly.
      if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0) look(entry, false);
    }
  }
  for (const QString& name : folders) {
    for (const QFileInfo& entry : entries) {
      if (entry.fileName() != name) continue;
      look(entry, true);
      // What it holds is taken away with it: its own folders must let it go.
      for (const QFileInfo& inside : QDir(entry.filePath()).entryInfoList(
               QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Only direct subfolders are checked, and only until a first obstacle is found. Blocked
        // subfolders after that are not counted in `others`.
        if (!found && !runFolder.EntryCause(inside.filePath(), true).isEmpty()) {
          look(inside, true);
        }
      }
    }
  }
  if (!engineRuns.isEmpty()) {
    const FolderOpened opened(folder, descriptor);
    QStringList looked;
    const std::string identifier = engineRuns.toStdString();
    for (const engines::EngineFiles* engine : {&engines::runoff_files, &engines::routing_files}) {
      for (const engines::RunFolderFile& file : engines::engine_run_files(*engine, identifier)) {
        const QString name = QString::fromStdString(file.name);
        for (const QFileInfo& entry : entries) {
          // `looked` keeps an entry that matches several engine files, or both engines' lists,
          // from being checked and counted more than once.
          if (entry.fileName().compare(name, Qt::CaseInsensitive) != 0 ||
              looked.contains(entry.fileName())) {
            continue;
          }
          looked << entry.fileName();
          const engines::FileAccess access = engines::run_file_access(
              opened.descriptor(), Native(entry.fileName()).toStdString(), file.use);
          if (access.blocked()) {
            note(entry, EngineRuleCause(runFolder, entry.filePath(), access),
                 access.cause == engines::FileAccess::Cause::sticky);
          }
        }
      }
    }
  }
  if (!found) return std::nullopt;
  return obstacle;
}

QString HeldFolderPath(const QString& folder, int held) {
  if (held < 0) return folder;
  // The process's own view of its descriptors: an engine started in this path gets there through
  // the descriptor it inherits, still open while it is started.
  const QString path = QStringLiteral("/proc/self/fd/%1").arg(held);
  struct stat status {};
  // Falls back to `folder` when the /proc path is absent or does not lead to a folder.
  return ::stat(Native(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) ? path : folder;
}

QString ShownPath(const QString& path, const QString& heldFolder, const QString& folder) {
  // With heldFolder "/proc/self/fd/7" and folder "/data/run", "/proc/self/fd/7/a.msg" becomes
  // "/data/run/a.msg". The added '/' keeps "/proc/self/fd/70/x" from matching.
  if (heldFolder == folder || !path.startsWith(heldFolder + QLatin1Char('/'))) return path;
  return folder + path.mid(heldFolder.size());
}

QString OwnerName(const QString& path) {
  const Looked looked = Look(path);
  // The file is looked at without following a link; an empty name means it could not be looked at.
  return looked.found ? UserName(looked.status.stx_uid) : QString();
}

QString ProgramUserName() { return UserName(::geteuid()); }

QString WriteObstacleText(const WriteObstacle& obstacle) {
  const QString what = obstacle.runFolder ? QStringLiteral("Le dossier de calcul\n")
                                          : QStringLiteral("Le fichier\n");
  const QString change = obstacle.runFolder
                             ? QStringLiteral(") ne peut pas être modifié par l'utilisateur ")
                             : QStringLiteral(") ne peut être ni remplacé ni retiré par l'utilisateur ");
  QString others;
  // One other gives "et un autre fichier du dossier"; three give "et 3 autres fichiers du
  // dossier"; zero adds nothing.
  if (obstacle.others == 1) {
    others = QStringLiteral("\n(et un autre fichier du dossier)");
  } else if (obstacle.others > 1) {
    others = QStringLiteral("\n(et ") + QString::number(obstacle.others) +
             QStringLiteral(" autres fichiers du dossier)");
  }
  // Where the sticky bit keeps a file its owner's, no right given to others helps: only the owner
  // may take it away.
  const QString remedy =
      obstacle.ownerOnly
          ? QStringLiteral("faites retirer ce fichier par son propriétaire (ou l'administrateur), "
                           "seul à pouvoir le remplacer dans ce dossier")
          : QStringLiteral("faites rendre ") +
                (obstacle.runFolder ? QStringLiteral("ce dossier") : QStringLiteral("ce fichier")) +
                QStringLiteral(" modifiable par son propriétaire (ou l'administrateur)");
  // Built in order: what is blocked, its path, owner, user and cause, then the count of others,
  // that nothing was changed, and the remedy.
  return what + obstacle.path + QStringLiteral("\n(propriétaire : ") + obstacle.owner + change +
         obstacle.user + QStringLiteral(" : ") + obstacle.cause + QLatin1Char('.') + others +
         QStringLiteral("\n\nAucun fichier du dossier de calcul n'a été modifié : ") + remedy +
         QStringLiteral(", ou calculez sous un scénario d'un autre nom, puis relancez.");
}

}  // namespace ombreval::model
