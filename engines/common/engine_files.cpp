#include "engine_files.h"

#include "system_causes.h"

#include "fixed_field.h"
#include "shared_messages.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdio.h>  // getdelim
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombreval::engines {

namespace fs = std::filesystem;

static_assert(std::endian::native == std::endian::little,
              "binary records are read and written as little-endian values");

std::unique_ptr<TextReader> TextReader::open(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  // The reader buffers for itself.
  std::setvbuf(f, nullptr, _IONBF, 0);
  return std::unique_ptr<TextReader>(new TextReader(f));
}

namespace {

// The rest of the stream from its current position, appended to `out` (a
// string or a vector of bytes); false on a read error. A regular file's rest
// is read at once into its place, one byte more than its size asked to see
// its end: read by chunks, a large file was copied again at each growth of
// the buffer, on pages new each time. What a writer adds meanwhile follows
// by chunks.
template <class Bytes>
bool read_all(std::FILE* f, Bytes& out) {
  std::size_t want = 1 << 16;
  struct stat info {};
  if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode)) {
    const long at = std::ftell(f);
    if (at >= 0) want = static_cast<std::size_t>(std::max<off_t>(info.st_size - at, 0)) + 1;
  }
  while (true) {
    const std::size_t start = out.size();
    out.resize(start + want);
    const std::size_t n = std::fread(out.data() + start, 1, want, f);
    out.resize(start + n);
    if (n < want) break;
    want = 1 << 16;
  }
  return std::ferror(f) == 0;
}

} // namespace

TextReader::TextReader(std::FILE* f) : file_(f) {
  struct stat info {};
  if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode)) {
    regular_ = true;
    file_size_ = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  }
}

std::unique_ptr<TextReader> TextReader::open_in_memory(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::setvbuf(f, nullptr, _IONBF, 0);
  std::unique_ptr<TextReader> reader(new TextReader(f));
  reader->in_memory_ = true;
  reader->at_end_ = true;
  // One read of the file's size; what a writer added since the opening follows.
  std::string& content = reader->content_;
  content.resize(static_cast<std::size_t>(reader->file_size_));
  content.resize(std::fread(content.data(), 1, content.size(), f));
  if (!read_all(f, content)) return nullptr;
  return reader;
}

TextReader::~TextReader() { std::fclose(file_); }

bool TextReader::refill() {
  if (at_end_) return false;
  // What is left of the last block moves to the front.
  content_.erase(0, next_);
  next_ = 0;
  // A block no larger than what is left of the file, and one byte more, so that a file read
  // whole is known to be at its end at once.
  // Past the size seen at the opening (a file still growing, or not a regular file), whole
  // blocks.
  const std::uint64_t left = file_size_ > file_offset_ ? file_size_ - file_offset_ : 0;
  const bool sized = left > 0 || (regular_ && file_offset_ == 0);
  const std::size_t wanted =
      sized ? static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, block_size)) : block_size;
  const std::size_t kept = content_.size();
  content_.resize(kept + wanted);
  const std::size_t n = std::fread(content_.data() + kept, 1, wanted, file_);
  content_.resize(kept + n);
  file_offset_ += n;
  if (n < wanted) at_end_ = true;
  return n > 0;
}

namespace {

// The first CR or LF of content[from..], or npos: sixteen bytes at a time
// where the processor compares them together, the lines being short.
std::size_t find_line_end(const std::string& content, std::size_t from) {
  const char* const data = content.data();
  const std::size_t size = content.size();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < size; ++i)
    if (data[i] == '\n' || data[i] == '\r') return i;
  return std::string::npos;
}

} // namespace

