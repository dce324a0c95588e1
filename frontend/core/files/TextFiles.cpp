#include "core/files/TextFiles.h"

#include "core/files/PathUtilities.h"
#include "system_causes.h"
#include "platform/ini/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace ombreval::core {
namespace {

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

QByteArray Encode(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += EncodeWindows1252(line);
    out += "\r\n";
  }
  return out;
}

}  // namespace

QString DecodeFileBytes(const QByteArray& bytes) {
  const std::string utf8 = platform::DecodeExternalText(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QByteArray EncodeWindows1252(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string bytes = platform::Utf8ToWindows1252(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool ReadTextLines(const QString& path, QStringList& lines) {
  const QString resolved = ResolveExistingPath(path);
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return false;
  QFile file(resolved);
  if (!file.open(QIODevice::ReadOnly)) return false;
  lines = SplitTextLines(DecodeFileBytes(file.readAll()));
  return true;
}

bool TextLineReader::open(const QString& path) {
  lines_.clear();
  next_ = 0;
  return ReadTextLines(path, lines_);
}

void TextLineReader::openText(const QString& text) {
  lines_ = SplitTextLines(text);
  next_ = 0;
}

QString TextLineReader::readLine() {
  if (atEnd()) return QString();
  return lines_[next_++];
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* cause) {
  const QString target = NormalizeSeparators(path);
  QSaveFile file(target);
  errno = 0;
  bool written = file.open(QIODevice::WriteOnly);
  // The bytes are flushed before the commit: the commit puts in place a file whose last write
  // was cut short by a full disk or a file size limit as if it were whole.
  if (written && (file.write(bytes) != bytes.size() || !file.flush())) {
    file.cancelWriting();
    written = false;
  }
  if (written && file.commit()) return true;
  const int error = errno;
  if (cause != nullptr) {
    // What the user can mend is said first: the name taken by a folder, the folder gone (moved
    // or removed since it was chosen); else what the system answered.
    const QFileInfo info(target);
    int reason = error != 0 ? error : EIO;
    if (info.isDir()) {
      reason = EISDIR;
    } else if (!info.absoluteDir().exists()) {
      reason = ENOENT;
    }
    *cause = QString::fromStdString(system_cause(reason));
  }
  return false;
}

bool WriteTextFile(const QString& path, const QStringList& lines, QString* cause) {
  return WriteFileBytes(path, Encode(lines), cause);
}

bool RewriteTextFile(const QString& path, const QStringList& lines) {
  return WriteTextFile(RewritePath(path), lines);
}

bool WriteRunFile(const QString& path, const QStringList& lines, QString* cause) {
  return WriteRunFileBytes(path, Encode(lines), cause);
}

bool WriteRunFileBytes(const QString& path, const QByteArray& bytes, QString* cause) {
  const QString target = NormalizeSeparators(path);
  const QString existing = ResolveExistingPath(target);
  if (!WriteFileBytes(target, bytes, cause)) return false;
  // The engines find their files without regard to letter case: another file of the same name
  // in the run folder would shadow the one just written.
  if (!existing.isEmpty() && existing != target) QFile::remove(existing);
  return true;
}

bool AppendTextLines(const QString& path, const QStringList& lines) {
  QFile file(RewritePath(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const qint64 before = file.size();
  const QByteArray bytes = Encode(lines);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.resize(before);
    return false;
  }
  return true;
}

}  // namespace ombreval::core
