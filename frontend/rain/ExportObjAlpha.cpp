/*
 * Copies the data records of one kind from the open network into another network file. Go reads
 * the kind from the text before the colon and refuses, each time with a box: a text that is not a
 * whole number, a kind below 100, a kind the network lacks, a target that is not an existing file,
 * and the network's own file. It then loads the target into the scratch canvas, writes each source
 * record's tags (except `okDel`) onto the target record with the same kind and Id, or onto a new
 * object, and writes the scratch canvas back. The scratch canvas and its undo list are cleared
 * after the write. The network canvas is only read, and its current object is restored.
 */
#include "rain/ExportObjAlpha.h"

#include "canvas/drawing_file.h"
#include "core/files/FileDialogs.h"
#include "core/parameters/NetworkParameters.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"

#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::rain {

namespace {

// The missing-file box takes this title rather than Caption().
const QString kMissingTitle = QStringLiteral("Fichier Mtf introuvable");

// The kinds offered, in the list's order.
const std::pair<int, const char*> kKinds[] = {
    {101, "101: Section de collecteurs"},
    {102, "102: Coefficient de Montana"},
    {104, "104: Pluie de projet type Caquot"},
    {105, "105: Pluie de projet type 1 triangle"},
    {106, "106: Pluie de projet type 2 triangles"},
    {107, "107: Pluie de projet synthétique I(t)"},
    {103, "103: Pluie réelle type pluvio H(t)"},
    {108, "108: Pluie réelle type Radar maillé M(t) "},
    {111, "111: Scénario de simulation"}};

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

// Both paths are resolved to canonical form and compared without case. A path that does not
// resolve (an absent file) or a blank path never matches.
bool SameFile(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  const QString ca = QFileInfo(a.trimmed()).canonicalFilePath();
  const QString cb = QFileInfo(b.trimmed()).canonicalFilePath();
  return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
}

}  // namespace

frmExportObjAlpha::frmExportObjAlpha(core::ProgramContext& ctx, canvas::Canvas& network,
                                     canvas::Canvas& scratch)
    : ctx_(ctx), network_(network), scratch_(scratch) {
  // The field starts with the browse prompt text. Go refuses it because it is no existing file.
  targetPath = BrowsePrompt();
}

bool frmExportObjAlpha::CanOpen(core::ProgramContext& ctx, canvas::Canvas& network) {
  // Fewer than two nodes refuse the command with a box.
  if (network::nbNodInCont(ctx, network) >= 2) return true;
  ctx.ui().messageBox(QStringLiteral("Un réseau doit être chargé."), ui::kProgramTitle,
                      ui::MessageIcon::None, ui::MessageButtons::Ok);
  return false;
}

void frmExportObjAlpha::pLoadItm2Combo() {
  items_.clear();
  for (const auto& [code, item] : kKinds) {
    // A kind is listed only when the network holds an object of that `iName`. The order is the
    // table's, so 103 comes after 107.
    if (!network_.FindAllByTag("iName", std::to_string(code)).empty())
      items_ << QString::fromUtf8(item);
  }
  items_ << QStringLiteral("?? : rentrez un nombre entier suivi de 2 points");
  // The prompt item is always appended, so `first()` has an item.
  kindText = items_.first();
}

void frmExportObjAlpha::ChooseTarget() {
  const QString path = core::ShowOpenFileDialog(
      ctx_, QStringLiteral("Spécifiez le fichier Mtf destination"), QStringLiteral("*.mtf|*.mtf"),
      QStringLiteral("*.mtf"), QStringLiteral("*.mtf"));
  // A cancelled dialog returns a blank path and keeps the former target.
  if (!path.trimmed().isEmpty()) targetPath = path;
}

