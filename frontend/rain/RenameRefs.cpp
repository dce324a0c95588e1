/*
 * Finds the records of a kind whose identifier tag names an old Id and rewrites that tag to the
 * new Id inside a canvas transaction. RenameTagValue and RenameRainRefs scan every object by
 * making each one current in turn. They collect the matching handles, restore the object that was
 * current before, then pass the list to SetTagOnHandles, which does the writing. RenameMontanaRefs
 * wraps its four RenameTagValue calls in an outer transaction so that they commit as one edit.
 */
#include "rain/RenameRefs.h"

#include "core/text/StringConversions.h"
#include "rain/RainRecords.h"

namespace ombreval::rain {

namespace {

using core::Std;

}  // namespace

void SetTagOnHandles(canvas::Canvas& canvas, const network::HandleArray& handles,
                     const QString& tagName, const QString& value) {
  // An empty list returns before any transaction opens, so a rename that matches nothing leaves
  // the undo history as it was.
  if (handles.empty()) return;
  canvas::Transaction edit(canvas, "Renommage des références");
  for (const canvas::Handle h : handles) {
    if (h <= 10) continue;
    canvas.SetCurrentObject(h);
    canvas.SetTag(Std(tagName), Std(value));
  }
  edit.Commit();
}

int RenameTagValue(canvas::Canvas& canvas, int kindCode, const QString& tagName,
                   const QString& oldId, const QString& newId) {
  const canvas::Handle before = canvas.CurrentObject();
  const QString wanted = oldId.trimmed();
  const std::string kind = std::to_string(kindCode);
  network::HandleArray hits;
  for (const auto& [h, object] : canvas.Objects()) {
    (void)object;
    canvas.SetCurrentObject(h);
    // The kind is compared as text: kindCode 104 becomes "104", which matches an iName of " 104 "
    // once trimmed.
    if (QString::fromStdString(canvas.Tag("iName")).trimmed().toStdString() != kind) continue;
    if (QString::fromStdString(canvas.Tag(Std(tagName))).trimmed().compare(
            wanted, Qt::CaseInsensitive) == 0)
      hits.push_back(h);
  }
  // Restored because the scan left the last object current; when hits is not empty,
  // SetTagOnHandles then leaves the last handle written as the current object.
  canvas.SetCurrentObject(before);
  SetTagOnHandles(canvas, hits, tagName, newId);
  return static_cast<int>(hits.size());
}

void RenameMontanaRefs(canvas::Canvas& canvas, const QString& oldId, const QString& newId) {
  canvas::Transaction edit(canvas, "Renommage des références");
  RenameTagValue(canvas, 104, QStringLiteral("IdMonta"), oldId, newId);
  RenameTagValue(canvas, 105, QStringLiteral("IdMonta"), oldId, newId);
  RenameTagValue(canvas, 106, QStringLiteral("IdTot"), oldId, newId);
  RenameTagValue(canvas, 106, QStringLiteral("IdInt"), oldId, newId);
  edit.Commit();
}

void RenameRainRefs(canvas::Canvas& canvas, int rainKind, const QString& oldId,
                    const QString& newId) {
  const canvas::Handle before = canvas.CurrentObject();
  const QString wanted = oldId.trimmed();
  network::HandleArray hits;
  for (const auto& [h, object] : canvas.Objects()) {
    (void)object;
    canvas.SetCurrentObject(h);
    if (QString::fromStdString(canvas.Tag("iName")).trimmed() != QStringLiteral("111")) continue;
    if (RainKindCode(canvas.Tag("iPluie")) != rainKind) continue;
    if (QString::fromStdString(canvas.Tag("IdPluie")).trimmed().compare(
            wanted, Qt::CaseInsensitive) == 0)
      hits.push_back(h);
  }
  canvas.SetCurrentObject(before);
  SetTagOnHandles(canvas, hits, QStringLiteral("IdPluie"), newId);
}

}  // namespace ombreval::rain
