#pragma once
// The common error reporter and the procedures that report through it.

#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::core {

// When an error is pending, shows its description, one CR and the tag, with the exclamation
// icon, titled "<source> (erreur n° <number>, L <line>)" (a number that is not negative takes a
// leading blank); then clears the pending error, whether a box was shown or not.
void ShowErrorReport(ProgramContext& ctx, const QString& tag);
// The error's box title, as ShowErrorReport writes it.
QString ErrorReportTitle(const PendingError& error);
// Puts a caught failure into the pending error and reports it under the tag.
void ReportFailure(ProgramContext& ctx, const OmbrevalError& failure, const QString& tag);

// Deletes the normal files of the folder that match the pattern (compared without regard to
// case, in name order) and returns how many were deleted; a failure is reported, naming the
// folder or the file, and gives 0.
std::int16_t vbFileKill(ProgramContext& ctx, const QString& folder, const QString& pattern);

}  // namespace ombreval::core
