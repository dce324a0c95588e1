/*
 * Splits free-format records into values and converts them. ListReader::next walks the record from
 * pos_ and pulls a new line from the TextReader only when the current one runs out. It returns one
 * raw token, a null for an empty comma slot or after "/", or another copy of a repeated value.
 * Each typed read calls next once and converts the text with read_integer or read_real, using the
 * decimal-comma flags next left behind.
 */
#include "list_reader.h"

#include "engine_files.h"
#include "fixed_field.h"

#include <cmath>
#include <limits>

namespace ombreval::engines {

ListReader::ListReader(TextReader& in) : in_(&in) {}

ListReader::ListReader(std::string_view record)
    : record_(record), have_record_(true), single_record_(true) {}

bool ListReader::fill_record() {
  // A single-record reader never reads on, so the end of its one record is the end of file.
  if (single_record_ || !in_) return false;
  if (!in_->next_line(record_)) return false;
  pos_ = 0;
  have_record_ = true;
  // A comma at the start of a new record is a null value, not a separator after the previous
  // record's last value.
  after_value_ = false;
  return true;
}

ListReader::Status ListReader::next(Value& out) {
  decimal_comma_ = false;
  repeat_comma_ = false;
  // The remaining copies of "r*value" are served before the record is looked at again: "3*7" gives
  // 7 here on the second and third calls.
  if (repeat_left_ > 0) {
    --repeat_left_;
    out = repeated_;
    decimal_comma_ = repeated_decimal_comma_;
    repeat_comma_ = repeated_decimal_comma_;
    return Status::ok;
  }
  // After "/" every read gets a null value and leaves its item as it was; pos_ stays on the slash,
  // and this flag keeps it from being parsed again.
  if (ended_) {
    out = Value{true, {}};
    return Status::ok;
  }
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  for (;;) {
    if (!have_record_ && !fill_record()) return Status::end_of_file;
    // Skip blanks; one comma after them is a separator.
    while (pos_ < record_.size() && blank(record_[pos_])) ++pos_;
    if (pos_ >= record_.size()) {
      have_record_ = false;
      if (single_record_) return Status::end_of_file;
      continue;
    }
    char c = record_[pos_];
    if (c == ',') {
      ++pos_;
      // Only the first comma after a value separates; the next one in a row, as in "1,,3", is a
      // null.
      if (after_value_) {
        after_value_ = false;
        continue;
      }
      out = Value{true, {}};
      return Status::ok;
    }
    if (c == '/') {
      ended_ = true;
      out = Value{true, {}};
      return Status::ok;
    }
    Value v;
    if (c == '\'' || c == '"') {
      const char quote = c;
      ++pos_;
      for (;;) {
        if (pos_ >= record_.size()) break; // unclosed: the text runs to the end of the record
        if (record_[pos_] == quote) {
          if (pos_ + 1 < record_.size() && record_[pos_ + 1] == quote) {
            v.text.push_back(quote);
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        v.text.push_back(record_[pos_++]);
      }
    } else {
      while (pos_ < record_.size() && !blank(record_[pos_]) && record_[pos_] != ',' &&
             record_[pos_] != '/')
        v.text.push_back(record_[pos_++]);
      // r*value and r* (r nulls)
      std::size_t value_start = 0;
      const auto star = v.text.find('*');
      // The count must be a positive integer below 100000; otherwise, as with "0*5", the whole
      // token stays one value for the typed read to judge.
      if (star != std::string::npos && star > 0) {
        const auto r = read_integer(std::string_view(v.text).substr(0, star));
        if (r && *r > 0 && *r < 100000) {
          std::string rest = v.text.substr(star + 1);
          repeated_ = Value{rest.empty(), rest};
          // This call returns the first copy, so r-1 remain; "2*" repeats a null.
          repeat_left_ = static_cast<int>(*r) - 1;
          value_start = star + 1;
        }
      }
      // The value itself, after its repeat count: "3*2,5" is 2,5 three times.
      const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
      // The flag is set only for an optional sign followed by digits alone, standing just before a
      // comma and a digit: "-2,50" sets it, "2.5,3" does not. The comma stays unread, so a read
      // that accepts 2 takes it as a separator next.
      if (pos_ + 1 < record_.size() && record_[pos_] == ',' && digit(record_[pos_ + 1])) {
        const std::string_view value = std::string_view(v.text).substr(value_start);
        const std::size_t sign = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
        decimal_comma_ = value.size() > sign;
        for (std::size_t k = sign; k < value.size(); ++k)
          decimal_comma_ = decimal_comma_ && digit(value[k]);
      }
      repeated_decimal_comma_ = repeat_left_ > 0 && decimal_comma_;
      repeat_comma_ = value_start > 0 && decimal_comma_;
      if (value_start > 0) v = repeated_;
    }
    after_value_ = true;
    out = std::move(v);
    return Status::ok;
  }
}

ListReader::Status ListReader::integer(std::int64_t& v) {
  Value t;
  const Status s = next(t);
  if (s != Status::ok || t.null) return s;
  // Integers refuse the comma only after a repeat count; a plain "2,5" reads 2 and then 5.
  if (repeat_comma_) return Status::decimal_comma;
  const auto r = read_integer(t.text);
  if (!r && sign_or_point_alone(t.text)) return Status::no_digit;
  if (!r) return Status::bad_value;
  v = *r;
  return Status::ok;
}

ListReader::Status ListReader::integer(int& v) {
  // w starts from v, so a null value, which returns ok without writing w, leaves v as it was.
  std::int64_t w = v;
  const Status s = integer(w);
  if (s != Status::ok) return s;
  if (w < std::numeric_limits<int>::min() || w > std::numeric_limits<int>::max())
    return Status::bad_value;
  v = static_cast<int>(w);
  return Status::ok;
}

ListReader::Status ListReader::integer_alone(int& v) {
  int w = v;
  const Status s = integer(w);
  if (s != Status::ok) return s;
  if (decimal_comma_) return Status::decimal_comma;
  v = w;
  return Status::ok;
}

ListReader::Status ListReader::real(double& v) {
  Value t;
  const Status s = next(t);
  if (s != Status::ok || t.null) return s;
  if (decimal_comma_) return Status::decimal_comma;
  const auto r = read_real(t.text);
  if (!r && sign_or_point_alone(t.text)) return Status::no_digit;
  if (!r || !std::isfinite(*r)) return Status::bad_value;
  v = *r;
  return Status::ok;
}

ListReader::Status ListReader::real(float& v) {
  double w = v;
  const Status s = real(w);
  if (s != Status::ok) return s;
  // A value that fits a double but not a float, as "1e300", is refused rather than turned into an
  // infinity.
  if (std::fabs(w) > static_cast<double>(std::numeric_limits<float>::max())) return Status::bad_value;
  v = static_cast<float>(w);
  return Status::ok;
}

ListReader::Status ListReader::text(std::string& v) {
  Value t;
  const Status s = next(t);
  if (s != Status::ok || t.null) return s;
  v = std::move(t.text);
  return Status::ok;
}

} // namespace ombreval::engines
