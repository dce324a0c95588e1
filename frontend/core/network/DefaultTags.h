// The default tag set of every kind that the element factory creates: the keys in the order in
// which they are written (the tag order of the new object) and where each value comes from.
#pragma once

#include <span>
#include <string_view>

namespace ombreval::network {

enum class TagSource {
  kText,             // the text of the row, as it is ("" writes the tag with the empty text)
  kId,               // the row's text (the kind's Id prefix) followed by the drawn number n
  kIdLabel,          // the Id just written
  kNumberedText,     // the row's text followed by n (a simple nodal catchment's label "Bv_"n)
  kPointX,           // creation point: the mouse's drawing X (MouseLogX)
  kPointY,           // creation point: the mouse's drawing Y (MouseLogY)
  kPointRealX,       // the creation point's real X through the calibration (metres)
  kPointRealY,       // the creation point's real Y
  kNodeUnderPoint,   // Id of the node hit by the last mouse-down, empty when none
  kLinkUpstream,     // Id of the object at end 0 of the new link
  kLinkDownstream,   // Id of the object at end 1
  kLinkLength,       // real distance between the link's end objects (metres)
  kCircleCentreX,    // design-storm circle: drawing centre of its rectangle
  kCircleCentreY,
  kCircleRealX,      // its real centre
  kCircleRealY,
  kCircleRadius,     // the real distance from its centre to a corner of its rectangle (metres)
  kReachNumber,      // the number chosen for a new reach (NewReachNumber)
  kReachLabel,       // "Bief" followed by that number
};

struct DefaultTag {
  std::string_view key;
  TagSource source;
  std::string_view text = {};
};

struct DefaultTagSet {
  std::string_view kindKey;
  std::span<const DefaultTag> tags;
};

// Every kind key the factory knows, with its tags in writing order.
std::span<const DefaultTagSet> DefaultTagSets();
// The tag set of a kind key; nullptr for a key outside the table.
const DefaultTagSet* FindDefaultTagSet(std::string_view kindKey);

}  // namespace ombreval::network
