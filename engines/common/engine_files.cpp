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
#include <dirent.h>
#include <malloc.h>
#include <new>
#include <stdio.h>  // getdelim
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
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

namespace {

// A copy this large is laid in huge pages where the process is given them on
// request: rounded up to whole huge pages it takes at most a quarter more
// memory, and it is put in place by a page fault for each 2 MiB, where plain
// pages take one for each 64 KiB at best; on a virtual machine, the 21 MB of
// hydrographs of a 2,000-element network read through plain pages made the
// whole run take about a quarter more processor time.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t huge_from = std::size_t{8} << 20;
// A copy smaller than what a page fault puts in place of the kernel's copy.
constexpr std::size_t small_below = std::size_t{64} << 10;

// Whether huge pages are given on request: not where the system turned them
// off ("never"), nor where they are off for the process (PR_SET_THP_DISABLE).
bool huge_pages_on_request() {
  static const bool system = [] {
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char mode[128];
    const ssize_t n = ::read(fd, mode, sizeof mode);
    ::close(fd);
    return n > 0 && std::string_view(mode, static_cast<std::size_t>(n)).find("[never]") ==
                        std::string_view::npos;
  }();
  return system && ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 0;
}

// Pages of the program's own for a copy of `bytes` it reads itself, put in
// place at once and never zeroed by the program; whole huge pages on their
// bounds for a large copy (a mapping one huge page larger, its ends given
// back). Null when there is no memory.
struct Pages {
  std::byte* first = nullptr;
  std::size_t size = 0;  // mapped, for the unmapping
};

Pages map_pages(std::size_t bytes) {
  if (bytes < huge_from) {
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at == MAP_FAILED) return {};
    return {static_cast<std::byte*>(at), bytes};
  }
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
  ::madvise(pages, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  // Where it is refused (a system before it), the pages come as the read
  // writes them.
  constexpr std::size_t page = 4096;
  ::madvise(pages, (bytes + page - 1) / page * page, MADV_POPULATE_WRITE);
#endif
  return {pages, size};
}

ReadWatch read_watch;

// Opens `path` to be read. The name was looked at before, and may stand for
// something else by now: what was opened is judged on its descriptor
// (read_input). Never waits: the opening of a FIFO waits for a writer.
int open_input(const fs::path& path) {
  if (read_watch) read_watch(path, ReadInstant::before_opening, -1);
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The number of copies of a file taken before a file that changes under each
// of them is refused: a copy over it, or an editor's save, takes some
// milliseconds, and a file still changing after that is being written by
// another program.
constexpr int read_attempts = 4;

// Reads `size` bytes of the file open on `fd` from its start into `to`; 0 or
// the errno of the read, `done` the bytes read (fewer at the file's end).
int read_at(int fd, std::byte* to, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, to + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Copies the whole file open on `fd`, a regular file of at most
// max_input_size bytes, by `copy(size, done)` (0 or an errno, `done` the
// bytes copied from the file's start), and says the bytes copied in `copied`. The
// copy is taken again when the file's size or modification time (or its
// status change time, which a write also moves) differs after it from before
// it: a file copied over or written in place meanwhile would mix its old and
// new bytes. 0, an errno, or an InputRefusal.
template <class Copy>
int read_input(const fs::path& path, int fd, Copy&& copy, std::size_t& copied) {
  for (int attempt = 0; attempt < read_attempts; ++attempt) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return errno;
    if (!S_ISREG(before.st_mode)) return input_not_a_file;
    if (static_cast<std::uint64_t>(before.st_size) > max_input_size)
      return input_too_large;
    const auto size = static_cast<std::size_t>(before.st_size);
    if (read_watch) read_watch(path, ReadInstant::while_reading, fd);
    std::size_t done = 0;
    if (const int error = copy(size, done); error != 0) return error;
    struct stat after {};
    if (::fstat(fd, &after) != 0) return errno;
    if (done == size && after.st_size == before.st_size &&
        same_time(after.st_mtim, before.st_mtim) && same_time(after.st_ctim, before.st_ctim)) {
      copied = done;
      return 0;
    }
  }
  return input_changed_while_read;
}

// The whole file at `path` as read_input copies it, into `out` (a string or
// a vector of bytes); 0 or why not, as read_input says.
template <class Bytes>
int read_whole(const fs::path& path, Bytes& out) {
  const int fd = open_input(path);
  if (fd < 0) return errno;
  std::size_t copied = 0;
  const int error = read_input(path, fd, [&out, fd](std::size_t size, std::size_t& done) {
    out.resize(size);
    return read_at(fd, reinterpret_cast<std::byte*>(out.data()), size, done);
  }, copied);
  ::close(fd);
  out.resize(error == 0 ? copied : 0);
  return error;
}

} // namespace

int read_input_file(const fs::path& path, std::string& out) { return read_whole(path, out); }

namespace {
#if !defined(__SSE2__)
// The 8 bytes at `at` as a little-endian word.
std::uint64_t little_endian_word(const std::byte* at) {
  std::uint64_t w = 0;
  std::memcpy(&w, at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}
#endif

// A bijection of 64-bit words that moves every bit of the result with every
// bit of the word (the finalizer of MurmurHash3).
std::uint64_t mixed(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}
} // namespace

void ContentMark::stripes(const std::byte* first, std::size_t count) {
  // Lane j takes the j-th word of each stripe: its sum grows by the word,
  // then its chain by the product of the two 32-bit halves of the sum with
  // the chain laid over it. A change anywhere moves every product after it
  // as no sum of changes can undo; a product of the sum's halves alone
  // would be 0 for every sum whose low half stays 0 (zeros in every other
  // 4-byte field).
#if defined(__SSE2__)
  const auto at = [](const void* p) { return reinterpret_cast<const __m128i*>(p); };
  __m128i sums01 = _mm_loadu_si128(at(sums_));
  __m128i sums23 = _mm_loadu_si128(at(sums_ + 2));
  __m128i products01 = _mm_loadu_si128(at(products_));
  __m128i products23 = _mm_loadu_si128(at(products_ + 2));
  for (std::size_t i = 0; i < count; ++i, first += stripe) {
    sums01 = _mm_add_epi64(sums01, _mm_loadu_si128(at(first)));
    sums23 = _mm_add_epi64(sums23, _mm_loadu_si128(at(first + 16)));
    // The halves of each lane swapped, then the low halves multiplied.
    const __m128i laid01 = _mm_xor_si128(sums01, products01);
    const __m128i laid23 = _mm_xor_si128(sums23, products23);
    products01 = _mm_add_epi64(products01, _mm_mul_epu32(laid01, _mm_shuffle_epi32(laid01, 0xB1)));
    products23 = _mm_add_epi64(products23, _mm_mul_epu32(laid23, _mm_shuffle_epi32(laid23, 0xB1)));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sums_), sums01);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sums_ + 2), sums23);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(products_), products01);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(products_ + 2), products23);
