/*
 * Splits path text and finds files on disk without regard to letter case. ResolveExistingPath does
 * the lookup: it walks the path one component at a time and takes the exact name when it exists,
 * else the first entry of that folder equal to it in any case. FileExists, FolderExists,
 * RewritePath, FirstMatchingFile, MakeFolder and the readers all go through it. SplitPathName and
 * GetFileNamePart only read the text. A missing file gives an empty string or false, but
 * CountFileLines throws OmbrevalError, and AppendFileToFile throws when its target cannot be
 * written.
 */
#include "core/files/PathUtilities.h"

#include "core/context/PendingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ombreval::core {
namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

qsizetype FirstSeparator(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (IsSeparator(s[i])) return i;
  }
  return -1;
}

bool HasWildcard(const QString& s) {
  return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

void SplitName(const QString& name, QString& base, QString& extension) {
  // The split is at the first dot, so "Plan.Old.MTF" gives "Plan" and "Old.MTF", and ".cfg" gives
  // an empty base.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot < 0) {
    base = name;
    extension.clear();
  } else {
    base = name.left(dot);
    extension = name.mid(dot + 1);
  }
}

// The entry of folder whose name equals name without regard to case (exact match first).
QString FindEntryNoCase(const QString& folder, const QString& name) {
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  // The exact name is tried first, so when "x.nod" and "X.NOD" both exist, the one asked for wins
  // and the folder is not listed.
  if (QFileInfo::exists(dir.filePath(name))) return name;
  // The listing includes hidden and system entries and is sorted by name ignoring case, so among
  // several case-only variants the first in that order is returned.
  QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDir::Name | QDir::IgnoreCase);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  }
  return QString();
}

}  // namespace

QString NormalizeSeparators(const QString& path) {
  QString out = path.trimmed();
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return out;
}

PathParts SplitPathName(const QString& path) {
  PathParts parts;
  QString rest = path.trimmed();
  QString folder;
  for (qsizetype p = FirstSeparator(rest); p >= 0; p = FirstSeparator(rest)) {
    folder += rest.left(p) + QLatin1Char('/');
    rest = rest.mid(p + 1).trimmed();
  }
  // "/x" names the root folder: keep "/" rather than an empty folder.
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  parts.folder = folder.trimmed();
  parts.fileName = rest;
  SplitName(rest, parts.baseName, parts.extension);
  return parts;
}

void SplitPathName(const QString& path, QString& folder, QString& fileName, QString& baseName,
                   QString& extension) {
  const PathParts parts = SplitPathName(path);
  folder = parts.folder;
  fileName = parts.fileName;
  baseName = parts.baseName;
  extension = parts.extension;
}

QString GetDirPart(const QString& path) { return SplitPathName(path).folder; }

QString GetFileNamePart(const QString& path) {
  QString p = NormalizeSeparators(path);
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  const QString last = slash < 0 ? p : p.mid(slash + 1);
  if (last.endsWith(QLatin1Char(':'))) return QString();  // a bare drive names no file
  return last;
}

QString ResolveExistingPath(const QString& path) {
  const QString p = NormalizeSeparators(path);
  // Wildcards never resolve, so a pattern is never taken for an existing file.
  if (p.isEmpty() || HasWildcard(p)) return QString();
  if (QFileInfo::exists(p)) return p;
  const bool absolute = p.startsWith(QLatin1Char('/'));
  // Empty parts are skipped, so "a//b" walks two components.
  const QStringList components = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  for (const QString& component : components) {
    const QString folder = current.isEmpty() ? QStringLiteral(".") : current;
    const QFileInfo folderInfo(folder);
    // Every prefix must be a folder; a component that is a file stops the walk with an empty
    // result.
    if (!folderInfo.isDir()) return QString();
    QString entry;
    // The listing leaves out "." and "..", so they are kept as written.
    if (component == QLatin1String(".") || component == QLatin1String("..")) {
      entry = component;
    } else {
      entry = FindEntryNoCase(folder, component);
      if (entry.isEmpty()) return QString();
    }
    // Parts are joined with "/"; an absolute path starts at "/", which already ends with one. For
    // "/t/run/x.nod" with "Run/X.NOD" on disk, this yields "/t/Run/X.NOD". A relative path stays
    // relative.
    if (current.isEmpty()) {
      current = entry;
    } else if (current.endsWith(QLatin1Char('/'))) {
      current += entry;
    } else {
      current += QLatin1Char('/') + entry;
    }
  }
  return current;
}

QString RewritePath(const QString& path) {
  const QString existing = ResolveExistingPath(path);
  // A path that resolves to a folder is returned as given, so a file name that only matches a
  // folder in another case is not redirected onto that folder.
  return existing.isEmpty() || QFileInfo(existing).isDir() ? NormalizeSeparators(path) : existing;
}

