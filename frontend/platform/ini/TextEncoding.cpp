/*
 * Converts between the two byte encodings a text file may use and the UTF-8 kept in memory, and
 * compares texts without regard to case. IsValidUtf8 is the strict test that decides the reading:
 * bytes it accepts stay as they are, and any other text is widened byte by byte by
 * Windows1252ToUtf8. Windows1252ToUtf8 and its reverse, Utf8ToWindows1252, share the kHigh table.
 * AppendUtf8 and NextCodePoint write and read one code point; NextCodePoint is lenient, so
 * conversion and folding never fail on bad input.
 */
#include "platform/ini/TextEncoding.h"

#include <array>
#include <cstdint>

namespace ombreval::platform {
namespace {

// Code points of the Windows-1252 bytes 0x80 to 0x9F; 0 for the five undefined bytes, which
// decode to the C1 control of the same number as other decoders do.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The range of cp picks 1 to 4 bytes; e.g. 0xE8 gives 0xC0|(0xE8>>6) = 0xC3, then 0x80|(0xE8&0x3F)
// = 0xA8.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Next code point of valid UTF-8 at i (advances i); U+FFFD on a malformed sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte's high bits give the number of continuation bytes, and its low bits start the
  // code point.
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    // A stray continuation byte or a lead of 0xF8 and above uses up just that byte.
    ++i;
    return 0xFFFD;
  }
  // A sequence cut by the end of the text uses up the rest, so a caller's loop ends.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    // The byte that breaks a sequence is not used up: "\xC3" then "A" gives U+FFFD, then 'A'.
    // Unlike IsValidUtf8, overlong forms and surrogates are decoded, not rejected.
    if ((b & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

char32_t FoldCodePoint(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
  // The Latin-1 capitals 0xC0 to 0xDE lie 0x20 below their lower case, e.g. 0xC8 to 0xE8; 0xD7 is
  // a sign with no pair.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  switch (cp) {
    // These capitals of the 0x80 to 0x9F range have their lower case elsewhere, not 0x20 away.
    case 0x0152:
      return 0x0153;  // Œ
    case 0x0160:
      return 0x0161;  // Š
    case 0x017D:
      return 0x017E;  // Ž
    case 0x0178:
      return 0x00FF;  // Ÿ
    default:
      return cp;
  }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 only
    // values past 0x10FFFF, so they are refused at once.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      cp = b0 & 0x1F;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0F;
      min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      cp = b0 & 0x07;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= n) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum refuses overlong forms: "\xE0\x80\x80" decodes to 0, below 0x800. Empty input
    // counts as valid.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A byte-order mark is not dropped here; its three bytes are valid UTF-8, so the bytes after it
// decide.
TextEncoding DetectEncoding(std::string_view bytes) {
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // The extra eighth is only a size hint for bytes that grow to two or three.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (b < 0xA0) {
      const char32_t cp = kHigh[b - 0x80];
      // A zero entry falls back to the byte itself, the C1 control of that number.
      AppendUtf8(out, cp != 0 ? cp : static_cast<char32_t>(b));
    } else {
      // Bytes 0xA0 to 0xFF are the same code points in both, two UTF-8 bytes each.
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string Utf8ToWindows1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(cp)));
      continue;
    }
    char mapped = replacement;
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
      // The second test maps the five C1 controls that decoding makes back to their bytes, so all
      // 256 bytes round-trip; U+FFFD from malformed input is in no entry and becomes the
      // replacement.
      if (kHigh[k] == cp || (kHigh[k] == 0 && cp == 0x80 + k)) {
        mapped = static_cast<char>(static_cast<unsigned char>(0x80 + k));
        break;
      }
    }
    out.push_back(mapped);
  }
  return out;
}

std::string DecodeExternalText(std::string_view bytes) {
  // The mark is read as absent whatever follows it: an editor may put it before bytes of
  // Windows-1252, which would otherwise begin the first line with "ï»¿".
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  // The whole text is kept or converted, never part of each.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

std::string Encode(std::string_view utf8, TextEncoding encoding) {
  // Encoding as Windows-1252 turns characters outside it into '?'.
  return encoding == TextEncoding::Utf8 ? std::string(utf8) : Utf8ToWindows1252(utf8);
}

std::string Decode(std::string_view bytes, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII is folded in place without decoding.
    if (b < 0x80) {
      out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
      ++i;
      continue;
    }
    AppendUtf8(out, FoldCodePoint(NextCodePoint(utf8, i)));
  }
  return out;
}

// Both sides are folded in full, so each call builds two strings.
bool EqualsNoCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

std::string_view TrimBlanks(std::string_view text) {
  // Only space and tab count; a carriage return at the end stays.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace ombreval::platform