#else
  for (std::size_t i = 0; i < count; ++i, first += stripe) {
    for (std::size_t j = 0; j < 4; ++j) {
      sums_[j] += little_endian_word(first + 8 * j);
      const std::uint64_t laid = sums_[j] ^ products_[j];
      products_[j] += (laid & 0xffffffffull) * (laid >> 32);
    }
  }
#endif
}

void ContentMark::add(std::span<const std::byte> bytes) {
  if (bytes.empty()) return;
  size_ += bytes.size();
  const std::byte* at = bytes.data();
  std::size_t left = bytes.size();
  if (pending_size_ > 0) {
    const std::size_t n = std::min(left, stripe - pending_size_);
    std::memcpy(pending_ + pending_size_, at, n);
    pending_size_ += n;
    at += n;
    left -= n;
    if (pending_size_ < stripe) return;
    stripes(pending_, 1);
    pending_size_ = 0;
  }
  stripes(at, left / stripe);
  at += left / stripe * stripe;
  left %= stripe;
  if (left > 0) std::memcpy(pending_, at, left);
  pending_size_ = left;
}

std::uint64_t ContentMark::value() const {
  // The last stripe completed with zeros: the size tells those from bytes
  // that are zeros.
  ContentMark last = *this;
  if (last.pending_size_ > 0) {
    std::memset(last.pending_ + last.pending_size_, 0, stripe - last.pending_size_);
    last.stripes(last.pending_, 1);
  }
  std::uint64_t h = mixed(last.size_ + 0x9e3779b97f4a7c15ull);
  for (std::size_t j = 0; j < 4; ++j) {
    h = mixed(h ^ last.sums_[j]);
    h = mixed(h ^ last.products_[j]);
  }
  return h == 0 ? 1 : h;
}

