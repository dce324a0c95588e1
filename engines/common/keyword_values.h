#pragma once
// A keyword's value in a command or control file: the record after the
// keyword, read in free format. A value that cannot be read stops the run,
// naming the keyword, the file, the line and what it holds (or the end of
// the file); a value written with a decimal comma ("2,5", "3*2,5") is said
// so, where the comma would have cut the number: each value stands alone on
// its record, an integer's as a real's.

#include "engine_files.h"
#include "engine_run.h"
#include "list_reader.h"
#include "shared_messages.h"

#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines {

namespace keyword_detail {

[[noreturn]] inline void stop(EngineRun& run, const std::vector<std::string>& lines) {
  for (const auto& line : lines) run.log(line);
  run.stop_on_error();
}

[[noreturn]] inline void unread(EngineRun& run, TextReader& in, std::string_view file,
                                std::string_view keyword, const ListReader& r,
                                ListReader::Status status) {
  if (status == ListReader::Status::decimal_comma)
    stop(run, messages::decimal_comma(keyword, file, in.line_number(), r.record()));
  stop(run, messages::keyword_value_unread(keyword, file, in.line_number(), r.record(),
                                           status == ListReader::Status::end_of_file));
}

} // namespace keyword_detail

// The value after `keyword` in the file `file` open on `unit`, the file
// standing just after the keyword's record.
inline int keyword_integer(EngineRun& run, int unit, std::string_view file,
                           std::string_view keyword) {
  auto& in = run.on<TextReader>(unit);
  int v = 0;
  ListReader r(in);
  if (const auto status = r.integer_alone(v); status != ListReader::Status::ok)
    keyword_detail::unread(run, in, file, keyword, r, status);
  return v;
}

inline float keyword_real(EngineRun& run, int unit, std::string_view file,
                          std::string_view keyword) {
  auto& in = run.on<TextReader>(unit);
  float v = 0.0f;
  ListReader r(in);
  if (const auto status = r.real(v); status != ListReader::Status::ok)
    keyword_detail::unread(run, in, file, keyword, r, status);
  return v;
}

} // namespace ombreval::engines
