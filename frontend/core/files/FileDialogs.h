#pragma once
// The open and save dialogs as every window asks for a file, through the user-interface port.

#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

namespace ombreval::core {

// The chosen existing file, named as on disk; empty when cancelled, when the name still holds "*"
// or "?", or when the file does not exist (after the box "Le fic sélectionné n'existe pas,
// recommencer svp...").
QString ShowOpenFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName);
// The chosen path; empty when cancelled or when the name still holds "*" or "?".
QString ShowSaveFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName);
// The same with a title for each pair of the filter, shown while that pair is chosen; a pair
// without one shows `title`.
QString ShowSaveFileDialog(ProgramContext& ctx, const QString& title, const QString& filter,
                           const QString& defaultExtension, const QString& initialName,
                           const QStringList& filterTitles);

}  // namespace ombreval::core