std::uint64_t content_mark(const fs::path& path) {
  const int fd = open_input(path);
  if (fd < 0) return 0;
  ContentMark mark;
  std::vector<std::byte> block(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 0;
    }
    if (n == 0) break;
    mark.add(std::span(block.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return mark.value();
}

namespace {

// A file of the process's own, in memory and named nowhere, holding the
// first bytes of the file open on `fd`, up to `size`, copied by the kernel
// from the file's cache without the program's pages being written one by one
// (`done` the bytes it holds); -1 where there is none: the system makes no
// such file, the process has no descriptor left, a file-size limit is below
// `size` (a write beyond it would end the program on its signal), or the
// kernel's copy failed. The program then reads the file itself, and a failure
// of that read is the one said.
int memory_file_of(int fd, std::size_t size, std::size_t& done) {
  rlimit file_size {};
  if (::getrlimit(RLIMIT_FSIZE, &file_size) != 0 ||
      (file_size.rlim_cur != RLIM_INFINITY && size > file_size.rlim_cur))
    return -1;
  const int held = ::memfd_create("input", MFD_CLOEXEC);
  if (held < 0) return -1;
  done = 0;
  off_t offset = 0;
  while (done < size) {
    const ssize_t n = ::sendfile(held, fd, &offset, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(held);
      done = 0;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return held;
}

} // namespace

int InputCopy::take(int fd, std::size_t size, std::size_t& done) {
  release();
  done = 0;
  if (size == 0) return 0;
  // A small file in memory the heap gives (and takes back), most often
  // pages already in place: the kernel's copy would cost several system
  // calls and a page of its own.
  if (size < small_below) {
    small_.reset(new (std::nothrow) std::byte[size]);
    if (!small_) return ENOMEM;
    first_ = small_.get();
    const int error = read_at(fd, first_, size, done);
    size_ = done;
    return error;
  }
  // Mapped, the kernel's copy costs a page fault for sixteen pages, none of
  // them written by the program, where pages of the program's own filled by
  // a read cost one for each (tens of microseconds on a virtual machine).
  if (size < huge_from || !huge_pages_on_request()) {
    if (const int held = memory_file_of(fd, size, done); held >= 0) {
      void* at = done == 0 ? nullptr
                           : ::mmap(nullptr, done, PROT_READ, MAP_SHARED | MAP_POPULATE, held, 0);
      ::close(held);
      if (at == MAP_FAILED) return ENOMEM;
      first_ = static_cast<std::byte*>(at);
      size_ = mapped_ = done;
      return 0;
    }
  }
  const Pages pages = map_pages(size);
  if (!pages.first) return ENOMEM;
  first_ = pages.first;
  mapped_ = pages.size;
  const int error = read_at(fd, first_, size, done);
  size_ = done;
  return error;
}

void InputCopy::release() {
  if (mapped_ > 0) ::munmap(first_, mapped_);
  small_.reset();
  first_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

void watch_reads(ReadWatch watch) { read_watch = std::move(watch); }

void heap_for_inputs(std::uint64_t bytes) {
  static std::uint64_t seen = 0;
  static bool taken = false;
  seen += bytes;
  if (taken || seen < heap_ahead_from) return;
  taken = true;
  take_heap_ahead(std::size_t{4} << 20);
}

void take_heap_ahead(std::size_t bytes) {
  // Blocks of the run's size come from the heap and stay there when freed,
  // its memory in place for the next.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  bytes = (bytes + huge_page - 1) / huge_page * huge_page;
  // The heap grown by `bytes` and a huge page more, so that `bytes` of it lie
  // on huge-page bounds, from `first`; given back, it stays the heap's.
  void* block = std::malloc(bytes + huge_page);
  if (block == nullptr) return;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const auto first = (at + huge_page - 1) & ~(huge_page - 1);
  auto* pages = reinterpret_cast<void*>(first);
  if (huge_pages_on_request()) ::madvise(pages, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(pages, bytes, MADV_POPULATE_WRITE);
#endif
  std::free(block);
  // The heap before `first` (up to a huge page of plain pages, never
  // written) held by one block, so that the run's own blocks start at
  // `first`, in the pages put in place; the block lasts as long as the run.
  constexpr std::size_t header = 2 * sizeof(std::size_t);
  static void* held = nullptr;
  if (held == nullptr && first - at > 2 * header) held = std::malloc(first - at - 2 * header);
}

namespace {

// The whole file at `path` copied into `copy` as read_input copies it; 0 or
// why not, as read_input says.
int copy_input(const fs::path& path, InputCopy& copy) {
  const int fd = open_input(path);
  if (fd < 0) return errno;
  std::size_t copied = 0;
  const int error = read_input(path, fd, [&copy, fd](std::size_t size, std::size_t& done) {
    return copy.take(fd, size, done);
  }, copied);
  ::close(fd);
  return error;
}

} // namespace

std::unique_ptr<TextReader> TextReader::open(const fs::path& path) {
  std::unique_ptr<TextReader> reader(new TextReader());
  if (const int error = copy_input(path, reader->copy_)) {
    reader.reset();
    errno = error;
    return nullptr;
  }
  const auto bytes = reader->copy_.bytes();
  reader->content_ = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return reader;
}

namespace {

// The first CR or LF of content[from..], or npos: sixteen bytes at a time
// where the processor compares them together, the lines being short.
std::size_t find_line_end(std::string_view content, std::size_t from) {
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
  const std::size_t from = static_cast<std::size_t>(position_);
  if (from >= content_.size()) return false;
  const std::size_t end_at = find_line_end(content_, from);  // npos: the last line lacks its end
  std::size_t end = content_.size();  // the next line's first byte
  if (end_at != std::string::npos) {
    std::size_t after = end_at;  // the first byte after its CRs
    while (after < content_.size() && content_[after] == '\r') ++after;
    if (content_[end_at] == '\n') end = end_at + 1;
    else if (after < content_.size() && content_[after] == '\n') end = after + 1;
    else end = end_at + 1;  // a CR alone
  }
  line = std::string_view(content_.data() + from, (end_at == std::string::npos ? end : end_at) - from);
  line_ended_ = end_at != std::string::npos;
  bytes_read_ += end - from;
  line_start_ = position_;
  position_ = end;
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
  // The line start the count stops at is the line last read's, or the first
  // one after it when that line was read from a seek into another line: a
  // count again from there stops at the same line.
  const std::uint64_t wanted = line_start_;
  const std::uint64_t here = position_;
  rewind();
  long n = 0;
  std::string_view line;
  while (next_line(line)) {
    ++n;
    if (line_start_ >= wanted) break;
  }
  if (position_ != here) seek(here);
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
  position_ = std::min<std::uint64_t>(offset, content_.size());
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
  if (mode == Mode::append && fs::is_symlink(path)) read_whole(path, kept);
  remove_link(path);
  if (mode == Mode::replace) remove_before_replacing(path);
  std::FILE* f = mode == Mode::append ? open_own_file(path, O_WRONLY | O_APPEND, "ab")
                                      : open_own_file(path, O_WRONLY | O_TRUNC, "wb");
  if (!f) return nullptr;
  // The writer buffers for itself: the stream passes its writes straight on.
  std::setvbuf(f, nullptr, _IONBF, 0);
  std::unique_ptr<TextWriter> writer(new TextWriter(f, mode == Mode::replace));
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
    if (marked_) mark_.add(buffer_);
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

std::unique_ptr<DirectFile> DirectFile::open(const fs::path& path, std::size_t record_size,
                                             Mode mode) {
  if (record_size == 0) return nullptr;
  if (mode == Mode::read) {
    // A copy taken now rather than a view of the file: a view would show the
    // run what is written over the file meanwhile, and a file cut short
    // under it would end the run on the system's signal at the first record
    // lost. The descriptor is closed once the copy is taken.
    std::unique_ptr<DirectFile> file(new DirectFile(nullptr, record_size));
    if (const int error = copy_input(path, file->held_)) {
      file.reset();
      errno = error;
      return nullptr;
    }
    return file;
  }
  // Records updated in a file reached through a link start from what the
  // link showed and are written to a file of the run's own (see remove_link).
  std::string kept;
  bool relinked = false;
  if (fs::is_symlink(path)) {
    if (mode == Mode::update) read_whole(path, kept);
    remove_link(path);
    relinked = true;
  }
  std::FILE* f = nullptr;
  if (mode == Mode::update) {
    f = open_own_file(path, O_RDWR, "r+b");
  } else {
    remove_before_replacing(path);
    f = open_own_file(path, O_RDWR | O_TRUNC, "w+b");
  }
  if (!f) return nullptr;
  std::unique_ptr<DirectFile> file(new DirectFile(f, record_size));
  if (mode == Mode::update) {
    std::size_t copied = 0;
    const int error = read_input(path, ::fileno(f), [&file, f](std::size_t size, std::size_t& done) {
      file->bytes_.resize(size);
      return read_at(::fileno(f), file->bytes_.data(), size, done);
    }, copied);
    if (error != 0) {
      file.reset();
      errno = error;
      return nullptr;
    }
    file->bytes_.resize(copied);
  }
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

DirectFile::~DirectFile() { close(); }

void DirectFile::release_held(bool keep_content) {
  const auto held = held_.bytes();
  if (held.empty()) return;
  if (keep_content) bytes_.assign(held.begin(), held.end());
  held_.release();
}

bool DirectFile::close() {
  flush();
  if (file_) {
    // Not written since opened, or since the last flush: what it holds is
    // what was read or written back then.
    if (mark_ == 0) {
      ContentMark mark;
      mark.add(content());
      mark_ = mark.value();
    }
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
  // Marked piece by piece as each goes out, while it is in the processor's
  // cache.
  ContentMark mark;
  constexpr std::size_t piece = std::size_t{1} << 18;
  errno = 0;
  bool written = std::fseek(file_, 0, SEEK_SET) == 0;
  for (std::size_t at = 0; written && at < bytes_.size(); at += piece) {
    const std::size_t n = std::min(piece, bytes_.size() - at);
    mark.add(std::span(bytes_.data() + at, n));
    written = std::fwrite(bytes_.data() + at, 1, n, file_) == n;
  }
  written = written && std::fflush(file_) == 0;
  mark_ = written ? mark.value() : 0;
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
constexpr std::size_t run_marks_at = 800;  // the scenario's, then the element list's
constexpr std::size_t saved_time_mark_at = 804;
constexpr std::size_t saved_time_at = 808;
constexpr std::string_view saved_time_mark = "TSAV";
} // namespace

void mark_state_origin(BinaryRecord& record, const StateOrigin& origin) {
  // Two little-endian 2-byte marks, read as one 4-byte integer.
  record.put_i32(run_marks_at, static_cast<std::int32_t>(origin.scenario |
                                                         (std::uint32_t{origin.network} << 16)));
  record.put_text(saved_time_mark_at, saved_time_mark, saved_time_mark.size());
  record.put_f32(saved_time_at, origin.time);
}

std::optional<StateOrigin> state_origin(const BinaryRecord& record) {
  if (record.get_text(saved_time_mark_at, saved_time_mark.size()) != saved_time_mark)
    return std::nullopt;
  const auto marks = static_cast<std::uint32_t>(record.get_i32(run_marks_at));
  return StateOrigin{record.get_f32(saved_time_at), static_cast<std::uint16_t>(marks & 0xffffu),
                     static_cast<std::uint16_t>(marks >> 16)};
}

std::uint16_t text_mark(std::string_view text) {
  // FNV-1a, its two halves folded; 0 stays free for "not known".
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  const auto mark = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xffffu));
  return mark == 0 ? 1 : mark;
}

std::vector<std::string> RestartCheck::warnings(const BinaryRecord& record) {
  std::vector<std::string> said;
  const auto saved = state_origin(record);
  if (!saved) return said;
  if (!time_said_ && saved->time != run_.time) {
    time_said_ = true;
    said.push_back(messages::restart_at_another_time(saved->time, run_.time));
  }
  // A record saved before the marks were written tells neither: taken as
  // the run's own, as all were before.
  if (!run_said_ && saved->scenario != 0 && saved->network != 0) {
    const bool other_scenario = saved->scenario != run_.scenario;
    const bool other_network = saved->network != run_.network;
    if (other_scenario || other_network) {
      run_said_ = true;
      said.push_back(messages::restart_from_another_run(file_, identifier_, other_scenario,
                                                        other_network));
    }
  }
  return said;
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

namespace {
// The characters of 0x80 to 0x9F; the five codes the page leaves free keep their own value.
constexpr char16_t windows1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

std::string windows1252_to_utf8(std::string_view text) {
  const auto& high = windows1252_high;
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

std::optional<std::string> utf8_to_windows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += text[i++];
      continue;
    }
    // Two or three bytes: the page's characters all lie below U+10000.
    const std::size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t u = b & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      u = (u << 6) | (c & 0x3F);
    }
    // Overlong forms are no UTF-8: the one name would have two spellings.
    if (u < (length == 2 ? 0x80u : 0x800u)) return std::nullopt;
    i += length;
    if (u >= 0xA0 && u <= 0xFF) {
      out += static_cast<char>(u);
      continue;
    }
    const auto* at = std::find(std::begin(windows1252_high), std::end(windows1252_high), u);
    if (at == std::end(windows1252_high)) return std::nullopt;
    out += static_cast<char>(0x80 + (at - std::begin(windows1252_high)));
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

// Calls `each(name, type)` for every entry of the folder `dir` but "." and
// "..", in the order the system lists them, until it returns false; `type`
// is the entry's type as the listing gives it (DT_REG, DT_DIR, DT_LNK, ...,
// DT_UNKNOWN when it does not say). The errno that ended the listing, 0 when
// it ran to its end or was stopped. Names only, no path built for each
// entry: a run looks into its folder a few dozen times, and
// std::filesystem's iterator built and parsed a path for every entry each
// time, a third to a half of the instructions of a run of a small network.
template <class Each> int each_entry(const fs::path& dir, Each each) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!each(name, entry->d_type)) break;
  }
  ::closedir(listing);
  return error;
}

// The type of the entry `name` of `dir` as `wanted` tells it (a link
// followed to what it names), from the listing's `type` where it is known.
bool entry_is(const fs::path& dir, std::string_view name, unsigned char type, unsigned char wanted,
              std::error_code& ec) {
  if (type != DT_UNKNOWN && type != DT_LNK) {
    ec.clear();
    return type == wanted;
  }
  const fs::file_status status = fs::status(dir / name, ec);
  return wanted == DT_DIR ? fs::is_directory(status) : fs::is_regular_file(status);
}

} // namespace

int each_folder_name(const fs::path& dir, const std::function<bool(std::string_view name)>& each) {
  return each_entry(dir, [&](std::string_view name, unsigned char) { return each(name); });
}

std::optional<fs::path> find_existing(const fs::path& folder, std::string_view name) {
  const fs::path wanted = in_folder(folder, name);
  std::error_code ec;
  if (fs::is_regular_file(wanted, ec)) return wanted;
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  if (leaf.empty()) return std::nullopt;
  std::optional<fs::path> found;
  each_entry(dir, [&](std::string_view entry, unsigned char type) {
    if (!same_without_case(entry, leaf)) return true;
    // A match whose type cannot be known (a link to nothing) ends the search.
    if (entry_is(dir, entry, type, DT_REG, ec)) found = dir / entry;
    return !found && !ec;
  });
  return found;
}

std::optional<fs::path> find_entry(const fs::path& folder, std::string_view name) {
  if (auto file = find_existing(folder, name)) return file;
  const fs::path wanted = in_folder(folder, name);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(wanted, ec))) return wanted;
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  if (leaf.empty()) return std::nullopt;
  std::optional<fs::path> found;
  const int error = each_entry(dir, [&](std::string_view entry, unsigned char) {
    if (same_without_case(entry, leaf)) found = dir / entry;
    return !found;
  });
  if (found) return found;
  // A folder that cannot be searched (too many files open, access refused)
  // may hold the file: its opening then says why it cannot be read
  // (why_unreadable), never that it is not there. Short of memory, the run
  // is: no file is to blame.
  if (error == ENOMEM) throw std::bad_alloc();
  if (error != 0 && error != ENOENT && error != ENOTDIR) return wanted;
  return std::nullopt;
}

std::string why_unreadable(const fs::path& path, int error) {
  constexpr const char* not_a_file = "ce n est pas un fichier ordinaire";
  // Judged on the file opened: its name may stand for another by now.
  switch (error) {
    case input_changed_while_read: return "le fichier a change pendant sa lecture";
    case input_not_a_file: return not_a_file;
    case input_too_large: return "fichier trop grand";
    default: break;
  }
  std::error_code ec;
  const auto target = fs::status(path, ec);
  if (ec.value() == ELOOP) return system_cause_plain(ELOOP);
  if (fs::is_directory(target)) return system_cause_plain(EISDIR);
  if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(target))
    return "lien vers un fichier absent";
  if (fs::exists(target) && !fs::is_regular_file(target)) return not_a_file;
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
  each_entry(dir, [&](std::string_view other, unsigned char) {
    if (other != leaf && same_without_case(other, leaf)) others.push_back(dir / other);
    return true;
  });
  for (const auto& p : others) fs::remove(p, ec);
  return wanted;
}

std::vector<fs::path> files_without_case(const fs::path& folder, std::string_view name) {
  const fs::path wanted = in_folder(folder, name);
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  const std::string leaf = wanted.filename().string();
  std::vector<fs::path> found;
  each_entry(dir, [&](std::string_view entry, unsigned char type) {
    std::error_code type_ec;
    if (same_without_case(entry, leaf) && !entry_is(dir, entry, type, DT_DIR, type_ec))
      found.push_back(dir / entry);
    return true;
  });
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
