// The numbering that the engines' input files share: which canvas objects are elements and in
// which order (element index n is line n of ".LI1" and record n of ".LI2"), the node numbers
// (".NOD" and ".LI1"), and the lookups that turn node identifiers and element labels into those
// numbers.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/ElementNames.h"
#include "network/TagText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ombreval::model {

// The kind code of an object and the kinds of the model's elements (network/ElementNames.h).
using network::IsModelElementKind;
using network::KindCodeOf;
// The elements in the canvas's object order: entry n - 1 holds element index n.
std::vector<canvas::Handle> ModelElements(const canvas::Canvas& canvas);

// Fills handles(1..N) with the nodes (`iName` "99") in the order of the tag search and returns N;
// entry 0 holds 0. The current object is kept. A failure is reported under "GetTabNodHdle" and
// gives 0.
int GetTabNodHdle(core::ProgramContext& ctx, canvas::Canvas& canvas, network::HandleArray& handles);
// The same nodes' `Id` tags in ids(1..N); entry 0 is empty. Reported under "GetTabNodId".
int GetTabNodId(core::ProgramContext& ctx, canvas::Canvas& canvas, std::vector<std::string>& ids);
// The first index i of ids(1..) whose entry equals the identifier once both are trimmed and in
// upper case; 0 for a blank identifier or when none matches.
int GetNodNumById(const std::vector<std::string>& ids, std::string_view id);
// The element index of the first element whose `libell` equals the label exactly (case and blanks
// count); 0 for a blank label, a current-object handle below 10, an empty canvas or no match.
// Walks the elements; the given current object is made current again.
std::int32_t GetLinkIndexByLibell(canvas::Canvas& canvas, canvas::Handle current,
                                  std::string_view label);

// The same numbering computed once for a whole generation, so that resolving a reference costs a
// hash lookup instead of a walk of the canvas. Gives the answers of the procedures above.
class ModelNumbering {
 public:
  explicit ModelNumbering(const canvas::Canvas& canvas);

  const std::vector<canvas::Handle>& Elements() const { return elements_; }
  // Node handles in node-number order: entry n - 1 is node n.
  const std::vector<canvas::Handle>& Nodes() const { return nodes_; }
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  // GetNodNumById over the nodes' Ids.
  int NodeNumber(std::string_view id) const;
  // GetLinkIndexByLibell over the elements.
  std::int32_t ElementIndex(std::string_view label) const;

 private:
  std::vector<canvas::Handle> elements_;
  std::vector<canvas::Handle> nodes_;
  std::unordered_map<std::string, int> nodeByKey_;
  std::unordered_map<std::string, std::int32_t> elementByLabel_;
};

}  // namespace ombreval::model
