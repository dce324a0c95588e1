#pragma once
// Free-format ("list-directed") reading: values separated by blanks or commas,
// texts between apostrophes (or double quotes) keep their blanks, "r*value"
// repeats a value, an empty value between two commas leaves the item as it
// was, and a "/" ends the read leaving the remaining items as they were. One
// read starts on a new record and goes on to the next records when the
// current one runs out of values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::engines {

class TextReader;

class ListReader {
public:
  enum class Status { ok, end_of_file, bad_value };

  // A read over the records of `in`, starting at its next record.
  explicit ListReader(TextReader& in);
  // A read over one record only: running out of values is the end of file.
  explicit ListReader(std::string_view record);

  Status integer(std::int64_t& v);
  Status integer(int& v);
  Status real(double& v);
  Status real(float& v);
  Status text(std::string& v);

private:
  struct Value {
    bool null = false;
    std::string text;
  };
  // The next value, or no value at the end of input (or after "/").
  Status next(Value& out);
  bool fill_record();

  TextReader* in_ = nullptr;
  std::string record_;
  std::size_t pos_ = 0;
  bool have_record_ = false;
  bool ended_ = false;          // a "/" was met
  bool single_record_ = false;
  bool after_value_ = false;    // a separator comma after a value is not a null value
  int repeat_left_ = 0;
  Value repeated_;
};

} // namespace ombreval::engines
