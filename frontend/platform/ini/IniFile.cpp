/*
 * Keeps a settings file as a list of lines, each with its raw bytes and its own line end, so that
 * toBytes writes back untouched lines byte for byte. Every lookup decodes each line again with the
 * file's detected encoding. find walks the sections and keys with case folded and reports the
 * key's line, or where a new key would go; value, setValue and removeKey all build on it. Added
 * lines are encoded in the file's encoding and take the first line end found in the file. save
 * writes a temporary file in the same folder and renames it over the target.
 */
#include "platform/ini/IniFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

namespace ombreval::platform {
namespace {

bool HasNonAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The whole content of an open file; nullopt on a read error.
std::optional<std::string> ReadAll(std::ifstream& in) {
  std::string bytes;
  char buffer[65536];
  // The last read sets eof and fail after a partial chunk; gcount still appends those bytes. Only
  // bad() counts as a read error.
  while (in) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool IsBlankLine(std::string_view utf8) { return TrimBlanks(utf8).empty(); }

// Hands the system's error number of a failure to the caller who asked for it; a failure that
// left none is an input-output error.
void Tell(int* error, int number) {
  // errno may be left 0 by a stream failure, so that case is reported as EIO.
  if (error != nullptr) *error = number != 0 ? number : EIO;
}

}  // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile file;
  // An editor's byte order mark is no text of the file: it is read as absent, so that the first
  // section is found and the encoding is that of the text after it, and it is written back.
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    file.byteOrderMark_ = kUtf8ByteOrderMark;
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  file.hasNonAscii_ = HasNonAscii(bytes);
  // A plain-ASCII file is written on in Windows-1252, as every file the system writes, unless
  // its mark says UTF-8.
  file.encoding_ = file.hasNonAscii_ || !file.byteOrderMark_.empty() ? DetectEncoding(bytes)
                                                                      : TextEncoding::Windows1252;
  std::size_t start = 0;
  // Lines are split on LF only. A final LF adds no empty line, text after the last LF becomes a
  // line with no terminator, and empty input gives no lines.
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    Line line;
    if (lf == std::string_view::npos) {
      line.bytes = std::string(bytes.substr(start));
      start = bytes.size();
    } else {
      line.bytes = std::string(bytes.substr(start, lf - start));
      line.terminator = "\n";
      start = lf + 1;
    }
    // A CR just before the LF moves into the terminator: "a=1\r\n" becomes the bytes "a=1" and the
    // end "\r\n". A lone CR stays in the bytes.
    if (!line.terminator.empty() && !line.bytes.empty() && line.bytes.back() == '\r') {
      line.bytes.pop_back();
      line.terminator = "\r\n";
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

IniFile IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file reads as empty here; writes go through LoadForUpdate instead, so such a
  // file is never overwritten with an empty document.
  if (!in) return IniFile{};
  const auto bytes = ReadAll(in);
  return bytes ? FromBytes(*bytes) : IniFile{};
}

std::optional<IniFile> IniFile::LoadForUpdate(const std::string& path, int* error) {
  std::error_code ec;
  // A missing file with no error is an empty document, so a write creates it; an error from the
  // existence check itself is reported.
  if (!std::filesystem::exists(path, ec)) {
    if (!ec) return IniFile{};
    Tell(error, ec.value());
    return std::nullopt;
  }
  // errno is cleared first, so that a failure which sets nothing is reported as EIO and not as an
  // earlier, unrelated error.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Tell(error, errno);
    return std::nullopt;
  }
  const auto bytes = ReadAll(in);
  if (!bytes) {
    Tell(error, errno);
    return std::nullopt;
  }
  return FromBytes(*bytes);
}

std::string IniFile::decoded(const Line& line) const { return Decode(line.bytes, encoding_); }

bool IniFile::holdsSection() const {
  for (const Line& line : lines_)
    if (sectionName(line)) return true;
  return false;
}

bool IniFile::blank() const {
  for (const Line& line : lines_)
    if (!IsBlankLine(decoded(line))) return false;
  return true;
}

std::optional<std::string> IniFile::sectionName(const Line& line) const {
  const std::string text = decoded(line);
  const std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first ']' is ignored: "[ Main ] ; note" names "Main", while "[abc" with no ']'
  // opens no section.
  return std::string(TrimBlanks(t.substr(1, close - 1)));
}

std::optional<IniFile::Found> IniFile::find(std::string_view section, std::string_view key) const {
  const std::string wantedSection = FoldCase(TrimBlanks(section));
  const std::string wantedKey = FoldCase(TrimBlanks(key));
  std::optional<Found> first;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = sectionName(lines_[i]);
    if (!name || FoldCase(*name) != wantedSection) continue;
    Found found;
    found.sectionLine = i;
    found.insertAt = i + 1;
    // insertAt moves past each non-blank line, comments included, so a new key goes after the
    // section's last text and before the blank lines that separate it from the next section.
    for (std::size_t j = i + 1; j < lines_.size(); ++j) {
      if (sectionName(lines_[j])) break;
      const std::string text = decoded(lines_[j]);
      if (IsBlankLine(text)) continue;
      found.insertAt = j + 1;
      const std::string_view t = TrimBlanks(text);
      if (t.front() == ';') continue;
      const std::size_t eq = t.find('=');
      if (eq == std::string_view::npos) continue;
      if (FoldCase(TrimBlanks(t.substr(0, eq))) == wantedKey) {
        found.keyLine = j;
        return found;
      }
    }
    // The first section of that name decides where a new key goes.
    if (!first) first = found;
  }
  return first;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const auto found = find(section, key);
  if (!found || !found->keyLine) return std::nullopt;
  const std::string text = decoded(lines_[*found->keyLine]);
  const std::string_view t = TrimBlanks(text);
  // The key line is known to hold '=', so the value is the trimmed text after the first '=': "k =
  // a=b " gives "a=b".
  return std::string(TrimBlanks(t.substr(t.find('=') + 1)));
}

