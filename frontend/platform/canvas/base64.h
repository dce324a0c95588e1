// Base64 (standard alphabet, "=" padding) for the pictures embedded in the drawing file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::canvas {

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
// Refuses (nullopt) any character outside the alphabet, white space included, a length that is
// not a multiple of 4, misplaced padding and non-zero bits left over by the padding.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace ombreval::canvas
