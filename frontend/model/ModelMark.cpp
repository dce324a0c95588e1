#include "model/ModelMark.h"

#include "system_causes.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/GenModele.h"
#include "model/ModelWriters.h"
#include "model/RunFolderAccess.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ombreval::model {

namespace {

// XXH64, a fast hash of public definition: a mark tells one model or result from another, it
// guards against nothing a user does on purpose (anyone who may write the mark file may write
// any mark in it).
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

constexpr std::uint64_t Rotate(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// The words are read little-endian, as the hash defines them.
static_assert(std::endian::native == std::endian::little);
std::uint64_t Read64(const unsigned char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint32_t Read32(const unsigned char* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
  return Rotate(acc + input * kPrime2, 31) * kPrime1;
}
std::uint64_t Merge(std::uint64_t acc, std::uint64_t value) {
  return (acc ^ Round(0, value)) * kPrime1 + kPrime4;
}

std::uint64_t Xxh64(const unsigned char* p, std::size_t length, std::uint64_t seed) {
  const unsigned char* const end = p + length;
  std::uint64_t h = 0;
  if (length >= 32) {
    std::uint64_t v1 = seed + kPrime1 + kPrime2;
    std::uint64_t v2 = seed + kPrime2;
    std::uint64_t v3 = seed;
    std::uint64_t v4 = seed - kPrime1;
    for (; end - p >= 32; p += 32) {
      v1 = Round(v1, Read64(p));
      v2 = Round(v2, Read64(p + 8));
      v3 = Round(v3, Read64(p + 16));
      v4 = Round(v4, Read64(p + 24));
    }
    h = Rotate(v1, 1) + Rotate(v2, 7) + Rotate(v3, 12) + Rotate(v4, 18);
    h = Merge(Merge(Merge(Merge(h, v1), v2), v3), v4);
  } else {
    h = seed + kPrime5;
  }
  h += length;
  for (; end - p >= 8; p += 8) h = Rotate(h ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    h = Rotate(h ^ (static_cast<std::uint64_t>(Read32(p)) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) h = Rotate(h ^ (*p * kPrime5), 11) * kPrime1;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

// A mark as the mark file holds it: 16 hexadecimal digits.
bool IsMark(const QString& text) {
  if (text.size() != 16) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

// A file's bytes, whole; none when it cannot be read.
std::optional<QByteArray> ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// A file the mark file vouches for: its name on disk, its size and the mark of its bytes.
struct Vouched {
  QString name;
  qint64 size = 0;
  QString mark;
};

// The mark file: the model's mark, then one line a file, "<size> <mark> <name>".
struct MarkFile {
  QString model;
  std::vector<Vouched> files;
};

std::optional<MarkFile> ParseMarkFile(const QStringList& lines) {
  if (lines.isEmpty() || !IsMark(lines[0].trimmed())) return std::nullopt;
  MarkFile parsed{lines[0].trimmed(), {}};
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    const qsizetype first = lines[i].indexOf(QLatin1Char(' '));
    const qsizetype second = first < 0 ? -1 : lines[i].indexOf(QLatin1Char(' '), first + 1);
    if (second < 0) return std::nullopt;
    bool ok = false;
    Vouched file{lines[i].mid(second + 1), lines[i].left(first).toLongLong(&ok),
                 lines[i].mid(first + 1, second - first - 1)};
    if (!ok || file.size < 0 || !IsMark(file.mark) || file.name.isEmpty()) return std::nullopt;
    parsed.files.push_back(std::move(file));
  }
  return parsed;
}

// The mark file's lines.
QStringList MarkFileLines(const MarkFile& marks) {
  QStringList lines{marks.model};
  for (const Vouched& file : marks.files) {
    lines << QString::number(file.size) + QLatin1Char(' ') + file.mark + QLatin1Char(' ') +
                 file.name;
  }
  return lines;
}

// The file of the folder of that name in any letter case, under its name on disk; empty when
// none or when it is no plain file.
QString FoundFile(const QString& folder, const QString& name) {
  const QString found = core::ResolveExistingPath(folder + QLatin1Char('/') + name);
  return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// What a generation reads besides the drawing, as it stands now: the model name, the active
// scenario, the calibration, the page's size and each outside file by its identity on disk.
QString GenerationInputs(const core::ProgramContext& ctx, const QString& modelName,
                         const QStringList& outsideFiles) {
  QStringList parts{modelName, ctx.activeScenarioId};
  const core::CalibrationTerms& c = ctx.calibration;
  for (const double term : {c.xori, c.yori, c.xmucos, c.xmusin, c.xlamu, c.xlacos, c.xlasin}) {
    parts << QString::number(term, 'g', 17);
  }
  parts << QString::number(ctx.view.drawExtentX) << QString::number(ctx.view.drawExtentY);
  for (const QString& path : outsideFiles) {
    struct stat st {};
    const bool found = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    parts << path
          << (found ? QStringLiteral("%1:%2:%3:%4.%5")
                          .arg(st.st_dev)
                          .arg(st.st_ino)
                          .arg(st.st_size)
                          .arg(st.st_mtim.tv_sec)
                          .arg(st.st_mtim.tv_nsec)
                    : QStringLiteral("-"));
  }
  return parts.join(QLatin1Char('\n'));
}

// The catchments' node numbers, which every generation writes into the drawing: kept before the
// generation made aside and put back after it, so that looking at results changes nothing.
class NodeNumbersKept {
 public:
  explicit NodeNumbersKept(canvas::Canvas& canvas) : canvas_(canvas) {
    for (const canvas::Handle h : canvas.FindAllByTag("iName", "1")) {
      const std::optional<std::string_view> value = canvas.Find(h)->FindTag("sNodAm");
      kept_.emplace_back(h, value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
    }
  }
  ~NodeNumbersKept() {
    const canvas::Handle current = canvas_.CurrentObject();
    const canvas::Adjustment asItWas(canvas_);
    for (const auto& [h, value] : kept_) {
      if (!canvas_.Exists(h)) continue;
      canvas_.SetCurrentObject(h);
      if (value) {
        canvas_.SetTag("sNodAm", *value);
      } else {
        canvas_.RemoveTag("sNodAm");
      }
    }
    if (canvas_.Exists(current)) canvas_.SetCurrentObject(current);
  }
  NodeNumbersKept(const NodeNumbersKept&) = delete;
  NodeNumbersKept& operator=(const NodeNumbersKept&) = delete;

 private:
  canvas::Canvas& canvas_;
  std::vector<std::pair<canvas::Handle, std::optional<std::string>>> kept_;
};

}  // namespace

QString BytesMark(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  return QStringLiteral("%1").arg(Xxh64(data, static_cast<std::size_t>(bytes.size()), 0), 16, 16,
                                  QLatin1Char('0'));
}

QString ModelMark(const QString& folder, const QString& modelName) {
  QByteArray described;
  for (const char* extension : kModelExtensions) {
    described += extension;
    const QString path = folder + QLatin1Char('/') + modelName + QString::fromLatin1(extension);
    if (!QFileInfo::exists(path)) {
      described += ":-\n";
      continue;
    }
    const std::optional<QByteArray> bytes = ReadWhole(path);
    if (!bytes) return {};
    described += ':' + QByteArray::number(bytes->size()) + ':' + BytesMark(*bytes).toLatin1() + '\n';
  }
  return BytesMark(described);
}

bool MarkResults(const QString& runFolder, const QString& modelName, const QStringList& results) {
  return WriteResultsMark(runFolder, modelName, ModelMark(runFolder, modelName), results);
}

bool WriteResultsMark(const QString& runFolder, const QString& modelName, const QString& standing,
                      const QStringList& results) {
  const QString path = runFolder + QLatin1Char('/') + modelName + kModelMarkExtension;
  MarkFile marks{standing, {}};
  const auto vouch = [&](const QString& name) {
    const QString found = FoundFile(runFolder, name);
    if (found.isEmpty()) return true;
    const std::optional<QByteArray> bytes = ReadWhole(found);
    if (!bytes) return false;
    marks.files.push_back({QFileInfo(found).fileName(), bytes->size(), BytesMark(*bytes)});
    return true;
  };
  bool whole = !standing.isEmpty();
  // The entries of the file before, for other results of the same model: an earlier run of
  // this model (the runoff, before the routing) vouched for them.
  QStringList before;
  if (const QString found = FoundFile(runFolder, modelName + kModelMarkExtension);
      whole && !found.isEmpty() && core::ReadTextLines(found, before)) {
    if (const std::optional<MarkFile> earlier = ParseMarkFile(before);
        earlier && earlier->model == standing) {
      for (const Vouched& file : earlier->files) {
        const bool named = std::any_of(results.begin(), results.end(), [&](const QString& name) {
          return name.compare(file.name, Qt::CaseInsensitive) == 0;
        });
        const bool injections =
            file.name.compare(modelName + QStringLiteral(".APP"), Qt::CaseInsensitive) == 0;
        if (!named && !injections) marks.files.push_back(file);
      }
    }
  }
  // The injections go with the runoff hydrographs in their view.
  whole = whole && vouch(modelName + QStringLiteral(".APP"));
  for (const QString& name : results) whole = whole && vouch(name);
  if (whole) return core::WriteRunFile(path, MarkFileLines(marks));
  // Nothing vouches for a result of this run: the model's mark alone, else no mark file.
  marks.files.clear();
  if (marks.model.isEmpty() || !core::WriteRunFile(path, MarkFileLines(marks))) {
    if (const QString found = FoundFile(runFolder, modelName + kModelMarkExtension); !found.isEmpty()) {
      QFile::remove(found);
    }
  }
  return false;
}

void KeepDrawingModelMark(const canvas::Canvas& canvas, core::ProgramContext& ctx,
                          const QString& modelName, const QString& mark,
                          const QStringList& outsideFiles) {
  ctx.knownModelMark = {&canvas, canvas.Revision(), outsideFiles,
                        GenerationInputs(ctx, modelName, outsideFiles), mark};
}

QString DrawingModelMark(canvas::Canvas& canvas, core::ProgramContext& ctx,
                         const QString& modelName) {
  const QString name = core::TrimBlanks(modelName);
  const core::ProgramContext::KnownModelMark& known = ctx.knownModelMark;
  if (known.drawing == &canvas && known.revision == canvas.Revision() && !known.mark.isEmpty() &&
      known.inputs == GenerationInputs(ctx, name, known.outsideFiles)) {
    return known.mark;
  }
  const QString own = ctx.OwnWorkFolder();
  if (own.isEmpty()) return {};
  const QString folder = own + QStringLiteral("/modele-du-dessin");
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) return {};
  ui::UnattendedUserInterface silent;
  struct Restore {
    core::ProgramContext& ctx;
    ui::UserInterface& ui;
    core::CalculationSettings calc;
    core::PendingError error;
    int lock;
    ~Restore() {
      ctx.setUi(ui);
      ctx.calc = calc;
      ctx.error = error;
      ctx.runFolderLock = lock;
    }
  } restore{ctx, ctx.ui(), ctx.calc, ctx.error, ctx.runFolderLock};
  ctx.setUi(silent);
  // The folder of the program's own is no run folder: no run's lock reaches it.
  ctx.runFolderLock = -1;
  {
    const NodeNumbersKept kept(canvas);
    // A complete generation keeps its mark in the context; any other leaves none (GenModele.h).
    GenModele(canvas, ctx, silent, folder, name);
  }
  QDir(folder).removeRecursively();
  return ctx.knownModelMark.drawing == &canvas ? ctx.knownModelMark.mark : QString();
}

ResultsOrigin WhoseResults(canvas::Canvas& canvas, core::ProgramContext& ctx,
                           const QString& runFolder, const QString& modelName,
                           const QStringList& shown) {
  ResultsOrigin origin;
  const QString path = FoundFile(runFolder, modelName + kModelMarkExtension);
  if (path.isEmpty()) return origin;
  // A mark file is a few short lines: anything much longer is no mark file of ours.
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    const QString cause = QString::fromStdString(system_cause(errno));
    origin = {ResultsDrawing::Unreadable, path, OwnerName(path), ProgramUserName(), cause};
    return origin;
  }
  QByteArray bytes(65536, '\0');
  qsizetype held = 0;
  for (;;) {
    const ssize_t got = ::read(descriptor, bytes.data() + held,
                               static_cast<std::size_t>(bytes.size() - held));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += got;
    if (held == bytes.size()) break;
  }
  ::close(descriptor);
  if (held == bytes.size()) return origin;
  bytes.truncate(held);
  const std::optional<MarkFile> marks = ParseMarkFile(
      core::DecodeFileBytes(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')));
  if (!marks) return origin;
  // Every result the view shows, as it stands, must be one the file vouches for.
  int present = 0;
  for (const QString& name : shown) {
    const QString found = FoundFile(runFolder, name);
    if (found.isEmpty()) continue;
    ++present;
    const QString onDisk = QFileInfo(found).fileName();
    const auto entry = std::find_if(marks->files.begin(), marks->files.end(),
                                    [&](const Vouched& file) { return file.name == onDisk; });
    if (entry == marks->files.end() || QFileInfo(found).size() != entry->size) return origin;
    const std::optional<QByteArray> content = ReadWhole(found);
    if (!content || content->size() != entry->size || BytesMark(*content) != entry->mark) {
      return origin;
    }
  }
  if (present == 0) return origin;
  origin.whose = DrawingModelMark(canvas, ctx, modelName) == marks->model
                     ? ResultsDrawing::ThisOne
                     : ResultsDrawing::Another;
  return origin;
}

QString ResultsOfAnotherDrawingMessage(const QString& scenario, const QString& runFolder) {
  return QStringLiteral("Les résultats du scénario ") + scenario +
         QStringLiteral(" ne sont pas ceux du dessin affiché : ils viennent d'un modèle généré "
                        "d'un autre dessin (une autre fenêtre, un autre poste) ou de ce dessin "
                        "avant ses dernières modifications, dans\n") +
         runFolder +
         QStringLiteral("\n\nPour les résultats de ce dessin, relancez 'Scénario/Génération du "
                        "modèle + Exécution'.");
}

QString ResultsOfAnUnknownDrawingMessage(const QString& scenario, const QString& runFolder) {
  return QStringLiteral("Les résultats du scénario ") + scenario +
         QStringLiteral(" ne disent pas de quel dessin ils viennent (aucune marque d'un calcul de "
                        "ce programme ne les couvre tels qu'ils sont : calcul d'une version "
                        "antérieure du programme, calcul lancé hors du programme, génération ou "
                        "calcul interrompu), dans\n") +
         runFolder +
         QStringLiteral("\n\nIls peuvent ne pas être ceux du dessin affiché : relancez "
                        "'Scénario/Génération du modèle + Exécution' pour les résultats de ce "
                        "dessin.");
}

QString UnreadableMarkMessage(const QString& scenario, const ResultsOrigin& origin) {
  return QStringLiteral("Les résultats du scénario ") + scenario +
         QStringLiteral(" ne peuvent pas être reconnus : la marque de leur modèle\n") +
         origin.markFile + QStringLiteral("\n(propriétaire : ") + origin.owner +
         QStringLiteral(") ne peut pas être lue par l'utilisateur ") + origin.user +
         QStringLiteral(" : ") + origin.cause +
         QStringLiteral(".\n\nIls peuvent ne pas être ceux du dessin affiché : faites rendre ce "
                        "fichier lisible par son propriétaire (ou l'administrateur).");
}

}  // namespace ombreval::model