// A line ends at LF, at CR LF, and at a CR alone (the line end of files saved
// by old Macintosh editors); CRs before an LF make one line end with it.
bool TextReader::next_line(std::string_view& line) {
  std::size_t end_at;  // the line's first CR or LF, or npos at the end of the file
  std::size_t after;   // the first byte after its CRs
  std::size_t from = next_;
  for (;;) {
    end_at = find_line_end(content_, from);
    after = end_at;
    if (end_at != std::string::npos) {
      while (after < content_.size() && content_[after] == '\r') ++after;
      // What follows the CRs decides the line end: it must be in the buffer.
      if (content_[end_at] == '\n' || after < content_.size() || at_end_) break;
    } else if (at_end_) {
      break;
    }
    // Once refilled, the buffer starts with the bytes from next_ on.
    const std::size_t searched = (end_at == std::string::npos ? content_.size() : end_at) - next_;
    refill();
    from = searched;
  }
  if (next_ >= content_.size()) return false;
  std::size_t end;  // the next line's first byte
  if (end_at == std::string::npos) end = content_.size();
  else if (content_[end_at] == '\n') end = end_at + 1;
  else if (after < content_.size() && content_[after] == '\n') end = after + 1;
  else end = end_at + 1;  // a CR alone
  const std::size_t size = end - next_;
  line = std::string_view(content_.data() + next_, (end_at == std::string::npos ? end : end_at) - next_);
  line_ended_ = end_at != std::string::npos;
  next_ = end;
  bytes_read_ += size;
  line_start_ = position_;
  position_ += size;
  ++line_count_;
  // Windows editors save "UTF-8 with BOM" by putting EF BB BF before the
  // first line: no character of the engines' data, read as absent.
  if (line_start_ == 0 && line.starts_with(utf8_byte_order_mark))
    line.remove_prefix(utf8_byte_order_mark.size());
  return true;
}

bool TextReader::next_line(std::string& line) {
  std::string_view view;
  if (!next_line(view)) {
    line.clear();
    return false;
  }
  line.assign(view);
  return true;
}

void TextReader::rewind() { seek(0); }

long TextReader::line_number() {
  if (line_count_known_) return line_count_;
  // Read again from the start up to the line last read, then back where the
  // reader stood (it may have been sent there by a seek since that line).
  const std::uint64_t wanted = line_start_;
  const std::uint64_t here = position_;
  rewind();
  long n = 0;
  std::string_view line;
  while (next_line(line)) {
    ++n;
    if (line_start_ >= wanted) break;
  }
  if (position_ != here) {
    seek(here);
    line_start_ = wanted;
  }
  return n;
}

std::optional<std::string> overrun_refusal(TextReader& in, std::string_view line, int width,
                                           int count, int stride) {
  const auto overrun = fixed_line_overrun(line, width, count, stride);
  if (!overrun) return std::nullopt;
  return overrun_message(in.name(), in.line_number(), *overrun);
}

std::optional<std::string> no_digit_refusal(TextReader& in, std::string_view line, int width,
                                            int count, int stride) {
  const auto field = fixed_line_no_digit(line, width, count, stride);
  if (!field) return std::nullopt;
  return overrun_message(in.name(), in.line_number(), *field);
}

std::optional<std::string> blank_field_refusal(TextReader& in, std::string_view line, int width,
                                               int count, int stride) {
  const auto field = fixed_line_blank_inside(line, width, count, stride);
  if (!field) return std::nullopt;
  return overrun_message(in.name(), in.line_number(), *field);
}

std::optional<std::string> blank_record_refusal(TextReader& in, std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return std::nullopt;
  return " ** erreur: ligne vide a la place d une ligne de valeurs dans le " +
         messages::line_place(in.name(), in.line_number());
}

bool data_record_line(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  int words = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !blank(line[end])) ++end;
    // A number begins with a digit, a sign or a point: a name is told at its
    // first letter.
    const char c = line[i];
    const bool number = ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') &&
                        read_real(line.substr(i, end - i)).has_value();
    if (!number) return false;
    if (words == 0 && blank(line[0])) return true;
    ++words;
    i = end;
  }
  return words > 1;
}

std::string left_over_refusal(TextReader& in, std::string_view line) {
  return " ** erreur: ligne de valeurs en trop dans le " +
         messages::line_place(in.name(), in.line_number()) + " : '" +
         std::string(trim_right(line).substr(0, 78)) + "'";
}

void TextReader::seek(std::uint64_t offset) {
  // From the start the count is known again; elsewhere it is found on demand.
  if (offset != position_ || !line_count_known_) {
    line_count_ = 0;
    line_count_known_ = offset == 0;
  }
  position_ = offset;
  if (in_memory_) {
    next_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, content_.size()));
    return;
  }
  content_.clear();
  next_ = 0;
  file_offset_ = offset;
  at_end_ = std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0;
}

