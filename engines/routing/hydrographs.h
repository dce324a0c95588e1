#pragma once
// Hydrographs inside the routing engine: every one is a series of NPT
// discharges (m3/s) on the run's time grid.
//
// - The registers pass hydrographs from one operation to the next: an
//   operation reads its inflow from a numbered register and writes its outflow
//   to another. Register 0 reads as zeros and swallows what is written to it
//   (the water leaves the network); any other number is a store of its own.
// - The hydrograph library holds the input hydrographs of the scenario, read
//   once by `shydr` from the files listed under FHYDROL, resampled on the time
//   grid, and found again by name by the input operation (`hyd_get`).
// - The hydrograph text record family, in which hydrographs are read (".hys",
//   ".app") and written (".deb", ".ext"): a name record holding the name
//   between apostrophes, then value records of 10-column reals.
//
// Both stores live in memory: a register is created when first written, so
// register numbers may be any integers without a large allocation.

#include <cstdint>
#include <optional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ombreval::routing {

class RoutingRun;

// The numbered registers of one run.
class RegisterStore {
public:
  // q(1..n) from register r: zeros for 0, for a register never written and for
  // a negative number (operations always write a register before reading it).
  void get(std::span<float> q, std::int64_t r) const;
  // Stores q(1..n) in register |r| with its base discharge; register 0 keeps
  // nothing.
  void put(std::span<const float> q, std::int64_t r, float base = 0.0f);
  // The base discharge (m3/s) of the hydrograph register r holds: the base
  // flow of the hydrological files it came from, carried by the operations
  // (0 for register 0 and for a register never written).
  float base(std::int64_t r) const;

private:
  std::unordered_map<std::int64_t, std::vector<float>> registers_;
  std::unordered_map<std::int64_t, float> bases_;
};

// Where an input hydrograph was read: its file and its name line (number
// from 1 and text), for a message.
struct HydrographOrigin {
  std::string file;
  long line = 0;
  std::string text;
};

// The input hydrographs of one run, in the order of reading.
class HydrographLibrary {
public:
  static constexpr std::size_t max_hydrographs = 500;
  static constexpr std::size_t name_width = 16;

  std::size_t size() const { return names_.size(); }
  // `name` is upper-cased and padded to 16 characters; `base` is the base
  // discharge its file gives (m3/s), already added to the values.
  void add(std::string_view name, std::vector<float> values, float base = 0.0f,
           HydrographOrigin origin = {});
  // Position (from 1) of the first hydrograph whose 16-character name equals
  // `name` character for character; 0 when there is none.
  std::size_t find(std::string_view name) const;
  const std::string& name(std::size_t k) const { return names_.at(k - 1); }
  const std::vector<float>& values(std::size_t k) const { return values_.at(k - 1); }
  float base(std::size_t k) const { return bases_.at(k - 1); }
  const HydrographOrigin& origin(std::size_t k) const { return origins_.at(k - 1); }

private:
  std::vector<std::string> names_;
  std::vector<std::vector<float>> values_;
  std::vector<float> bases_;
  std::vector<HydrographOrigin> origins_;
  // Each name to the position of its first hydrograph: every hydrograph
  // read asks whether its name is taken.
  std::unordered_map<std::string, std::size_t> first_;
};

// -- registers ----------------------------------------------------------------
void reg_get(RoutingRun& run, std::span<float> q, std::int64_t r);
// The base discharge goes with the hydrograph: by default its first value,
// which it is in a run that starts from rest; an operation that knows the
// base flow (an input, a confluence, an element passing it on) gives it.
void reg_put(RoutingRun& run, std::span<const float> q, std::int64_t r);
void reg_put(RoutingRun& run, std::span<const float> q, std::int64_t r, float base);
float reg_base(const RoutingRun& run, std::int64_t r);
// Reads a register without taking its water on (a save that does not
// deliver it): the hydrograph stays for the operation that routes it.
// Both readers stop the run when the register was never written.
void reg_peek(RoutingRun& run, std::span<float> q, std::int64_t r);
// The flow an input adds to when its operation leaves its inflow register
// to the default: a register not yet written reads as zeros (the input
// starts the flow; by default every input reads and writes register 1). An
// input that names its inflow register reads it with reg_get.
void reg_get_flow_start(RoutingRun& run, std::span<float> q, std::int64_t r);
// A data check (MODE 0) routes no hydrograph, and refuses what the computation
// would: the registers an operation reads (`consumed`: taking their water on,
// `may_be_unwritten`: as reg_get_flow_start), then those it writes, in that
// order, checked as the readers and reg_put check them.
void reg_order(RoutingRun& run, std::initializer_list<std::int64_t> read,
               std::initializer_list<std::int64_t> written, bool consumed = true,
               bool may_be_unwritten = false);

// -- library ------------------------------------------------------------------
// shydr is declared in routing_run.h: it runs once, before the operations.
//
// The library hydrograph called `name` into q (NPT values). The name is
// upper-cased in place (16 characters). Not found: fatal, with
// " ERREUR:IL N EXISTE PAS,DANS LES FICHIERS EXTERNES ,D IDENTIFICATEUR NOMME: ".
// Returns the hydrograph's base discharge, as its file gives it (m3/s).
float hyd_get(RoutingRun& run, std::string& name, std::span<float> q);
// Position of `name` (16 characters, compared as given) in the library; not
// found: the same fatal error as hyd_get.
std::size_t hyd_lookup(RoutingRun& run, std::string_view name);

// A hydrograph of the run's NPT points, all 0: an operation's outflow before it is worked out.
std::vector<float> hydrograph(const RoutingRun& run);

// -- hydrograph text record family --------------------------------------------
// A record holding an apostrophe is a name record; the name is the text
// between the first apostrophe and the next one (to the end of the record when
// there is no second one), cut to 16 characters and padded with blanks.
std::optional<std::string> hydrograph_name_record(std::string_view record);

struct HydrographPoint {
  float time = 0.0f;       // minutes
  float discharge = 0.0f;  // m3/s
  float base = 0.0f;       // m3/s, taken from a hydrograph's first value record only
};
// A value record: three 10-column reals (a field without a decimal point is a
// whole number, an empty field 0). No value when a field is not a number.
std::optional<HydrographPoint> hydrograph_value_record(std::string_view record);

// Writers of the saved-hydrograph files: the name between apostrophes as
// given, then time and discharge in two 10-column fields with 3 decimals.
std::string hydrograph_name_line(std::string_view name);
std::string hydrograph_value_line(float time, float discharge);

} // namespace ombreval::routing
