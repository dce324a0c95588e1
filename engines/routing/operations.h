#pragma once
// The operations of the routing engine and their dispatch.
//
// The network runs as an ordered list of operations: a keyword (the element
// kind), an element identifier and fifteen fields, most of them register
// numbers that link the operations together. `ops_read` reads them from the
// binary ".ops" table (FOPS_BIN) or from a text file written by hand (FOPS),
// one at a time, into the current operation, and `elem_dispatch` puts the
// kind's defaults into the empty fields and calls the element routine.
//
// The element routines are declared in element_routines.h with one signature,
// `void elem_x(RoutingRun&, Operation&)`: fields read with op.integer(n),
// op.real(n), op.text(n), the identifier in op.identifier. Plugging one in is
// putting its name in its row of the dispatch table in operations.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ombreval::routing {

class RoutingRun;

// One operation: fields 1 to 5 integers, 6 to 10 reals, 11 to 15 texts of 40
// characters. A field that was not given holds its empty value.
struct Operation {
  static constexpr std::int32_t empty_integer = 999999;
  static constexpr float empty_real = 999999.0f;
  static constexpr std::size_t keyword_width = 8;
  static constexpr std::size_t identifier_width = 16;
  static constexpr std::size_t text_width = 40;

  std::string keyword = std::string(keyword_width, ' ');
  std::string identifier = std::string(identifier_width, ' ');
  std::array<std::int32_t, 5> integers{};
  std::array<float, 5> reals{};
  std::array<std::string, 5> texts;

  // The fields the operation gives, bit n for field n: a text operation
  // gives those written on its line, a binary record every field that does
  // not hold the empty value.
  std::uint32_t given = 0;

  Operation() { clear_fields(); }
  // Every field empty: 999999, 999999.0 and 40 "." characters.
  void clear_fields();
  bool was_given(int n) const { return (given >> n & 1u) != 0; }

  // Fields by their number: integer(1..5), real(6..10), text(11..15).
  std::int32_t& integer(int n) { return integers.at(static_cast<std::size_t>(n - 1)); }
  float& real(int n) { return reals.at(static_cast<std::size_t>(n - 6)); }
  std::string& text(int n) { return texts.at(static_cast<std::size_t>(n - 11)); }
  std::int32_t integer(int n) const { return integers.at(static_cast<std::size_t>(n - 1)); }
  float real(int n) const { return reals.at(static_cast<std::size_t>(n - 6)); }
  const std::string& text(int n) const { return texts.at(static_cast<std::size_t>(n - 11)); }

  bool integer_empty(int n) const { return integer(n) == empty_integer; }
  bool real_empty(int n) const { return real(n) == empty_real; }
};

// An element routine, called by the dispatch with the current operation
// after the defaults of its kind are in place.
using ElementRoutine = void (*)(RoutingRun&, Operation&);

// ops_read is declared in routing_run.h. It keeps the fields of the operation
// before the current one in run.previous_operation (after that operation's
// defaults), which text operations may refer to (I1..I5, R1..R5, C1..C5).

// Upper-cases the current operation's keyword, puts the defaults of its kind
// into its empty fields and calls its routine. An unknown keyword is fatal:
// "  MOT CLE NON RECONNU:  " and the keyword, as is an identifier holding a
// NUL byte. An operation has the shape of its kind: every register and flag
// its routine cannot do without is given; otherwise the run stops naming the
// file, the line and the text. A data check (MODE 0) refuses the same, and
// the same order of the registers, and lists the operations as read, with
// the defaults of their kind.
void elem_dispatch(RoutingRun& run);

} // namespace ombreval::routing
