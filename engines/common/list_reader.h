#pragma once
// Free-format ("list-directed") reading: values separated by blanks or commas,
// texts between apostrophes (or double quotes) keep their blanks, "r*value"
// repeats a value, an empty value between two commas leaves the item as it
// was, and a "/" ends the read leaving the remaining items as they were. One
// read starts on a new record and goes on to the next records when the
// current one runs out of values.
//
// A real value of digits alone followed at once by a comma and a digit, as
// "2,5" or "180,5", is a decimal comma, as a French user types it, not two
// values: a real read refuses it (`decimal_comma`), where the comma would
// have cut the number. After a repeat count ("3*2,5") it is refused by
// every read, integers included: no file of ours writes a repeat, and read
// as 2, 2, 2 and 5 a count or a column would take other values than the
// user's in silence. Integers otherwise keep the comma as a separator
// ("1,2,3"), but for an integer that stands alone on its record (a count, a
// keyword's flag): "2,5" there holds no second value, and is refused as a
// real's would be (`integer_alone`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::engines {

class TextReader;

class ListReader {
public:
  // no_digit: a value of a sign or a point alone ("-", "+", "."), no number
  // (which a plain conversion would read as 0), told apart so that the
  // caller can say so.
  enum class Status { ok, end_of_file, bad_value, decimal_comma, no_digit };

  // A read over the records of `in`, starting at its next record.
  explicit ListReader(TextReader& in);
  // A read over one record only: running out of values is the end of file.
  explicit ListReader(std::string_view record);

  Status integer(std::int64_t& v);
  Status integer(int& v);
  // An integer that stands alone on its record: "digits,digits" is a
  // decimal comma there (`decimal_comma`), not two values.
  Status integer_alone(int& v);
  Status real(double& v);
  Status real(float& v);
  Status text(std::string& v);
  // The record the last value came from, for a message.
  const std::string& record() const { return record_; }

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
  bool decimal_comma_ = false;  // the value just read is the whole part of "digits,digits"
  int repeat_left_ = 0;
  Value repeated_;
  bool repeated_decimal_comma_ = false;  // "r*digits,digits": each repeat is one
  bool repeat_comma_ = false;   // the value just read is one of "r*digits,digits"
};

} // namespace ombreval::engines
