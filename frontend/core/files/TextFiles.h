#pragma once
// Reading and writing the text files of the front end. A reader decodes the file as UTF-8 when
// its bytes are valid UTF-8 and as Windows-1252 otherwise, and ends a line at CR LF, CR or LF.
// Writers produce Windows-1252 with CR LF (characters outside it become "?"); a written file is
// written whole or not at all.

#include <QString>
#include <QStringList>

namespace ombreval::core {

class TextLineReader {
 public:
  TextLineReader() = default;
  // Reads the file found without regard to letter case; false when it cannot be read.
  bool open(const QString& path);
  // The lines of a text already in memory.
  void openText(const QString& text);

  bool atEnd() const { return next_ >= lines_.size(); }
  // The next line without its line end; empty at the end.
  QString readLine();
  qsizetype lineNumber() const { return next_; }

 private:
  QStringList lines_;
  qsizetype next_ = 0;
};

// The decoded content of a file as lines (CR LF, CR or LF end a line); false when unreadable.
bool ReadTextLines(const QString& path, QStringList& lines);
QString DecodeFileBytes(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text);

// Writes the bytes through a temporary file and a rename, under the name given: the file is then
// whole, or as it was before when the write fails; no other file is removed or replaced (a file
// whose name differs in letter case only is another document). False on failure, with `cause`
// (when given) saying why in French ("un dossier porte ce nom", "fichier ou dossier introuvable", ...).
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* cause = nullptr);
// The same for lines, each followed by CR LF.
bool WriteTextFile(const QString& path, const QStringList& lines, QString* cause = nullptr);
// The same for a file the program found without regard to case and writes back (a column map, a
// curve file edited): written under the name it was found with (RewritePath).
bool RewriteTextFile(const QString& path, const QStringList& lines);
// The same for a file the engines read in a run folder: a file of the same name in another letter
// case is removed once the new one is in place.
bool WriteRunFile(const QString& path, const QStringList& lines, QString* cause = nullptr);
// The same for bytes as they stand (a binary file of the engines).
bool WriteRunFileBytes(const QString& path, const QByteArray& bytes, QString* cause = nullptr);
// Appends the lines (each followed by CR LF) in one write to the file found without regard to
// case (RewritePath); the file is created when missing.
bool AppendTextLines(const QString& path, const QStringList& lines);

}  // namespace ombreval::core
