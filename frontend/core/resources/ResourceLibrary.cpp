/*
 * Reads resources out of a Qt resource bundle file that each loader maps under a root of its own
 * in the Qt resource tree. Resources sit in folders named by type and in files named by their
 * decimal identifier. SetDllName registers the file, after Unload has dropped the previous one.
 * Every loader then goes through ResourcePath, so any call made before a successful load reports
 * not-found. Failures are written by Fail into lastError_, which nothing resets; SaveDllData also
 * returns a code.
 */
#include "core/resources/ResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>

namespace ombreval::resources {

namespace {

constexpr std::int32_t kErrNotFound = 326;
constexpr std::int32_t kErrLoading = 48;
constexpr std::int32_t kErrFileExists = 58;
constexpr std::int32_t kErrFileAccess = 75;

// Turns the caller's type into a folder name by trimming and upper-casing it, so " #1 " gives
// "CURSOR" and "cur" gives "CUR". An empty type stays empty, and ResourcePath treats that as not
// found.
QString TypeFolder(const QString& type) {
  const QString t = type.trimmed().toUpper();
  if (t == QLatin1String("#1")) return QStringLiteral("CURSOR");
  if (t == QLatin1String("#2")) return QStringLiteral("BITMAP");
  if (t == QLatin1String("#3")) return QStringLiteral("ICON");
  if (t == QLatin1String("#6")) return QStringLiteral("STRING");
  if (t == QLatin1String("#10")) return QStringLiteral("RCDATA");
  return t;
}

// Follows PictureKind's values. Any other kind, such as 3, gives an empty folder and therefore a
// not-found error.
QString PictureFolder(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("BITMAP");
    case 1: return QStringLiteral("ICON");
    case 2: return QStringLiteral("CURSOR");
    default: return QString();
  }
}

// A file that cannot be opened and an empty file both give no bytes, so callers cannot tell the
// two apart.
std::vector<std::uint8_t> ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

CResDll::CResDll()
    // A root of its own in the resource tree, so that two loaders never see each other's files.
    : mapRoot_(QStringLiteral("/ombreval-resources/%1")
                   .arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

CResDll::~CResDll() { Unload(); }

void CResDll::Fail(std::int32_t number, const QString& description) {
  lastError_ = {number, description};
}

// The bundle has to be unregistered under the same root it was registered under. lastError_ is
// left as it was.
void CResDll::Unload() {
  if (!registeredFile_.isEmpty()) {
    QResource::unregisterResource(registeredFile_, mapRoot_);
    registeredFile_.clear();
  }
  dllName_.clear();
}

// Unload runs first, so a failed load leaves no bundle rather than the previous one. The
// registered path uses "/" separators, while dllName_ keeps the path exactly as given.
void CResDll::SetDllName(const QString& path) {
  Unload();
  const QString file = QDir::fromNativeSeparators(path);
  if (!file.isEmpty() && QFileInfo(file).isFile() &&
      QResource::registerResource(file, mapRoot_)) {
    registeredFile_ = file;
    dllName_ = path;
    return;
  }
  Fail(kErrLoading, QStringLiteral("Error in loading DLL: ") + path);
}

// Looks in ":<root>/<folder>" for a file named by the id alone or by the id plus any extension. If
// both "5.png" and "5.svg" exist, the name sort picks "5.png"; "50.svg" does not match "5.*".
QString CResDll::ResourcePath(std::int32_t id, const QString& folder) const {
  if (registeredFile_.isEmpty() || folder.isEmpty()) return QString();
  const QDir dir(QLatin1Char(':') + mapRoot_ + QLatin1Char('/') + folder);
  const QString name = QString::number(id);
  const QStringList found =
      dir.entryList({name, name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
  return found.isEmpty() ? QString() : dir.filePath(found.first());
}

std::vector<std::uint8_t> CResDll::LoadDllData(std::int32_t id, const QString& type) {
  const QString path = ResourcePath(id, TypeFolder(type));
  if (path.isEmpty()) {
    Fail(kErrNotFound,
         QStringLiteral("Custom resource with identifier %1 not found.").arg(id));
    return {};
  }
  return ReadAll(path);
}

std::int32_t CResDll::SaveDllData(std::int16_t id, const QString& path, const QString& type,
                                  bool overwrite) {
  if (QFileInfo::exists(path)) {
    if (!overwrite) return kErrFileExists;
    // The old file is removed before the resource is looked up, so overwriting with a missing
    // resource leaves no file at all.
    if (!QFile::remove(path)) return kErrFileAccess;
  }
  const std::vector<std::uint8_t> bytes = LoadDllData(id, type);
  if (bytes.empty()) {
    Fail(kErrNotFound, QStringLiteral("Resource with identifier %1 not found.").arg(id));
    return kErrNotFound;
  }
  // QSaveFile only replaces the target on commit. A short write or a failed commit is undone by
  // cancelWriting, so no partial file is left.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return kErrFileAccess;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
    file.cancelWriting();
    return kErrFileAccess;
  }
  return 0;
}

canvas::PicturePtr CResDll::LoadDllPicture(std::int32_t id, int kind) {
  const QString path = ResourcePath(id, PictureFolder(kind));
  if (path.isEmpty()) {
    Fail(kErrNotFound,
         QStringLiteral("Picture resource with identifier %1 not found.").arg(id));
    return nullptr;
  }
  auto picture = std::make_shared<canvas::Picture>();
  // The format is the file's extension in lower case, so "7.SVG" gives "svg".
  picture->format = QFileInfo(path).suffix().toLower().toStdString();
  picture->bytes = ReadAll(path);
  if (picture->bytes.empty()) {
    // An empty picture file is its own failure, 481, separate from not-found.
    Fail(481, QStringLiteral("Invalid Picture"));
    return nullptr;
  }
  return picture;
}

bool CResDll::PlayWave(std::int32_t id) {
  Fail(kErrNotFound, QStringLiteral("Sound resource with identifier %1 not played.").arg(id));
  return false;
}

// The text is cut to maxLength UTF-16 units, and a negative maxLength gives "". A found but empty
// file also gives "", with no error noted.
QString CResDll::LoadDllString(std::int32_t id, std::int32_t maxLength) {
  const QString path = ResourcePath(id, QStringLiteral("STRING"));
  if (path.isEmpty()) {
    Fail(kErrNotFound,
         QStringLiteral("String resource with identifier %1 not found.").arg(id));
    return QString();
  }
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
  return text.left(std::max(maxLength, 0));
}

QString CResDll::GetDllURL(std::int16_t id, const QString& type) const {
  if (dllName_.isEmpty() || dllName_.size() >= 257) return QString();
  return QStringLiteral("RES://") + dllName_ + QLatin1Char('/') + type.trimmed() +
         QLatin1Char('/') + QString::number(id);
}

QString CResDll::LoadDllText(std::int16_t id, const QString& type) {
  const std::vector<std::uint8_t> bytes = LoadDllData(id, type);
  // If Qt lacks Windows-1252, the bytes are read as Latin-1 instead; the two differ only for bytes
  // 0x80–0x9F. A missing resource gives "", with error 326 already noted by LoadDllData.
  QStringDecoder decoder("windows-1252");
  if (!decoder.isValid()) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
  }
  return decoder(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qsizetype>(bytes.size())));
}

}  // namespace ombreval::resources
