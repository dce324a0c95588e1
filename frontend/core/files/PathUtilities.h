#pragma once
// Paths and files of the front end on Linux. Paths keep their letter case; "\" and "/" are both
// accepted as separators in paths read from files or settings, and "/" is written. A file that is
// opened for reading is found in its folder without regard to letter case, as the engines and
// older network folders expect ("X.NOD" written, "x.nod" read).

#include <QString>

#include <cstdint>

namespace ombreval::core {

struct PathParts {
  QString folder;  // without the last separator; "/" for the root
  QString fileName;
  QString baseName;   // before the first "." of the file name
  QString extension;  // after the first "."
};

// Splits the text of a path; the file need not exist. Blanks around each component are dropped.
PathParts SplitPathName(const QString& path);
void SplitPathName(const QString& path, QString& folder, QString& fileName, QString& baseName,
                   QString& extension);
QString GetDirPart(const QString& path);
// Last component of the path (a trailing separator is ignored); the file need not exist.
QString GetFileNamePart(const QString& path);

// The path of the existing file or folder that the path names, each component matched without
// regard to case when no exact match exists; empty when there is none. Separators become "/".
QString ResolveExistingPath(const QString& path);
// The name under which a file that the program found without regard to case and then rewrites (a
// column map, the settings, a curve file edited) is written: the existing file's own name when
// one exists in any case, the path as given otherwise. The next reading then finds what was
// written, and no second file of that name in another case appears beside it.
QString RewritePath(const QString& path);
// The first normal file matching the path, whose file name may hold the wildcards * and ?
// (compared without regard to case, in name order); empty when none.
QString FirstMatchingFile(const QString& pathOrPattern);

// Base name and extension of the first existing file matching the path (split at the first ".",
// in the letter case of the name on disk); empty when no file matches.
QString GetBaseName(const QString& pathOrPattern);
QString GetExtension(const QString& pathOrPattern);

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// Creates one folder level; false when it exists already (in any case), when its parent is
// missing, or on any other error.
bool MakeFolder(const QString& path);

// Lines of a file: a line ends at CR LF, CR or LF; a last line without an end counts; an empty
// file has 0. Throws OmbrevalError (53) for a missing file.
std::int32_t CountFileLines(const QString& path);
// Appends every line of the source to the target (created when missing), each ending in CR LF,
// bytes kept as they are. A missing source does nothing. Throws OmbrevalError when the target
// cannot be written; the target is then left as it was.
void AppendFileToFile(const QString& source, const QString& target);

// Separators turned into "/", blanks around the path removed.
QString NormalizeSeparators(const QString& path);

}  // namespace ombreval::core