std::string IniFile::newLineEnd() const {
  for (const Line& line : lines_) {
    if (!line.terminator.empty()) return line.terminator;
  }
  // A new file, or one whose only line has no end, gets CR LF.
  return "\r\n";
}

std::string IniFile::encodeNew(std::string_view utf8) const { return Encode(utf8, encoding_); }

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string cleanValue(TrimBlanks(value));
  for (char& c : cleanValue) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const std::string keyText(TrimBlanks(key));
  const std::string sectionText(TrimBlanks(section));
  // Text of a non-ASCII value decides the encoding of a file that had none.
  if (HasNonAscii(cleanValue) || HasNonAscii(keyText) || HasNonAscii(sectionText)) {
    hasNonAscii_ = true;
  }
  const std::string end = newLineEnd();
  Line entry{encodeNew(keyText + "=" + cleanValue), end};
  const auto found = find(section, key);
  if (found && found->keyLine) {
    // The whole line is replaced by "key=value" as passed in, so the old spacing and the key's old
    // case are lost; the line keeps its own terminator.
    lines_[*found->keyLine].bytes = entry.bytes;
    return;
  }
  if (found) {
    // The line before the new key must end, even when it was the file's last line.
    if (found->insertAt > 0 && lines_[found->insertAt - 1].terminator.empty()) {
      lines_[found->insertAt - 1].terminator = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(found->insertAt), entry);
    return;
  }
  // With no matching section, a new section and its key are appended at the end of the file, after
  // the last line is given an end.
  if (!lines_.empty() && lines_.back().terminator.empty()) lines_.back().terminator = end;
  lines_.push_back(Line{encodeNew("[" + sectionText + "]"), end});
  lines_.push_back(entry);
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
  const auto found = find(section, key);
  if (!found || !found->keyLine) return false;
  // Only the key line is removed; its section header stays even if the section is left empty.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*found->keyLine));
  return true;
}

std::string IniFile::toBytes() const {
  std::string out = byteOrderMark_;
  for (const Line& line : lines_) {
    out += line.bytes;
    out += line.terminator;
  }
  return out;
}

bool IniFile::save(const std::string& path, int* error) const {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::random_device rd;
  // "settings.ini" becomes, for example, "settings.ini.~123456.tmp" in the same folder, so the
  // rename stays within one file system.
  const fs::path temp = target.parent_path() / (target.filename().string() + ".~" +
                                                std::to_string(rd() % 1000000) + ".tmp");
  {
    errno = 0;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      Tell(error, errno);
      return false;
    }
    const std::string bytes = toBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      Tell(error, errno);
      out.close();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  // fs::rename replaces an existing target. On failure the temporary file is removed, and any
  // error from that removal is ignored.
  fs::rename(temp, target, ec);
  if (ec) {
    Tell(error, ec.value());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key) {
  return IniFile::Load(path).value(section, key);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* error) {
  // Read, change, write: LoadForUpdate stops the write when an existing file could not be read, so
  // its content is never replaced by a single key.
  auto file = IniFile::LoadForUpdate(path, error);
  if (!file) return false;
  file->setValue(section, key, value);
  return file->save(path, error);
}

}  // namespace ombreval::platform