QString FirstMatchingFile(const QString& pathOrPattern) {
  const QString p = NormalizeSeparators(pathOrPattern);
  if (p.isEmpty()) return QString();
  // Without a wildcard, only an existing normal file, found in any case, is returned.
  if (!HasWildcard(p)) {
    const QString resolved = ResolveExistingPath(p);
    return !resolved.isEmpty() && QFileInfo(resolved).isFile() ? resolved : QString();
  }
  // Wildcards are honoured in the last component only; a leading "/" gives the root as the folder.
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  const QString folderText =
      slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : p.left(slash));
  const QString pattern = p.mid(slash + 1);
  const QString folder =
      folderText.isEmpty() ? QStringLiteral(".") : ResolveExistingPath(folderText);
  if (folder.isEmpty() || HasWildcard(folderText)) return QString();
  const QDir dir(folder);
  // Name filters compare without regard to case unless asked otherwise.
  const QStringList matches =
      dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  if (matches.isEmpty()) return QString();
  // A bare pattern returns a bare name; otherwise the name is joined to the folder as resolved on
  // disk.
  return folderText.isEmpty() ? matches.first() : dir.filePath(matches.first());
}

QString GetBaseName(const QString& pathOrPattern) {
  const QString file = FirstMatchingFile(pathOrPattern);
  if (file.isEmpty()) return QString();
  QString base;
  QString extension;
  // The name is taken from the file found, so the letter case is the disk's and not the caller's.
  SplitName(QFileInfo(file).fileName().trimmed(), base, extension);
  return base;
}

QString GetExtension(const QString& pathOrPattern) {
  const QString file = FirstMatchingFile(pathOrPattern);
  if (file.isEmpty()) return QString();
  QString base;
  QString extension;
  SplitName(QFileInfo(file).fileName().trimmed(), base, extension);
  return extension;
}

bool FileExists(const QString& path) {
  const QString resolved = ResolveExistingPath(path);
  return !resolved.isEmpty() && QFileInfo(resolved).isFile();
}

bool FolderExists(const QString& path) {
  const QString resolved = ResolveExistingPath(path);
  return !resolved.isEmpty() && QFileInfo(resolved).isDir();
}

bool MakeFolder(const QString& path) {
  QString p = NormalizeSeparators(path);
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  if (p.isEmpty() || HasWildcard(p)) return false;
  // Any existing entry of that name in any case, file or folder, makes this fail.
  if (!ResolveExistingPath(p).isEmpty()) return false;
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  const QString parentText =
      slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : p.left(slash));
  const QString parent = ResolveExistingPath(parentText);
  if (parent.isEmpty() || !QFileInfo(parent).isDir()) return false;
  // The new level keeps the given case inside the parent as it is spelled on disk.
  return QDir(parent).mkdir(p.mid(slash + 1));
}

namespace {

QByteArray ReadWholeFile(const QString& path) {
  const QString resolved = ResolveExistingPath(path);
  QFile file(resolved);
  // The open is not tried when nothing resolved, because the checks short-circuit; the message
  // keeps the path as the caller gave it.
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile() || !file.open(QIODevice::ReadOnly)) {
    throw OmbrevalError(kErrFileNotFound, QStringLiteral("Fichier introuvable : %1").arg(path));
  }
  return file.readAll();
}

// The lines of raw bytes: CR LF, CR or LF end a line.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      lines.append(bytes.mid(start, i - start));
      // CR LF ends one line, while a lone CR or LF each ends a line; "\r\n\r\n" gives 2 lines and
      // "a\rb" gives 2.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // A last line without an end is kept, and an empty file gives 0 lines.
  if (start < bytes.size()) lines.append(bytes.mid(start));
  return lines;
}

}  // namespace

std::int32_t CountFileLines(const QString& path) {
  return static_cast<std::int32_t>(SplitLines(ReadWholeFile(path)).size());
}

void AppendFileToFile(const QString& source, const QString& target) {
  // Nothing is read or created when the source is missing.
  if (!FileExists(source)) return;
  const QList<QByteArray> lines = SplitLines(ReadWholeFile(source));
  QByteArray out;
  for (const QByteArray& line : lines) {
    out += line;
    // Every line ends in CR LF, including a last line that had no end; the line bytes are copied
    // as they are.
    out += "\r\n";
  }
  // RewritePath makes an existing target in another case receive the lines; opening in append mode
  // creates a missing target, but it fails when the folder is missing.
  QFile file(RewritePath(target));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    throw OmbrevalError(kErrPathFileAccess,
                        QStringLiteral("Erreur d'accès au fichier : %1").arg(target));
  }
  const qint64 before = file.size();
  if (file.write(out) != out.size() || !file.flush()) {
    file.resize(before);  // the target keeps what it held
    throw OmbrevalError(kErrPathFileAccess,
                        QStringLiteral("Erreur d'écriture du fichier : %1").arg(target));
  }
}

}  // namespace ombreval::core
