// The error handler of the few model procedures that report their own failures: the failure
// becomes the pending error and is shown under the procedure's name.
#pragma once

#include "core/context/ProgramContext.h"
#include "core/files/ErrorReport.h"

#include <QString>

#include <exception>

namespace ombreval::network {

// Error number of a failed canvas operation (an invalid call or argument).
inline constexpr std::int32_t kErrInvalidCall = 5;

inline void ReportTrappedError(core::ProgramContext& ctx, const std::exception& failure,
                               const char* procedure) {
  core::ReportFailure(ctx,
                      core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())),
                      QString::fromUtf8(procedure));
}

}  // namespace ombreval::network