namespace {

// A file written anew replaces the old one rather than emptying it: emptying
// a file that still has data on its way to the disk makes some file systems
// (ext4) push that data out first, which costs a run more than its own work.
// The new file has the same name and receives the same bytes.
void remove_before_replacing(const fs::path& path) {
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

// A symbolic link under the name of a file to write is removed first: a run
// folder may hold a link planted there to a file outside it, and an engine
// writes its own files only. The link, not what it points to, goes.
void remove_link(const fs::path& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

// Opens a file for writing that is never reached through a link: the name
// is created anew or opened as the file it is.
std::FILE* open_own_file(const fs::path& path, int flags, const char* mode) {
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

} // namespace

std::unique_ptr<TextWriter> TextWriter::open(const fs::path& path, Mode mode) {
  // What a link showed stays the start of a file appended to.
  std::string kept;
  if (mode == Mode::append && fs::is_symlink(path)) {
    if (std::FILE* old = std::fopen(path.c_str(), "rb")) {
      read_all(old, kept);
      std::fclose(old);
    }
  }
  remove_link(path);
  if (mode == Mode::replace) remove_before_replacing(path);
  std::FILE* f = mode == Mode::append ? open_own_file(path, O_WRONLY | O_APPEND, "ab")
                                      : open_own_file(path, O_WRONLY | O_TRUNC, "wb");
  if (!f) return nullptr;
  // The writer buffers for itself: the stream passes its writes straight on.
  std::setvbuf(f, nullptr, _IONBF, 0);
  std::unique_ptr<TextWriter> writer(new TextWriter(f));
  if (!kept.empty() && ::fwrite_unlocked(kept.data(), 1, kept.size(), f) != kept.size())
    writer->write_failed();
  return writer;
}

TextWriter::~TextWriter() { close(); }

bool TextWriter::close() {
  if (!file_) return write_error() == 0;
  spill();
  errno = 0;
  if (std::fclose(file_) != 0) write_failed();
  file_ = nullptr;
  return write_error() == 0;
}

void TextWriter::spill() {
  // The stream belongs to this writer alone: no locking. After a failed
  // write nothing more is tried: the file is already short of its lines.
  if (!buffer_.empty() && file_ && write_error() == 0) {
    errno = 0;
    if (::fwrite_unlocked(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      write_failed();
  }
  buffer_.clear();
}

void TextWriter::line(std::string_view text) {
  if (buffer_.size() + text.size() + 2 > buffer_size) spill();
  buffer_.append(text);
  buffer_.push_back('\r');
  buffer_.push_back('\n');
  bytes_written_ += text.size() + 2;
}

void TextWriter::empty_lines(int n) {
  for (int i = 0; i < n; ++i) line({});
}

bool TextWriter::flush() {
  spill();
  return write_error() == 0;
}

namespace {

// Pages of memory for the copy of a file of records, mapped for it alone and
// put in place at once, never zeroed by the program. A copy of some size is
// laid in huge pages where the system offers them on request: on a virtual
// machine each plain page first written costs tens of microseconds, and the
// 1.6 MB of element data of a 2,000-pipe chain took 400 of them, more than
// the run spent reading its records.
struct Pages {
  std::byte* first = nullptr;
  std::size_t size = 0;  // mapped, for the unmapping
};

Pages map_pages(std::size_t bytes) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  constexpr std::size_t huge_from = std::size_t{64} << 10;  // below, plain pages cost less
  if (bytes < huge_from) {
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at == MAP_FAILED) return {};
    return {static_cast<std::byte*>(at), bytes};
  }
  // Whole huge pages on their bounds: a mapping one page larger, its ends
  // given back.
  const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
  void* at = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) return {};
  const auto raw = reinterpret_cast<std::uintptr_t>(at);
  const auto first = (raw + huge_page - 1) & ~(huge_page - 1);
  if (first > raw) ::munmap(at, first - raw);
  if (const auto end = raw + size + huge_page; end > first + size)
    ::munmap(reinterpret_cast<void*>(first + size), end - first - size);
  auto* pages = reinterpret_cast<std::byte*>(first);
  // Hints both: refused (huge pages turned off, an older system), the pages
  // are plain ones, faulted in as they are written.
  ::madvise(pages, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(pages, size, MADV_POPULATE_WRITE);
#endif
  return {pages, size};
}

} // namespace

std::unique_ptr<DirectFile> DirectFile::open(const fs::path& path, std::size_t record_size,
                                             Mode mode) {
  std::FILE* f = nullptr;
  // Records updated in a file reached through a link start from what the
  // link showed and are written to a file of the run's own (see remove_link).
  std::string kept;
  bool relinked = false;
  if (mode != Mode::read && fs::is_symlink(path)) {
    if (mode == Mode::update) {
      if (std::FILE* old = std::fopen(path.c_str(), "rb")) {
        read_all(old, kept);
        std::fclose(old);
      }
    }
    remove_link(path);
    relinked = true;
  }
  switch (mode) {
  case Mode::read: f = std::fopen(path.c_str(), "rb"); break;
  case Mode::update: f = open_own_file(path, O_RDWR, "r+b"); break;
  case Mode::replace:
    remove_before_replacing(path);
    f = open_own_file(path, O_RDWR | O_TRUNC, "w+b");
    break;
  }
  if (!f || record_size == 0) {
    if (f) std::fclose(f);
    return nullptr;
  }
  std::unique_ptr<DirectFile> file(new DirectFile(f, record_size));
  if (mode == Mode::read) {
    // A copy taken now rather than a view of the file: a view would show the
    // run what is written over the file meanwhile, and a file cut short
    // under it would end the run on the system's signal at the first record
    // lost.
    const int fd = ::fileno(f);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      const auto size = static_cast<std::size_t>(info.st_size);
      if (const Pages pages = map_pages(size); pages.first) {
        file->held_ = pages.first;
        file->held_capacity_ = pages.size;
        // The size seen at the opening: a file cut meanwhile gives fewer
        // bytes, read as they were.
        std::size_t done = 0;
        while (done < size) {
          const ssize_t n = ::pread(fd, file->held_ + done, size - done, static_cast<off_t>(done));
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            const int error = errno;
            file.reset();
            errno = error;
            return nullptr;
          }
          if (n == 0) break;
          done += static_cast<std::size_t>(n);
        }
        file->held_size_ = done;
        return file;
      }
    }
  }
  if (!read_all(f, file->bytes_)) return nullptr;
  if (relinked) {
    const auto* first = reinterpret_cast<const std::byte*>(kept.data());
    file->bytes_.assign(first, first + kept.size());
    file->changed_ = !kept.empty();
  }
  return file;
}

std::unique_ptr<DirectFile> DirectFile::scratch(std::size_t record_size) {
  if (record_size == 0) return nullptr;
  return std::unique_ptr<DirectFile>(new DirectFile(nullptr, record_size));
}

DirectFile::~DirectFile() {
  close();
  release_held(false);
}

void DirectFile::release_held(bool keep_content) {
  if (!held_) return;
  if (keep_content) bytes_.assign(held_, held_ + held_size_);
  ::munmap(held_, held_capacity_);
  held_ = nullptr;
  held_size_ = 0;
  held_capacity_ = 0;
}

bool DirectFile::close() {
  flush();
  if (file_) {
    errno = 0;
    if (std::fclose(file_) != 0) write_failed();
    file_ = nullptr;
  }
  return write_error() == 0;
}

bool DirectFile::flush() {
  if (!changed_ || !file_) return write_error() == 0;
  changed_ = false;
  // The records only ever grow the file: written over from its start, it
  // holds exactly them.
  errno = 0;
  const bool written =
      std::fseek(file_, 0, SEEK_SET) == 0 &&
      (bytes_.empty() || std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size()) &&
      std::fflush(file_) == 0;
  if (!written) write_failed();
  return written;
}

namespace {

// Records past this offset are refused: the engines' files of records stay
// far below it, and a record number read from a damaged file may not ask for
// gigabytes of memory.
constexpr std::uint64_t max_direct_file_size = std::uint64_t{1} << 30;

} // namespace

bool DirectFile::read(std::int64_t record, std::span<std::byte> out) {
  if (record < 1 || static_cast<std::uint64_t>(record) > max_direct_file_size) return false;
  const auto offset = static_cast<std::uint64_t>(record - 1) * record_size_;
  const std::size_t want = std::min(out.size(), record_size_);
  const auto bytes = content();
  if (offset + want > bytes.size()) return false;
  if (want > 0) std::memcpy(out.data(), bytes.data() + offset, want);
  return true;
}

bool DirectFile::write(std::int64_t record, std::span<const std::byte> data) {
  if (record < 1 || static_cast<std::uint64_t>(record) > max_direct_file_size) return false;
  const auto offset = static_cast<std::uint64_t>(record - 1) * record_size_;
  if (offset + record_size_ > max_direct_file_size) return false;
  const auto end = static_cast<std::size_t>(offset + record_size_);
  release_held(true);
  if (bytes_.size() < end) bytes_.resize(end, std::byte{0});
  const std::size_t n = std::min(data.size(), record_size_);
  if (n > 0) std::memcpy(bytes_.data() + offset, data.data(), n);
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n),
            bytes_.begin() + static_cast<std::ptrdiff_t>(end), std::byte{0});
  changed_ = true;
  return true;
}

