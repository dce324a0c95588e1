// The counts stored in tags that drive a loop over an object's numbered tags: the points of a
// table (`NbPt`, the geometric overflow's `NbPtAv` .. `NbPtDc`), the lines of a rain-gauge event
// or a hyetograph (`NbPt`), the collectors of a reach (`NbColl`), the rows and columns of a saved
// grid (`iRow`, `iCol`). A hand-edited or damaged network may hold any text there: a count is
// taken only when it is a whole number from 0 to the limit of its table and to the items the
// object holds (a point is its pair of tags X<i> and Y<i>, a line its `Pt<i>`, a collector its
// `IdColl<i>`; the object's tags bound the counts of other objects), so that no window nor
// writer loops on more than the object holds. Every reader of such a count goes through here.
#pragma once

#include "canvas/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::network {

// The largest count the windows let the tag of an object of the kind hold (100 points of an
// injection, 10 of a basin's or an overflow's table); 0 when they set none: the tags the object
// holds bound it then.
std::int32_t CountTagLimit(int kind, std::string_view key);

struct CountTag {
  std::int32_t count = 0;  // the count to loop on; 0 when refused
  std::int32_t limit = 0;  // the largest count that can serve for this object
  bool refused = false;    // the text is no whole number from 0 to the limit
  std::string text;        // the tag's text, trimmed
  std::string item;        // "point", "ligne", "collecteur" when the items held are the limit

  // "<key> = <text> hors limites (0 à <limit>)", or, when the items the object holds bound the
  // count, "<key> = <text> hors limites (l'objet tient <limit> points)": the bound as the user
  // sees it in the element's table, not as a number of tags.
  std::string Fault(std::string_view key) const;
};

// The count the object's tag holds: an empty or missing tag is 0; any other text must be a whole
// number from 0 to `limit` (none when 0) and to the items the object holds (its tags for a count
// of no table of its kind).
CountTag ReadCountTag(const canvas::CanvasObject& object, std::string_view key, std::int32_t limit);
// The same with the limit of the object's kind (its `iName`).
CountTag ReadCountTag(const canvas::CanvasObject& object, std::string_view key);

// The items the object holds from the first on: how many items 1, 2, ... follow each other among
// its tags, item i being the tag `<first>i` and, when `second` is not empty, `<second>i` too (a
// point's X<i> and Y<i>).
std::int32_t HeldItems(const canvas::CanvasObject& object, std::string_view first,
                       std::string_view second = {});
// The rows a window shows of a table: the count when it serves (ReadCountTag, without the
// window's limit, which the window applies with its own box), else the items the object holds
// (HeldItems), so that the table's saving keeps them.
std::int32_t ShownCount(const canvas::CanvasObject& object, std::string_view key, std::string_view stem);

// The rows and columns of a grid saved on an object (`iRow`, `iCol`, its cells `L<r>C<c>`): each a
// count as above, and both together no more cells than the object's tags. `fault` names what
// cannot serve ("iRow = .. hors limites (0 à ..)"), empty when both serve; rows and columns are
// then 0.
struct GridCount {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::string fault;
};
GridCount ReadGridCount(const canvas::CanvasObject& object);

// The head of the box that names counts that cannot serve (UTF-8), at the opening of a network
// and when a window would loop on one.
inline constexpr char kCountFaultHead[] =
    "Le nombre de points, de lignes ou de collecteurs d'objets enregistrés dans le réseau ne peut "
    "servir :";

// One line per count of the drawing that cannot serve, in object order: "Id = <Id>, " followed
// by CountTag::Fault; for a saved grid, its rows and columns together must not exceed its tags.
std::vector<std::string> CountTagFaults(const canvas::Canvas& canvas);

}  // namespace ombreval::network