bool frmExportObjAlpha::Go() {
  // The kind typed is read whole: "102,7" is no kind, where its leading number named 102.
  const auto colon = kindText.indexOf(QLatin1Char(':'));
  // Without a colon, the refusal quotes the whole text: "111" gives "\"111\" : rentrez…". With a
  // colon, the part before it must be a whole number in -32768..32767, so "102,7" is refused.
  const QString typed = colon < 0 ? QString() : kindText.left(colon).trimmed();
  const QString why = colon < 0 ? QStringLiteral("\"") + kindText.trimmed() +
                                      QStringLiteral("\" : rentrez un nombre entier suivi de 2 points")
                                : grid::TypedWholeNumberRefusal(typed, -32768.0, 32767.0);
  if (!why.isEmpty()) {
    ctx_.ui().information(QStringLiteral("Type de données à exporter:\r") + why, Caption());
    return false;
  }
  // Reached only when the refusal text is empty.
  const int kind = static_cast<int>(*grid::WholeTypedNumber(typed));
  // Only data records are copied: the network elements (below 100) belong to the drawing.
  if (kind < 100) {
    ctx_.ui().information(
        QStringLiteral("Seules les données non graphiques (type 100 et plus) peuvent être exportées."),
        Caption());
    return false;
  }
  const std::vector<canvas::Handle> sources = network_.FindAllByTag("iName", std::to_string(kind));
  if (sources.empty()) {
    ctx_.ui().information(QStringLiteral("Le réseau ne contient aucune donnée de type ") +
                              QString::number(kind) + QStringLiteral(" : rien n'a été exporté."),
                          Caption());
    return false;
  }
  const QString target = targetPath.trimmed();
  // An absent path or the browse prompt both fall here.
  if (target.isEmpty() || !QFileInfo(target).isFile()) {
    ctx_.ui().information(QStringLiteral("Un fichier Mtf doit être spécifié !"), kMissingTitle);
    return false;
  }
  if (SameFile(target, ctx_.networkFile)) {
    ctx_.ui().information(
        QStringLiteral("Le fichier destination doit être un autre fichier que le réseau ouvert."),
        Caption());
    return false;
  }
  try {
    // Replace mode loads the target in place of whatever the scratch canvas held. On a read
    // failure, the scratch canvas is cleared.
    canvas::ReadDrawingFile(scratch_, FsPath(target), canvas::LoadMode::Replace);
  } catch (const std::exception&) {
    scratch_.Clear();
    ctx_.ui().exclamation(QStringLiteral("Lecture impossible du fichier ") + target, Caption());
    return false;
  }
  // The loop below changes the network's current object, so it is restored at the end.
  const canvas::Handle before = network_.CurrentObject();
  int copied = 0;
  const int n = static_cast<int>(sources.size());
  for (int i = 0; i < n; ++i) {
    // Progress goes from 1 to 100: with 3 records it shows 33, 67 and 100.
    ctx_.ui().showProgress(static_cast<int>(std::lround(100.0 * (i + 1) / n)));
    network_.SetCurrentObject(sources[static_cast<std::size_t>(i)]);
    const int count = network_.TagCount();
    // A record without tags is skipped and not counted.
    if (count == 0) continue;
    std::vector<std::pair<std::string, std::string>> tags;
    std::string id;
    bool hasId = false;
    for (int t = 0; t < count; ++t) {
      const std::string key = network_.TagKey(t);
      if (key == "okDel") continue;  // a removal mark belongs to the source's list
      tags.emplace_back(key, network_.TagValue(t));
      if (key == "Id") {
        id = tags.back().second;
        hasId = true;
      }
    }
    // A record without an Id could match nothing of its own: it is not copied.
    if (!hasId || QString::fromStdString(id).trimmed().isEmpty()) continue;
    // A result of 10 or below means no target record has this kind and Id, so a new object is
    // made. Tags are set one by one, so tags only the target has, such as `Extra`, stay.
    canvas::Handle to = network::FindElementById(scratch_, kind, id);
    if (to <= 10) to = core::NewLibraryObject(ctx_, scratch_);
    scratch_.SetCurrentObject(to);
    for (const auto& [key, value] : tags) scratch_.SetTag(key, value);
    // Only the records written are counted; skipped ones are not.
    ++copied;
  }
  network_.SetCurrentObject(before);
  bool written = true;
  try {
    canvas::WriteDrawingFile(scratch_, FsPath(target));
  } catch (const std::exception&) {
    written = false;
  }
  // The scratch canvas and its undo list are emptied whether the write succeeded or not.
  scratch_.Clear();
  scratch_.ClearUndo();
  ctx_.ui().showProgress(0);
  if (!written) {
    ctx_.ui().exclamation(QStringLiteral("Ecriture impossible du fichier ") + target, Caption());
    return false;
  }
  ctx_.ui().showStatus(QStringLiteral("ok ") + QString::number(copied) +
                       QStringLiteral(" obj de type ") + QString::number(kind) +
                       QStringLiteral(" ont été exportés dans ") + target);
  return true;
}

}  // namespace ombreval::rain