std::int64_t DirectFile::record_count() {
  return static_cast<std::int64_t>(content().size() / record_size_);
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

int BinaryRecord::first_non_finite(std::size_t offset, std::size_t count) const {
  for (std::size_t k = 0; k < count; ++k)
    if (!std::isfinite(get_f32(offset + 4 * k))) return static_cast<int>(k) + 1;
  return 0;
}

namespace {
constexpr std::size_t saved_time_mark_at = 804;
constexpr std::size_t saved_time_at = 808;
constexpr std::string_view saved_time_mark = "TSAV";
} // namespace

void mark_saved_time(BinaryRecord& record, float tsav) {
  record.put_text(saved_time_mark_at, saved_time_mark, saved_time_mark.size());
  record.put_f32(saved_time_at, tsav);
}

std::optional<float> saved_time(const BinaryRecord& record) {
  if (record.get_text(saved_time_mark_at, saved_time_mark.size()) != saved_time_mark)
    return std::nullopt;
  return record.get_f32(saved_time_at);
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

std::string windows1252_to_utf8(std::string_view text) {
  // The characters of 0x80 to 0x9F; the five codes the page leaves free keep their own value.
  static constexpr char16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      continue;
    }
    const char16_t u = b < 0xA0 ? high[b - 0x80] : static_cast<char16_t>(b);
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

fs::path in_folder(const fs::path& folder, std::string_view name) {
  std::string n = windows1252_to_utf8(name);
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

std::optional<fs::path> find_entry(const fs::path& folder, std::string_view name) {
  if (auto file = find_existing(folder, name)) return file;
  const fs::path wanted = in_folder(folder, name);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(wanted, ec))) return wanted;
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  if (leaf.empty()) return std::nullopt;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (same_without_case(it->path().filename().string(), leaf)) return it->path();
  // A folder that cannot be searched (too many files open, access refused)
  // may hold the file: its opening then says why it cannot be read
  // (why_unreadable), never that it is not there.
  if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR) return wanted;
  return std::nullopt;
}

