#pragma once
// The error an error handler of the front end reports: raised where a procedure fails, read and
// cleared by ShowErrorReport (core/files/ErrorReport.h).

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace ombreval::core {

struct PendingError {
  std::int32_t number = 0;  // 0: no error pending
  QString description;
  QString source;         // the component that raised it; the program's name for our own code
  std::int32_t line = 0;  // line label of the failing statement; 0 when none
  QString helpFile;
  std::int32_t helpContext = 0;

  bool pending() const { return number != 0; }
  void clear() { *this = PendingError{}; }
};

// A failure raised to the caller, carrying the error number and description that the caller's
// handler puts into the pending error before reporting it.
class OmbrevalError : public std::runtime_error {
 public:
  OmbrevalError(std::int32_t number, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
  std::int32_t number() const { return number_; }
  const QString& description() const { return description_; }

 private:
  std::int32_t number_;
  QString description_;
};

// Error numbers used for file failures, as the callers know them.
inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrPermissionDenied = 70;
inline constexpr std::int32_t kErrPathFileAccess = 75;
inline constexpr std::int32_t kErrPathNotFound = 76;

}  // namespace ombreval::core
