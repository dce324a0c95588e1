// The work files the front end writes under fixed names into the working folder (page copies,
// curve files, result copies), noted in the context so that quitting deletes them by name.
#pragma once

#include "core/context/ProgramContext.h"

#include <QFileInfo>
#include <QString>

namespace ombreval::core {

// Called before the front end writes the file at path: notes it unless a file of that name
// already lies there that the front end did not write (the user's own, which quitting leaves).
inline void NoteNewWorkFile(ProgramContext& ctx, const QString& path) {
  if (!ctx.temporaryFiles.contains(path) && !QFileInfo::exists(path)) ctx.NoteTemporaryFile(path);
}

}  // namespace ombreval::core
