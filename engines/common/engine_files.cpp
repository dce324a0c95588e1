#include "engine_files.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <stdio.h>  // getdelim
#include <system_error>

namespace ombreval::engines {

namespace fs = std::filesystem;

static_assert(std::endian::native == std::endian::little,
              "binary records are read and written as little-endian values");

std::unique_ptr<TextReader> TextReader::open(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  return std::unique_ptr<TextReader>(new TextReader(f));
}

TextReader::~TextReader() {
  std::fclose(file_);
  std::free(buffer_);
}

bool TextReader::next_line(std::string& line) {
  line.clear();
  // One scan of the stream's buffer per line rather than a call per byte.
  const ssize_t n = ::getdelim(&buffer_, &capacity_, '\n', file_);
  if (n <= 0) return false;
  const auto size = static_cast<std::size_t>(n);
  const bool ended = buffer_[size - 1] == '\n';
  line.assign(buffer_, ended ? size - 1 : size);
  bytes_read_ += size;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void TextReader::rewind() { std::rewind(file_); }

std::unique_ptr<TextWriter> TextWriter::open(const fs::path& path, Mode mode) {
  std::FILE* f = std::fopen(path.c_str(), mode == Mode::append ? "ab" : "wb");
  if (!f) return nullptr;
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  return std::unique_ptr<TextWriter>(new TextWriter(f));
}

TextWriter::~TextWriter() { std::fclose(file_); }

void TextWriter::line(std::string_view text) {
  // The stream belongs to this writer alone: no locking per call.
  if (!text.empty()) ::fwrite_unlocked(text.data(), 1, text.size(), file_);
  ::fwrite_unlocked("\r\n", 1, 2, file_);
  bytes_written_ += text.size() + 2;
}

void TextWriter::empty_lines(int n) {
  for (int i = 0; i < n; ++i) line({});
}

void TextWriter::flush() { std::fflush(file_); }

std::unique_ptr<DirectFile> DirectFile::open(const fs::path& path, std::size_t record_size,
                                             Mode mode) {
  std::FILE* f = nullptr;
  switch (mode) {
  case Mode::read: f = std::fopen(path.c_str(), "rb"); break;
  case Mode::update:
    f = std::fopen(path.c_str(), "r+b");
    if (!f) f = std::fopen(path.c_str(), "w+b");
    break;
  case Mode::replace: f = std::fopen(path.c_str(), "w+b"); break;
  }
  if (!f || record_size == 0) {
    if (f) std::fclose(f);
    return nullptr;
  }
  return std::unique_ptr<DirectFile>(new DirectFile(f, record_size));
}

std::unique_ptr<DirectFile> DirectFile::scratch(std::size_t record_size) {
  std::FILE* f = std::tmpfile();
  if (!f || record_size == 0) {
    if (f) std::fclose(f);
    return nullptr;
  }
  return std::unique_ptr<DirectFile>(new DirectFile(f, record_size));
}

DirectFile::~DirectFile() { std::fclose(file_); }

bool DirectFile::read(std::int64_t record, std::span<std::byte> out) {
  if (record < 1) return false;
  const auto offset = static_cast<long>((record - 1) * static_cast<std::int64_t>(record_size_));
  if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
  const std::size_t want = std::min(out.size(), record_size_);
  return std::fread(out.data(), 1, want, file_) == want;
}

bool DirectFile::write(std::int64_t record, std::span<const std::byte> data) {
  if (record < 1) return false;
  const auto offset = static_cast<long>((record - 1) * static_cast<std::int64_t>(record_size_));
  if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
  // A record is always written whole: short data are completed with zeros.
  std::vector<std::byte> full(record_size_, std::byte{0});
  std::copy_n(data.begin(), std::min(data.size(), record_size_), full.begin());
  return std::fwrite(full.data(), 1, full.size(), file_) == full.size();
}

std::int64_t DirectFile::record_count() {
  if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
  return static_cast<std::int64_t>(std::ftell(file_)) / static_cast<std::int64_t>(record_size_);
}

std::int32_t BinaryRecord::get_i32(std::size_t offset) const {
  std::int32_t v = 0;
  if (offset + 4 <= bytes_.size()) std::memcpy(&v, bytes_.data() + offset, 4);
  return v;
}

float BinaryRecord::get_f32(std::size_t offset) const {
  float v = 0;
  if (offset + 4 <= bytes_.size()) std::memcpy(&v, bytes_.data() + offset, 4);
  return v;
}

std::string BinaryRecord::get_text(std::size_t offset, std::size_t length) const {
  if (offset >= bytes_.size()) return std::string(length, ' ');
  length = std::min(length, bytes_.size() - offset);
  std::string s(reinterpret_cast<const char*>(bytes_.data() + offset), length);
  return s;
}

void BinaryRecord::put_i32(std::size_t offset, std::int32_t v) {
  if (offset + 4 <= bytes_.size()) std::memcpy(bytes_.data() + offset, &v, 4);
}

void BinaryRecord::put_f32(std::size_t offset, float v) {
  if (offset + 4 <= bytes_.size()) std::memcpy(bytes_.data() + offset, &v, 4);
}

void BinaryRecord::put_text(std::size_t offset, std::string_view text, std::size_t length) {
  for (std::size_t i = 0; i < length && offset + i < bytes_.size(); ++i)
    bytes_[offset + i] = static_cast<std::byte>(i < text.size() ? text[i] : ' ');
}

void BinaryRecord::fill(std::byte b) { std::fill(bytes_.begin(), bytes_.end(), b); }

fs::path in_folder(const fs::path& folder, std::string_view name) {
  std::string n(name);
  std::replace(n.begin(), n.end(), '\\', '/');
  fs::path p(n);
  if (p.is_absolute()) return p;
  return folder / p;
}

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

std::optional<fs::path> find_existing(const fs::path& folder, std::string_view name) {
  const fs::path wanted = in_folder(folder, name);
  std::error_code ec;
  if (fs::is_regular_file(wanted, ec)) return wanted;
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  if (leaf.empty()) return std::nullopt;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (same_without_case(it->path().filename().string(), leaf) && it->is_regular_file(ec))
      return it->path();
  }
  return std::nullopt;
}

fs::path prepare_for_write(const fs::path& folder, std::string_view name) {
  const fs::path wanted = in_folder(folder, name);
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  std::error_code ec;
  std::vector<fs::path> others;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string other = it->path().filename().string();
    if (other != leaf && same_without_case(other, leaf)) others.push_back(it->path());
  }
  for (const auto& p : others) fs::remove(p, ec);
  return wanted;
}

void remove_without_case(const fs::path& folder, std::string_view name) {
  const fs::path wanted = in_folder(folder, name);
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (same_without_case(it->path().filename().string(), leaf) &&
        !it->is_directory(type_ec))
      found.push_back(it->path());
  }
  for (const auto& p : found) fs::remove(p, ec);
}

bool identifier_is_safe(std::string_view identifier) {
  return identifier.find('/') == std::string_view::npos &&
         identifier.find('\\') == std::string_view::npos &&
         identifier.find("..") == std::string_view::npos;
}

} // namespace ombreval::engines