std::string why_unreadable(const fs::path& path, int error) {
  std::error_code ec;
  const auto target = fs::status(path, ec);
  if (ec.value() == ELOOP) return system_cause_plain(ELOOP);
  if (fs::is_directory(target)) return system_cause_plain(EISDIR);
  if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(target))
    return "lien vers un fichier absent";
  if (fs::exists(target) && !fs::is_regular_file(target)) return "ce n est pas un fichier ordinaire";
  if (error == 0 && !fs::exists(fs::symlink_status(path, ec))) {
    // Not found under that name, and its folder could not be searched for it
    // in another letter case (see find_entry): that search's failure.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::directory_iterator searched(dir, ec);
    if (ec) return system_cause_plain(ec.value());
    // Found a moment before, gone since (removed between the two looks).
    return system_cause_plain(ENOENT);
  }
  return system_cause_plain(error);
}

std::string why_not_written(const fs::path& path, int error) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec))) return system_cause_plain(EISDIR);
  return system_cause_plain(error);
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

std::vector<fs::path> files_without_case(const fs::path& folder, std::string_view name) {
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
  return found;
}

void remove_without_case(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  for (const auto& p : files_without_case(folder, name)) fs::remove(p, ec);
}

int write_in_place(const fs::path& path, std::string_view bytes) {
  remove_link(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

bool identifier_is_safe(std::string_view identifier) {
  return identifier.find('\0') == std::string_view::npos &&
         identifier.find('/') == std::string_view::npos &&
         identifier.find('\\') == std::string_view::npos &&
         identifier.find("..") == std::string_view::npos;
}

} // namespace ombreval::engines
