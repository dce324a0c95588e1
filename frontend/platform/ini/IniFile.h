#pragma once
// Our settings-file reader and writer with the profile-string behaviour the front end relies on:
// the first matching section and key win, sections and keys compare without regard to case,
// values are trimmed, a write creates the file, the section and the key when missing, and every
// other line of the file keeps its bytes (text, encoding and line ends) as they were.
// Files are decoded as UTF-8 when valid, Windows-1252 otherwise; a leading UTF-8 byte order mark
// is read as absent and kept. Lines we add are written in the file's own encoding (Windows-1252
// for a new or plain-ASCII file) with the file's line end (CR LF for a new file). Saving is atomic: a temporary file in the same folder, then a rename.
// No Qt: texts are UTF-8 std::strings.

#include "platform/ini/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::platform {

class IniFile {
 public:
  // An empty document (a file that does not exist yet).
  IniFile() = default;
  // The document held by these bytes.
  static IniFile FromBytes(std::string_view bytes);
  // The file's document; an empty document when the file does not exist or cannot be read.
  static IniFile Load(const std::string& path);
  // Like Load, but nullopt when the file exists and cannot be read, so that a write never
  // replaces a file it could not read; `error` then receives the system's error number.
  static std::optional<IniFile> LoadForUpdate(const std::string& path, int* error = nullptr);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Writes key=value into the section, creating either when missing. Line breaks inside the
  // value are written as blanks: a value never adds lines to the file.
  void setValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first matching key; true when one was removed.
  bool removeKey(std::string_view section, std::string_view key);

  std::string toBytes() const;
  // Writes the whole file or nothing; false when it could not be written, with the system's
  // error number in `error`.
  bool save(const std::string& path, int* error = nullptr) const;

  TextEncoding encoding() const { return encoding_; }
  // True when a line of the file opens a section.
  bool holdsSection() const;
  // True when the file holds nothing but blanks and empty lines.
  bool blank() const;

 private:
  struct Line {
    std::string bytes;       // the line as stored, without its line end
    std::string terminator;  // "\r\n", "\n" or "" (last line without one)
  };
  struct Found {
    std::size_t sectionLine = 0;
    std::optional<std::size_t> keyLine;
    std::size_t insertAt = 0;  // where a new key of that section goes
  };

  std::string decoded(const Line& line) const;
  std::optional<std::string> sectionName(const Line& line) const;
  std::optional<Found> find(std::string_view section, std::string_view key) const;
  std::string newLineEnd() const;
  std::string encodeNew(std::string_view utf8) const;

  std::vector<Line> lines_;
  std::string byteOrderMark_;  // the file's UTF-8 mark when it had one, kept for the write
  TextEncoding encoding_ = TextEncoding::Windows1252;
  bool hasNonAscii_ = false;
};

// The value of key in section of the settings file at path; nullopt when absent.
std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);
// Writes key=value into the settings file at path; false when the file could not be read or
// written, with the system's error number in `error`.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* error = nullptr);

}  // namespace ombreval::platform
