/*
 * Keeps a volume ledger for a routing run: each operation opened by begin_operation gathers the
 * volumes it reads, brings in, writes, delivers, loses and stores, and end_operation files its
 * balance. Written registers keep their volume and writer until taken on; those never consumed
 * count as stored at the end. totals, open_balances, unused and unread then report the run's
 * continuity.
 */
#include "continuity.h"

#include "zero_stretches.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace ombreval::routing {

// Trapeze rule on the grid: both ends count half and the interior points whole. For q = {2, 4, 6}
// at 60 s, the ends give 4 and the middle adds 4, so 8 × 60 = 480 m3.
double VolumeLedger::volume(std::span<const float> q) const {
  if (q.empty()) return 0.0;
  // The same hydrograph again: the volume already found (the sum over every
  // point in order is the dear part).
  if (last_step_ == step_seconds_ && last_q_.size() == q.size() &&
      std::memcmp(last_q_.data(), q.data(), q.size() * sizeof(float)) == 0)
    return last_volume_;
  // A single point counts as both ends, so its volume is step × q.
  double sum = 0.5 * (static_cast<double>(q.front()) + static_cast<double>(q.back()));
  if (q.size() > 2) sum = add_in_order(sum, q.subspan(1, q.size() - 2));
  last_q_.assign(q.begin(), q.end());
  last_step_ = step_seconds_;
  last_volume_ = step_seconds_ * sum;
  return last_volume_;
}

void VolumeLedger::begin_operation(std::string label, std::string place) {
  // Closes any operation still open, so its balance is filed before the new one starts.
  end_operation();
  current_ = Balance{std::move(label), std::move(place), 0.0, 0.0};
  open_ = true;
}

void VolumeLedger::end_operation() {
  if (!open_) return;
  balances_.push_back(current_);
  open_ = false;
}

bool VolumeLedger::read(std::int64_t reg, std::span<const float> q, bool consumed) {
  // Nothing is recorded for these registers, neither as seen nor as water taken on.
  if (reg <= 0) return true;  // register 0 reads zeros; a negative one as well
  const auto it = registers_.find(reg);
  if (it == registers_.end()) return false;
  it->second.seen = true;
  // Taken on twice, the same water goes on twice: the outlets then show it.
  if (consumed) {
    it->second.consumed = true;
    current_.in += volume(q);
  }
  return true;
}

void VolumeLedger::wrote(std::int64_t reg, std::span<const float> q) {
  const double v = volume(q);
  current_.out += v;
  // A negative register stands for the same register as its absolute value.
  if (reg < 0) reg = -reg;
  if (reg == 0) {
    totals_.outlets += v;
    return;
  }
  // A rewrite replaces the old content and clears its flags, so unconsumed water left there drops
  // out of stored_registers. unread lets the caller report it first.
  registers_[reg] = Content{v, false, false, current_.label, current_.place};
}

void VolumeLedger::brought_in(std::span<const float> q) {
  const double v = volume(q);
  totals_.inflow += v;
  current_.in += v;
}

void VolumeLedger::delivered(double v) {
  totals_.outlets += v;
  current_.out += v;
}

void VolumeLedger::lost(double v) {
  totals_.losses += v;
  current_.out += v;
}

void VolumeLedger::stored(double v) {
  totals_.stored_elements += v;
  current_.out += v;
}

VolumeLedger::Totals VolumeLedger::totals() const {
  Totals t = totals_;
  for (const auto& [reg, c] : registers_)
    if (!c.consumed) t.stored_registers += c.volume;
  return t;
}

std::vector<VolumeLedger::Gap> VolumeLedger::open_balances(double share) const {
  std::vector<Gap> gaps;
  // The limit scales with the run's inflow, so with no inflow any nonzero gap is reported.
  const double limit = share * std::fabs(totals_.inflow);
  auto check = [&](const Balance& b) {
    const double gap = b.in - b.out;
    if (std::fabs(gap) > limit) gaps.push_back({b.label, gap});
  };
  for (const auto& b : balances_) check(b);
  // The operation still open is checked as it stands, without being ended.
  if (open_) check(current_);
  return gaps;
}

std::vector<VolumeLedger::Unused> VolumeLedger::unused() const {
  std::vector<Unused> list;
  for (const auto& [reg, c] : registers_)
    if (!c.seen) list.push_back({c.writer, reg, c.volume, c.place});
  return list;
}

std::optional<VolumeLedger::Unused> VolumeLedger::unread(std::int64_t reg) const {
  if (reg < 0) reg = -reg;
  const auto it = registers_.find(reg);
  if (reg == 0 || it == registers_.end() || it->second.consumed) return std::nullopt;
  const Content& c = it->second;
  return Unused{c.writer, reg, c.volume, c.place, c.seen};
}

} // namespace ombreval::routing
