#pragma once
// Byte encodings of the text files the system reads and writes, without Qt.
// Files from outside (imports, curve files, settings) are decoded as UTF-8 when their bytes are
// valid UTF-8 and as Windows-1252 otherwise; the system writes Windows-1252, one byte per
// character, so fixed columns stay aligned. Inside, texts are UTF-8 std::strings.

#include <string>
#include <string_view>

namespace ombreval::platform {

enum class TextEncoding { Utf8, Windows1252 };

// The three bytes an editor may put before a UTF-8 text ("UTF-8 with BOM"): no text of the file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsValidUtf8(std::string_view bytes);
// The encoding a reader takes for these bytes.
TextEncoding DetectEncoding(std::string_view bytes);

std::string Windows1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252 become the replacement byte.
std::string Utf8ToWindows1252(std::string_view utf8, char replacement = '?');

// Bytes from outside as UTF-8 (a leading UTF-8 byte-order mark is dropped, also before bytes
// that are Windows-1252).
std::string DecodeExternalText(std::string_view bytes);
std::string Encode(std::string_view utf8, TextEncoding encoding);
std::string Decode(std::string_view bytes, TextEncoding encoding);

// Case folding for comparisons "without regard to case": ASCII and the letters of Windows-1252
// (accented Latin letters, Œ, Š, Ž, Ÿ) fold to lower case; other characters stay as they are.
std::string FoldCase(std::string_view utf8);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Blanks and tabs removed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace ombreval::platform
