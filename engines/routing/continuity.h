#pragma once
// The continuity of the volumes of a routing run, reckoned apart from the
// volume totals that the listing and the result tables show.
//
// Those totals close by construction: the volume "stored at the end" is the
// inflow less what left. Here every operation reports what it read from its
// registers, what it wrote, what it lost by overflow and what it still holds
// at the end from its own storage law (a conduit's Muskingum content, a
// basin's level); a hydrograph written to a register and never taken up by
// another operation is what the registers hold at the end. The continuity
// error, inflow - outlets - losses - stored, is then a real check: a scheme
// or a law that creates or loses water shows in it. Volumes are trapezes of
// the whole discharge (base flow included) over the time grid, in double
// precision.

#include <cstdint>
#include <span>
#include <string>
#include <map>
#include <optional>
#include <vector>

namespace ombreval::routing {

class VolumeLedger {
public:
  // The step of the time grid, minutes.
  void set_step(float dt_minutes) { step_seconds_ = 60.0 * static_cast<double>(dt_minutes); }
  // Volume of a hydrograph on the grid, m3.
  double volume(std::span<const float> q) const;

  // The operation that the next reports belong to ("CAC C12"), and where it
  // was read (the file, the line and the text).
  void begin_operation(std::string label, std::string place = {});
  void end_operation();
  const std::string& current_label() const { return current_.label; }

  // A register read by the current operation. `consumed`: the operation
  // takes the water on (every reader but a save that does not deliver).
  // Returns false when the register was never written.
  bool read(std::int64_t reg, std::span<const float> q, bool consumed);
  // A register written by the current operation; register 0 delivers to an
  // outlet.
  void wrote(std::int64_t reg, std::span<const float> q);
  // Water from outside the network (an input hydrograph).
  void brought_in(std::span<const float> q);
  // Delivered at an outlet by the current operation (a save marked so).
  void delivered(double volume);
  // Lost by overflow, m3.
  void lost(double volume);
  // What the current element holds at the end less at the start, m3.
  void stored(double volume);

  struct Totals {
    double inflow = 0.0;
    double outlets = 0.0;
    double losses = 0.0;
    double stored_elements = 0.0;
    double stored_registers = 0.0;
    double error() const { return inflow - outlets - losses - stored_elements - stored_registers; }
    // Error in % of the inflow (0 when nothing came in).
    double error_percent() const { return inflow > 0.0 ? 100.0 * error() / inflow : 0.0; }
  };
  Totals totals() const;

  // Operations whose own balance (read + brought in - written - lost -
  // stored) misses by more than `share` of the run's inflow, with the gap.
  struct Gap {
    std::string label;
    double volume;
  };
  std::vector<Gap> open_balances(double share) const;

  // Hydrographs written and then neither read, saved nor delivered: the
  // label of the operation that wrote each and where it was read, with its
  // register.
  struct Unused {
    std::string label;
    std::int64_t reg;
    double volume;
    std::string place;
    bool seen = false;  // saved (a copy kept), its water still in the register
  };
  // Those left in their registers at the end.
  std::vector<Unused> unused() const;
  // The one register `reg` holds now, which a write would put out of reach:
  // its water not taken on, though a save may have kept a copy.
  std::optional<Unused> unread(std::int64_t reg) const;

private:
  struct Content {
    double volume = 0.0;
    bool consumed = false;
    bool seen = false;  // read or saved at least once
    std::string writer;
    std::string place;
  };
  struct Balance {
    std::string label;
    std::string place;
    double in = 0.0;
    double out = 0.0;
  };

  double step_seconds_ = 0.0;
  // The last hydrograph measured and its volume: what an operation takes
  // from a register is most often what the one before it wrote there.
  mutable std::vector<float> last_q_;
  mutable double last_volume_ = 0.0;
  mutable double last_step_ = 0.0;
  std::map<std::int64_t, Content> registers_;
  std::vector<Balance> balances_;
  Balance current_;
  bool open_ = false;
  Totals totals_;
};

} // namespace ombreval::routing
