#pragma once
// Element data of the routing engine: where a collector, channel, diversion
// or basin operation finds its dimensions, levels and laws.
//
// Two sources, chosen in the command file:
// - FDAT, one text file in sections per element kind: a header "*" + kind
//   keyword in columns 2 to 17, then per element its identifier record
//   (columns 1 to 16) followed by its data records. `dat_lookup` leaves the
//   file just after the identifier record; the caller reads the data records
//   from `run.dat_unit`.
// - FDAT_BIN, three files: the element index ".li1" (free format: N, then N
//   entries), the element data ".li2" (812-byte records, record i for the
//   element of index i) and the section curves ".sc1". `li1_lookup` gives the
//   index, `li2_read` the element's record.
//
// The restart file and the saved-state file "<identifier>.ini" share the
// frame of ".li2": record i belongs to the element of index i.

#include "element_list.h"
#include "engine_files.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ombreval::routing {

class RoutingRun;

// Module types of the engines, as ".li1" numbers them.
enum class ModuleType : int {
  bv = 1, quav = 2, hybv = 3, hy = 4, cac = 5, caf = 6, cao = 7, dq = 8, dh = 9,
  rs = 10, rsp = 11, trac = 12, trns = 13, clav = 14,
};

constexpr std::size_t element_record_size = 812;  // 203 values of 4 bytes
constexpr int max_elements = 2000;

// One entry of ".li1", as both engines read it; its name padded to 16
// characters and in upper case. The references are the indices of linked
// elements: the first for the downstream branch of a diversion, reference
// b + 1 for its diverted branch b.
using ElementEntry = engines::ElementListEntry;

// The element index of one run, entries 1 to N.
class ElementIndex {
public:
  std::size_t size() const { return entries_.size(); }
  const ElementEntry& entry(int index) const { return entries_.at(static_cast<std::size_t>(index - 1)); }
  std::span<const ElementEntry> entries() const { return entries_; }
  // Index of the first entry of this kind and identifier (16 characters,
  // compared as given); 0 when there is none.
  int find(int kind, std::string_view identifier) const;
  void assign(std::vector<ElementEntry> entries);

private:
  std::vector<ElementEntry> entries_;
  // Kind and identifier to the first index that holds them.
  std::unordered_map<std::string, int> first_;
};

// Where each candidate identifier record of the text element data begins,
// gathered in one pass over the file: per section header (the 16 columns
// after "*"), the first 16 columns of every record of the section, upper
// case, to the offset of the first record that holds them.
class DatIndex {
public:
  // An identifier record: the offset of its first byte; and that of the next
  // record of the section whose first 16 columns read alike (upper case) when
  // both are names, not values (0: none; the section's header is before it).
  // Their lines and texts are read again for the refusal of such a pair.
  struct Entry {
    std::uint64_t start = 0;
    std::uint64_t second = 0;
  };

  bool built() const { return built_; }
  void build(engines::TextReader& dat);
  // The identifier record in a section of this header.
  const Entry* find(std::string_view header, std::string_view identifier) const;

private:
  bool built_ = false;
  std::unordered_map<std::string, std::unordered_map<std::string, Entry>> sections_;
};

// Positions the FDAT file just after the identifier record of the element in
// a section of its kind `keyword`. The identifier is upper-cased in place (16
// characters). Not found: fatal, on the message log and the console.
void dat_lookup(RoutingRun& run, std::string_view keyword,
                std::string& identifier);
// After an element's block of text data has been read whole (or a section's
// lines): the next line that is not blank must not be a line of data. One
// would be a record of the block written twice or one too many, which has
// moved the records after it on; it is refused naming the file, the line and
// the element `name`. The file is left anywhere: each lookup seeks anew.
void dat_block_end(RoutingRun& run, engines::TextReader& dat, std::string_view name);
// The same after a section of the text element data that the collector
// `name` names by `identifier` (its characters up to an apostrophe).
void section_block_end(RoutingRun& run, engines::TextReader& dat, std::string_view name,
                       std::string_view identifier);

// li1_index_load is declared in routing_run.h: the index is read once, before
// the operations run. An index outside 1..2000, indices that are not exactly
// 1 to N, a missing or unreadable entry: fatal.

// The index of the element of this kind and identifier (as given, padded to
// 16). Not found: fatal, " identificateur  <id> non trouve dans fichier LI1".
int li1_lookup(RoutingRun& run, ModuleType kind, std::string_view identifier);

// Record `index` of ".li2" into `record` (812 bytes). A record that the file
// does not hold: fatal.
void li2_read(RoutingRun& run, int index, engines::BinaryRecord& record);
// What the states the run saves are marked with, and what those it restarts
// from are compared with: its scenario and its element index, once loaded.
void state_marks(RoutingRun& run);
// The element's record of the restart file; a record past the end: fatal.
void restart_read(RoutingRun& run, int index, engines::BinaryRecord& record);
// The element's record of the saved state "<identifier>.ini".
void state_write(RoutingRun& run, int index, const engines::BinaryRecord& record);

} // namespace ombreval::routing
