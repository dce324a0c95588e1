/*
 * Holds the tags a new element starts with for each element kind, keyed by its X_ name, and where
 * each tag's value comes from. A value can be a fixed text, an Id numbered after a prefix, the
 * placed point or its real coordinates, a link's nodes and length, a circle's centre and radius,
 * or a reach's number. DefaultTagSets hands out the whole list, and FindDefaultTagSet looks a kind
 * up by its key. The tables are constexpr and only read.
 */
#include "network/DefaultTags.h"

// Default tags of each kind. Numbers written as numbers ("1", "0.005") and texts that readers
// take the leading number of ("0.60", "1. CR constant ...") are both stored as the text shown.

namespace ombreval::network {
namespace {

using enum TagSource;

// Here sNodAm starts as an empty text, while the variant below takes it from kNodeUnderPoint.
constexpr DefaultTag kBvTags[] = {
    {"Id", kId, "Bv_"},
    {"libell", kIdLabel},
    {"iName", kText, "1"},
    {"iGroup", kText, "1"},
    {"sNodAm", kText, ""},
    {"Xlog", kPointX},
    {"Ylog", kPointY},
    {"Xus", kPointRealX},
    {"Yus", kPointRealY},
    {"S", kText, "5"},
    {"L", kText, "50"},
    {"m", kText, "0.005"},
    {"ci", kText, "0.60"},
    {"Fpluie", kText, "1. CR constant (Coeff. de Ruissellement)"},
    {"Fpluie1", kText, "0.50"},
    {"Fpluie2", kText, ""},
    {"Fpluie3", kText, ""},
    {"Fruissel", kText, "1. k (Desbordes)"},
    {"K", kText, ""},
};

// This set shares the tags and defaults of the set above and adds Qsec. Its label is a numbered
// text with prefix Bv_, while its Id takes the prefix Bvs_.
constexpr DefaultTag kBvsTags[] = {
    {"Id", kId, "Bvs_"},
    {"libell", kNumberedText, "Bv_"},
    {"iName", kText, "21"},
    {"iGroup", kText, "1"},
    {"sNodAm", kNodeUnderPoint},
    {"Xlog", kPointX},
    {"Ylog", kPointY},
    {"Xus", kPointRealX},
    {"Yus", kPointRealY},
    {"S", kText, "5"},
    {"L", kText, "50"},
    {"m", kText, "0.005"},
    {"ci", kText, "0.60"},
    {"Fpluie", kText, "1. CR constant (Coeff. de Ruissellement)"},
    {"Fpluie1", kText, "0.50"},
    {"Fpluie2", kText, ""},
    {"Fpluie3", kText, ""},
    {"Fruissel", kText, "1. k (Desbordes)"},
    {"K", kText, ""},
    {"Qsec", kText, "0"},
};

// A link kind: sNodAm, sNodAv and L come from kLinkUpstream, kLinkDownstream and kLinkLength, not
// from a point.
constexpr DefaultTag kQuavTags[] = {
    {"Id", kId, "Rou_"},
    {"libell", kIdLabel},
    {"iName", kText, "2"},
    {"iGroup", kText, "2"},
    {"sNodAm", kLinkUpstream},
    {"sNodAv", kLinkDownstream},
    {"S", kText, "1"},
    {"L", kLinkLength},
    {"m", kText, "0.005"},
};

constexpr DefaultTag kHybvTags[] = {
    {"Id", kId, "Hbv_"},
    {"libell", kIdLabel},
    {"iName", kText, "3"},
    {"iGroup", kText, "1"},
    {"sNodAm", kNodeUnderPoint},
    {"Qsec", kText, "0"},
    {"SR", kText, "0"},
};

// Kind 4 has a table of at most 100 points in CountTags, and with NbPt at 0 no loop reaches the
// pairs X1 to Y3.
constexpr DefaultTag kHyTags[] = {
    {"Id", kId, "Hy_"},
    {"libell", kIdLabel},
    {"iName", kText, "4"},
    {"iGroup", kText, "1"},
    {"sNodAm", kNodeUnderPoint},
    {"Qsec", kText, "0"},
    {"SR", kText, "0"},
    {"NbPt", kText, "0"},
    {"X1", kText, "0"},
    {"Y1", kText, "0"},
    {"X2", kText, "0"},
    {"Y2", kText, "0"},
    {"X3", kText, "0"},
    {"Y3", kText, "0"},
};

constexpr DefaultTag kCacTags[] = {
    {"Id", kId, "Cac_"},
    {"libell", kIdLabel},
    {"iName", kText, "5"},
    {"iGroup", kText, "2"},
    {"sNodAm", kLinkUpstream},
    {"sNodAv", kLinkDownstream},
    {"iBief", kText, "0"},
    {"ZRam", kText, "0"},
    {"ZRav", kText, "0"},
    {"Dn", kText, "1"},
    {"L", kLinkLength},
    {"K", kText, "60"},
    {"HD", kText, "0"},
    {"SR", kText, "0"},
};

// Differs from kind 5 by IdSect, an empty text, where kind 5 holds Dn.
constexpr DefaultTag kCafTags[] = {
    {"Id", kId, "Caf_"},
    {"libell", kIdLabel},
    {"iName", kText, "6"},
    {"iGroup", kText, "2"},
    {"sNodAm", kLinkUpstream},
    {"sNodAv", kLinkDownstream},
    {"iBief", kText, "0"},
    {"ZRam", kText, "0"},
    {"ZRav", kText, "0"},
    {"IdSect", kText, ""},
    {"L", kLinkLength},
    {"K", kText, "60"},
    {"HD", kText, "0"},
    {"SR", kText, "0"},
};

// Kmin, Largeur and Kmaj take the place of the single K of kinds 5 and 6.
constexpr DefaultTag kCaoTags[] = {
    {"Id", kId, "Cao_"},
    {"libell", kIdLabel},
    {"iName", kText, "7"},
    {"iGroup", kText, "2"},
    {"sNodAm", kLinkUpstream},
    {"sNodAv", kLinkDownstream},
    {"iBief", kText, "0"},
    {"ZRam", kText, "0"},
    {"ZRav", kText, "0"},
    {"IdSect", kText, ""},
    {"L", kLinkLength},
    {"Kmin", kText, "50"},
    {"Largeur", kText, "100"},
    {"Kmaj", kText, "30"},
};

// Kind 8 has a 10-point table in CountTags. Its first row carries X, Y, Z and T, while HeldItems
// counts a point by its X and Y alone.
constexpr DefaultTag kDqqTags[] = {
    {"Id", kId, "Dqq_"},
    {"libell", kIdLabel},
    {"iName", kText, "8"},
    {"iGroup", kText, "3"},
    {"sNodAm", kNodeUnderPoint},
    {"IdAval", kText, ""},
    {"NbDer", kText, "0"},
    {"IdDer_a", kText, ""},
    {"IdDer_b", kText, ""},
    {"IdDer_c", kText, ""},
    {"NbPt", kText, "0"},
    {"X1", kText, "0"},
    {"Y1", kText, "0"},
    {"Z1", kText, "0"},
    {"T1", kText, "0"},
};

// Kind 9 keeps four laws, each with its own count (NbPtAv, NbPtDa, NbPtDb, NbPtDc), bound to 10
// points in CountTags, and its own first pair of tags.
constexpr DefaultTag kDqzTags[] = {
    {"Id", kId, "Dqz_"},
    {"libell", kIdLabel},
    {"iName", kText, "9"},
    {"iGroup", kText, "3"},
    {"sNodAm", kNodeUnderPoint},
    {"IdAval", kText, ""},
    {"NbDer", kText, "0"},
    {"IdDer_a", kText, ""},
    {"IdDer_b", kText, ""},
    {"IdDer_c", kText, ""},
    {"TypeAval", kText, "3"},
    {"TypeDer_a", kText, "3"},
    {"TypeDer_b", kText, "3"},
    {"TypeDer_c", kText, "3"},
    {"NbPtAv", kText, "0"},
    {"NbPtDa", kText, "0"},
    {"NbPtDb", kText, "0"},
    {"NbPtDc", kText, "0"},
    {"Xav1", kText, "0"},
    {"Yav1", kText, "0"},
    {"Xda1", kText, "0"},
    {"Yda1", kText, "0"},
    {"Xdb1", kText, "0"},
    {"Ydb1", kText, "0"},
    {"Xdc1", kText, "0"},
    {"Ydc1", kText, "0"},
};

// Only points 1 and 10 are listed. HeldItems stops at the first gap, so this object holds 1 point,
// and a NbPt above 1 is refused until points 2 to 9 exist.
constexpr DefaultTag kRsTags[] = {
    {"Id", kId, "Rs_"},
    {"libell", kIdLabel},
    {"iName", kText, "10"},
    {"iGroup", kText, "3"},
    {"sNodAm", kNodeUnderPoint},
    {"IdAval", kText, ""},
    {"IdSurv", kText, ""},
    {"Qf", kText, "0"},
    {"Z0", kText, "0"},
    {"NbPt", kText, "0"},
    {"X1", kText, "0"},
    {"Y1", kText, "0"},
    {"X10", kText, "0"},
    {"Y10", kText, "0"},
};

constexpr DefaultTag kRspTags[] = {
    {"Id", kId, "Rsp_"},
    {"libell", kIdLabel},
    {"iName", kText, "11"},
    {"iGroup", kText, "3"},
    {"sNodAm", kNodeUnderPoint},
    {"IdAval", kText, ""},
    {"IdSurv", kText, ""},
    {"Z0", kText, "0"},
    {"NbPt", kText, "0"},
    {"X1", kText, "0"},
    {"Y1", kText, "0"},
    {"Z1", kText, "0"},
    {"T1", kText, "0"},
    {"X10", kText, "0"},
    {"Y10", kText, "0"},
    {"Z10", kText, "0"},
    {"T10", kText, "0"},
};

// A point element with no sNodAm: only its name tags, its position and its real coordinates are
// set.
constexpr DefaultTag kPluTags[] = {
    {"Id", kId, "Plu_"},
    {"libell", kIdLabel},
    {"iGroup", kText, "1"},
    {"iName", kText, "12"},
    {"Xlog", kPointX},
    {"Ylog", kPointY},
    {"Xus", kPointRealX},
    {"Yus", kPointRealY},
};

constexpr DefaultTag kTrTags[] = {
    {"Id", kId, "Tr_"},
    {"libell", kIdLabel},
    {"iName", kText, "13"},
    {"iGroup", kText, "2"},
    {"sNodAm", kLinkUpstream},
    {"sNodAv", kLinkDownstream},
};

constexpr DefaultTag kClavTags[] = {
    {"Id", kId, "Cla_"},
    {"libell", kIdLabel},
    {"iName", kText, "14"},
    {"iGroup", kText, "1"},
    {"sNodAm", kNodeUnderPoint},
    {"Export", kText, "0"},
};

// Same tags and defaults as kind 14, with prefix Mrk_ and iName 16.
constexpr DefaultTag kMarkTags[] = {
    {"Id", kId, "Mrk_"},
    {"libell", kIdLabel},
    {"iName", kText, "16"},
    {"iGroup", kText, "1"},
    {"sNodAm", kNodeUnderPoint},
    {"Export", kText, "0"},
};

// Nodes take 99 for both iName and iGroup and store both the drawing and the real position.
constexpr DefaultTag kNodTags[] = {
    {"Id", kId, "Nod_"},
    {"libell", kIdLabel},
    {"iName", kText, "99"},
    {"iGroup", kText, "99"},
    {"Xlog", kPointX},
    {"Ylog", kPointY},
    {"Xus", kPointRealX},
    {"Yus", kPointRealY},
};

// iName 15 is the visible calibration symbol that GetPtsCalageSymbols reads: its real position
// goes into Xcal and Ycal instead of Xus and Yus, which are the tags the calibration readers take.
constexpr DefaultTag kCalageTags[] = {
    {"Id", kId, "Pt_"},
    {"libell", kIdLabel},
    {"iName", kText, "15"},
    {"Xlog", kPointX},
    {"Ylog", kPointY},
    {"Xcal", kPointRealX},
    {"Ycal", kPointRealY},
};

// The Id is the fixed text Rayon rather than a numbered one, so every element of this kind starts
// with the same Id.
constexpr DefaultTag kRayonTags[] = {
    {"Id", kText, "Rayon"},
    {"iName", kText, "17"},
    {"Xlog", kCircleCentreX},
    {"Ylog", kCircleCentreY},
    {"Xus", kCircleRealX},
    {"Yus", kCircleRealY},
    {"Rayon", kCircleRadius},
};

// A reach (iName 100) starts without NbColl, and a missing count reads as 0 in CountTags, so no
// collector is looped on.
constexpr DefaultTag kBiefTags[] = {
    {"Id", kReachNumber},
    {"iName", kText, "100"},
    {"libell", kReachLabel},
};

// Each key appears once, so the first match FindDefaultTagSet finds is the only one.
constexpr DefaultTagSet kSets[] = {
    {"X_BV", kBvTags},
    {"X_BVS", kBvsTags},
    {"X_QUAV", kQuavTags},
    {"X_HYBV", kHybvTags},
    {"X_HY", kHyTags},
    {"X_CAC", kCacTags},
    {"X_CAF", kCafTags},
    {"X_CAO", kCaoTags},
    {"X_DQQ", kDqqTags},
    {"X_DQZ", kDqzTags},
    {"X_RS", kRsTags},
    {"X_RSP", kRspTags},
    {"X_PLU", kPluTags},
    {"X_TR", kTrTags},
    {"X_CLAV", kClavTags},
    {"X_MARK", kMarkTags},
    {"X_NOD", kNodTags},
    {"X_CALAGE", kCalageTags},
    {"X_RAYON", kRayonTags},
    {"X_BIEF", kBiefTags},
};

}  // namespace

std::span<const DefaultTagSet> DefaultTagSets() { return kSets; }

// A linear scan with an exact, case-sensitive comparison of the key, giving nullptr when no set
// matches.
const DefaultTagSet* FindDefaultTagSet(std::string_view kindKey) {
  for (const DefaultTagSet& set : kSets) {
    if (set.kindKey == kindKey) return &set;
  }
  return nullptr;
}

}  // namespace ombreval::network
