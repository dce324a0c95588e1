#include "engine_files.h"
#include "test_folder.h"
#include "unwritable_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ombreval::engines {
namespace {

using testing_support::SubFolder;

// The descriptor of the file a watch was last called for.
int last_fd = -1;

using testing_support::TestFolder;

TEST(TextFiles, ReaderDropsCarriageReturnsAndWriterEndsLinesWithCrLf) {
  TestFolder dir;
  dir.write("in.txt", "one\r\ntwo\nthree\r");
  auto in = TextReader::open(dir / "in.txt");
  ASSERT_TRUE(in);
  std::string line;
  std::vector<std::string> lines;
  while (in->next_line(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  in->rewind();
  ASSERT_TRUE(in->next_line(line));
  EXPECT_EQ(line, "one");

  {
    auto out = TextWriter::open(dir / "out.txt");
    out->line("a");
    out->empty_lines(1);
    out->line("b ");
  }
  EXPECT_EQ(dir.read("out.txt"), "a\r\n\r\nb \r\n");
}

// Notepad's "UTF-8 with BOM" puts EF BB BF before the first line: the
// reader reads it as absent, from the start and again after a rewind; the
// same bytes anywhere else are data.
TEST(TextFiles, AByteOrderMarkBeforeTheFirstLineIsReadAsAbsent) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string file;
    std::vector<std::string> lines;
  } rows[] = {
      {bom + "*SCENARIO\r\nDEMO\r\n", {"*SCENARIO", "DEMO"}},
      {bom + "DEMO", {"DEMO"}},
      {bom + "\r\nnext", {"", "next"}},
      {bom, {""}},
      {bom + bom + "x", {bom + "x"}},
      {"first\r\n" + bom + "second", {"first", bom + "second"}},
      {"a" + bom, {"a" + bom}},
      {"\xEF\xBB" + std::string("x"), {"\xEF\xBBx"}},
  };
  TestFolder dir;
  for (const auto& row : rows) {
    dir.write("f.txt", row.file);
    auto in = TextReader::open(dir / "f.txt");
    ASSERT_TRUE(in);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::string> lines;
      std::string line;
      while (in->next_line(line)) lines.push_back(line);
      EXPECT_EQ(lines, row.lines) << row.file << " pass " << pass;
      in->rewind();
    }
  }
}

// Every line end a text file may come with: LF, CR LF, a CR alone (an old
// Macintosh editor's), CRs doubled before an LF; the lines are the same from
// the start and after a seek, about 64 KiB as anywhere.
TEST(TextFiles, LineEndsOfEveryKindGiveTheSameLines) {
  TestFolder dir;
  struct Row {
    std::string text;
    std::vector<std::string> lines;
    bool last_ended;
  };
  const std::string big(70000, 'b');
  const Row rows[] = {
      {"one\rtwo\r\rthree\r", {"one", "two", "", "three"}, true},
      {"one\rtwo", {"one", "two"}, false},
      {"one\r\r\ntwo\r\n", {"one", "two"}, true},
      {"one\r\ntwo\rthree\n\nfour", {"one", "two", "three", "", "four"}, false},
      {"\r\r", {"", ""}, true},
      // A CR at the end of the first block, its LF or the next line in the second.
      {std::string(65535, 'a') + "\r\nz\r", {std::string(65535, 'a'), "z"}, true},
      {std::string(65535, 'a') + "\rz", {std::string(65535, 'a'), "z"}, false},
      {big + "\r" + big + "\r", {big, big}, true},
  };
  for (const Row& row : rows) {
    dir.write("f.txt", row.text);
    auto in = TextReader::open(dir / "f.txt");
    ASSERT_TRUE(in);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::string> lines;
      std::string line;
      bool ended = true;
      while (in->next_line(line)) {
        lines.push_back(line);
        ended = in->line_ended();
        EXPECT_EQ(in->line_number(), static_cast<long>(lines.size())) << row.text.size();
      }
      EXPECT_EQ(in->line_number(), static_cast<long>(lines.size())) << "at the end";
      EXPECT_EQ(lines, row.lines) << row.text.size();
      EXPECT_EQ(ended, row.last_ended) << row.text.size();
      EXPECT_EQ(in->bytes_read(), row.text.size() * static_cast<std::size_t>(pass + 1));
      in->rewind();
    }
  }
}

// A file of every length about 64 KiB is read whole, and one written to after its opening
// reads as it was at the opening: the lines and the byte count are that file's.
TEST(TextFiles, EveryLengthAndAGrowingFileReadWhole) {
  TestFolder dir;
  struct Row {
    std::size_t length;  // of the file at its opening
    std::string added;   // written after the opening
  };
  const Row rows[] = {{0, ""}, {1, ""}, {65535, ""}, {65536, ""}, {65537, ""},
                      {131072, ""}, {0, "late\r\n"}, {10, "late\r\nmore"}, {65536, "late"}};
  for (const Row& row : rows) {
    std::string text;
    while (text.size() < row.length) text += std::to_string(text.size() % 97) + "\n";
    text.resize(row.length, '\n');
    dir.write("f.txt", text);
    auto in = TextReader::open(dir / "f.txt");
    ASSERT_TRUE(in);
    const std::string whole = text;
    if (!row.added.empty()) dir.write("f.txt", text + row.added);
    std::string read;
    std::string line;
    while (in->next_line(line)) read += line + "\n";
    std::string expected;
    std::size_t from = 0;
    while (from < whole.size()) {
      std::size_t lf = whole.find('\n', from);
      if (lf == std::string::npos) lf = whole.size();
      std::string l = whole.substr(from, lf - from);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      expected += l + "\n";
      from = lf + 1;
    }
    EXPECT_EQ(read, expected) << row.length << " + " << row.added.size();
    EXPECT_EQ(in->bytes_read(), whole.size()) << row.length << " + " << row.added.size();
  }
}

// Long lines, a line longer than the writer's buffer, a CR LF at every offset
// about 64 KiB; the reader returns to its positions, with their numbers, far
// in the file and after a return; the writer's buffer reaches the file whole.
TEST(TextFiles, LongFilesReadAndWrittenWhole) {
  TestFolder dir;
  std::vector<std::string> lines;
  for (int k = 0; k < 30000; ++k) lines.push_back(std::string(static_cast<std::size_t>(k % 37), 'x') + std::to_string(k));
  lines[7000] = std::string(200000, 'L');
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  // A CR LF split at every offset near the first block's end.
  for (std::size_t pad = 0; pad < 4; ++pad) {
    const std::string file = std::string(65536 - pad, 'p') + "\r\n" + text + "last";
    dir.write("big.txt", file);
    auto in = TextReader::open(dir / "big.txt");
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(line.size(), 65536 - pad);
    std::uint64_t at_7000 = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k == 7000) at_7000 = in->position();
      ASSERT_TRUE(in->next_line(line));
      ASSERT_EQ(line, lines[k]) << k;
      // The padding line is line 1.
      if (k % 997 == 0) {
        ASSERT_EQ(in->line_number(), static_cast<long>(k) + 2) << k;
      }
    }
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(line, "last");
    const long last = static_cast<long>(lines.size()) + 2;
    EXPECT_EQ(in->line_number(), last);
    EXPECT_FALSE(in->next_line(line));
    EXPECT_EQ(in->line_number(), last);
    EXPECT_EQ(in->bytes_read(), file.size());
    in->seek(at_7000);
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(line, lines[7000]);
    EXPECT_EQ(in->line_number(), 7002);
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(line, lines[7001]);
    EXPECT_EQ(in->line_number(), 7003);
    // Sent back without reading, the reader still numbers the line last
    // read, however often it is asked, and goes on from where it was sent.
    in->seek(at_7000);
    EXPECT_EQ(in->line_number(), 7003);
    EXPECT_EQ(in->line_number(), 7003) << "asked again";
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(line, lines[7000]);
    EXPECT_EQ(in->line_number(), 7002);
    in->rewind();
    ASSERT_TRUE(in->next_line(line));
    EXPECT_EQ(in->line_number(), 1);
  }
  {
    auto out = TextWriter::open(dir / "out.txt");
    for (const auto& l : lines) out->line(l);
    EXPECT_EQ(out->bytes_written(), text.size());
  }
  EXPECT_EQ(dir.read("out.txt"), text);
}

// A file written anew replaces the old file of its name: nothing of the
// longer old content is left.
TEST(TextFiles, ReplacingWritesANewFile) {
  TestFolder dir;
  dir.write("out.txt", "old content, longer\r\n");
  dir.write("old.bin", std::string(100, 'x'));
  {
    auto out = TextWriter::open(dir / "out.txt");
    ASSERT_TRUE(out);
    out->line("new");
    auto records = DirectFile::open(dir / "old.bin", 4, DirectFile::Mode::replace);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->record_count(), 0);
    BinaryRecord r(4);
    r.put_i32(0, 7);
    records->write(1, r.bytes());
  }
  EXPECT_EQ(dir.read("out.txt"), "new\r\n");
  EXPECT_EQ(dir.read("old.bin"), std::string("\x07\0\0\0", 4));
}

// A symbolic link standing under the name of a file to write is replaced by
// the file, in every mode of writing: the file it points to is never written.
// A file updated in place or appended to starts from what the link showed.
TEST(TextFiles, ALinkUnderTheNameIsReplacedNeverWrittenThrough) {
  TestFolder dir;
  const SubFolder outside(dir, "outside");
  BinaryRecord seven(4);
  seven.put_i32(0, 7);
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    std::string expected;  // in the folder afterwards
  } rows[] = {
      {"replace.txt", [](const auto& p) { TextWriter::open(p)->line("new"); }, "new\r\n"},
      {"append.txt",
       [](const auto& p) { TextWriter::open(p, TextWriter::Mode::append)->line("new"); },
       "outside\r\nnew\r\n"},
      {"replace.bin",
       [&](const auto& p) { DirectFile::open(p, 4, DirectFile::Mode::replace)->write(1, seven.bytes()); },
       std::string("\x07\0\0\0", 4)},
      {"update.bin",
       [&](const auto& p) { DirectFile::open(p, 4, DirectFile::Mode::update)->write(3, seven.bytes()); },
       std::string("outside\r\x07\0\0\0", 12)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    outside.write(row.name, "outside\r\n");
    std::filesystem::create_symlink(outside / row.name, dir / row.name);
    row.write(dir / row.name);
    EXPECT_EQ(outside.read(row.name), "outside\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / row.name));
    EXPECT_EQ(dir.read(row.name), row.expected);
  }
  // A link that points nowhere is replaced as well.
  std::filesystem::create_symlink(outside / "nowhere", dir / "dangling.txt");
  TextWriter::open(dir / "dangling.txt")->line("new");
  EXPECT_FALSE(std::filesystem::exists(outside / "nowhere"));
  EXPECT_EQ(dir.read("dangling.txt"), "new\r\n");
}

// After a block of records read whole, a line of data is one left over (a
// record written twice, one too many); an identifier, a header or a section's
// name is not.
TEST(TextRecords, ADataLineLeftOverIsToldFromTheNextElement) {
  const struct {
    const char* line;
    bool data;
  } rows[] = {
      {"   0.00    0.00    0.10    0.40    1.00", true},
      {"1000.00 1500.00 2000.00", true},
      {"      10.2", true},
      {"    2", true},
      {"       1.2    CAC       C1", true},
      {"       0.2         -", true},
      {"DQ1", false},
      {"1001", false},  // a name of digits, in column 1
      {"P 12", false},
      {"*RS", false},
      {"'S1'", false},
      {"   CAC", false},
  };
  for (const auto& row : rows) EXPECT_EQ(data_record_line(row.line), row.data) << row.line;
}

// A value of a binary record that is no finite number is found by its number
// from 1, within the values asked for only (a text beside them is not read).
TEST(DirectFiles, TheFirstValueThatIsNoFiniteNumberIsFound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::vector<float> values;
    std::size_t offset;
    std::size_t count;
    int expected;
  } rows[] = {
      {{1.0f, -999.0f, 3.4e38f, 0.0f}, 0, 4, 0},
      {{1.0f, nan, 2.0f, 0.0f}, 0, 4, 2},
      {{1.0f, 2.0f, -inf, nan}, 0, 4, 3},
      {{inf, 2.0f, 3.0f, 0.0f}, 4, 3, 0},
      {{1.0f, 2.0f, 3.0f, nan}, 4, 3, 3},
      {{1.0f, 2.0f, 3.0f, nan}, 0, 3, 0},
  };
  for (const auto& row : rows) {
    BinaryRecord r(4 * row.values.size());
    for (std::size_t k = 0; k < row.values.size(); ++k) r.put_f32(4 * k, row.values[k]);
    EXPECT_EQ(r.first_non_finite(row.offset, row.count), row.expected);
  }
}

TEST(DirectFiles, RecordsAreNumberedFromOneAndLittleEndian) {
  TestFolder dir;
  auto f = DirectFile::open(dir / "d.bin", 16, DirectFile::Mode::replace);
  ASSERT_TRUE(f);
  BinaryRecord r(16);
  r.put_i32(0, 0x01020304);
  r.put_f32(4, 1.5f);
  r.put_text(8, "AB", 8);
  ASSERT_TRUE(f->write(3, r.bytes()));
  EXPECT_EQ(f->record_count(), 3);
  BinaryRecord back(16);
  ASSERT_TRUE(f->read(3, back.bytes()));
  EXPECT_EQ(back.get_i32(0), 0x01020304);
  EXPECT_EQ(back.get_f32(4), 1.5f);
  EXPECT_EQ(back.get_text(8, 8), "AB      ");
  EXPECT_TRUE(f->read(1, back.bytes()));  // a hole reads as zeros
  EXPECT_EQ(back.get_i32(0), 0);
  EXPECT_FALSE(f->read(4, back.bytes()));
  EXPECT_FALSE(f->read(0, back.bytes()));
  f.reset();
  const std::string bytes = dir.read("d.bin");
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes[32], '\x04');
  EXPECT_EQ(bytes[35], '\x01');

  // Update mode keeps what is there; read mode needs the file.
  auto again = DirectFile::open(dir / "d.bin", 16, DirectFile::Mode::update);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->record_count(), 3);
  EXPECT_FALSE(DirectFile::open(dir / "missing.bin", 16, DirectFile::Mode::read));
  auto created = DirectFile::open(dir / "new.bin", 16, DirectFile::Mode::update);
  EXPECT_TRUE(created);
  EXPECT_TRUE(dir.exists("new.bin"));
}

// A file opened to be read shows the records as they lie, a last record cut
// short counted in its bytes but not as a record; a record written to it
// afterwards changes that record only, and never the file.
TEST(DirectFiles, ReadModeShowsTheFileAsItLies) {
  TestFolder dir;
  std::string bytes(40, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  dir.write("r.bin", bytes);
  dir.write("empty.bin", "");
  auto f = DirectFile::open(dir / "r.bin", 16, DirectFile::Mode::read);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->byte_count(), 40);
  EXPECT_EQ(f->record_count(), 2);
  BinaryRecord r(16);
  ASSERT_TRUE(f->read(2, r.bytes()));
  EXPECT_EQ(r.get_text(0, 16), bytes.substr(16, 16));
  EXPECT_FALSE(f->read(3, r.bytes()));

  r.put_text(0, "NEW", 16);
  ASSERT_TRUE(f->write(1, r.bytes()));
  BinaryRecord back(16);
  ASSERT_TRUE(f->read(1, back.bytes()));
  EXPECT_EQ(back.get_text(0, 16), "NEW             ");
  ASSERT_TRUE(f->read(2, back.bytes()));
  EXPECT_EQ(back.get_text(0, 16), bytes.substr(16, 16));
  EXPECT_EQ(f->byte_count(), 40);
  f.reset();
  EXPECT_EQ(dir.read("r.bin"), bytes);

  auto empty = DirectFile::open(dir / "empty.bin", 16, DirectFile::Mode::read);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->record_count(), 0);
  EXPECT_FALSE(empty->read(1, back.bytes()));
}

// Records that do not all reach the file (a full disk, the limit on a
// file's size) are told, by the flush that wrote them and by the closing
// after it, with the system's reason: a result cut short is never taken for
// a whole one.
TEST(DirectFiles, RecordsThatDoNotReachTheFileAreTold) {
  TestFolder dir;
  BinaryRecord r(64);
  r.fill(std::byte{0x5A});
  for (const bool flushed_first : {true, false}) {
    SCOPED_TRACE(flushed_first ? "flushed, then closed" : "closed");
    auto f = DirectFile::open(dir / "r.res", 64, DirectFile::Mode::replace);
    ASSERT_TRUE(f);
    for (int k = 1; k <= 200; ++k) ASSERT_TRUE(f->write(k, r.bytes()));
    {
      const testing_support::FileSizeLimit limit(4096);
      if (flushed_first) {
        EXPECT_FALSE(f->flush());
      }
      EXPECT_FALSE(f->close());
    }
    EXPECT_EQ(f->write_error(), EFBIG);
    EXPECT_LE(std::filesystem::file_size(dir / "r.res"), 4096u);
  }
}

// The mark of a file's bytes is one function of the bytes, however they
// come: cut in pieces of any size as a writer hands them over, or read back
// from the file. Any change of them gives another: a bit anywhere, a byte
// more or less, zeros added, two words swapped (in one lane, and far apart
// in a file of values that differ only in their sign).
TEST(ContentMarks, OneMarkForTheSameBytesAndAnotherForAnyChange) {
  std::string bytes(1000, '\0');
  std::uint32_t seed = 12345;
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const auto mark_of = [](std::string_view text, std::size_t piece) {
    ContentMark mark;
    for (std::size_t at = 0; at < text.size(); at += piece) mark.add(text.substr(at, piece));
    return mark.value();
  };
  TestFolder dir;
  dir.write("bytes.bin", bytes);
  const std::uint64_t whole = mark_of(bytes, bytes.size());
  EXPECT_EQ(content_mark(dir / "bytes.bin"), whole);
  for (const std::size_t piece : {1u, 7u, 31u, 32u, 33u, 999u}) EXPECT_EQ(mark_of(bytes, piece), whole) << piece;
  EXPECT_EQ(content_mark(dir / "missing.bin"), 0u);

  // Words of two 4-byte reals: 0 then +1 or -1, the -1 at word `minus`
  // among `count` words.
  const auto signs = [](std::size_t count, std::size_t minus) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
      const float values[2] = {0.0f, k == minus ? -1.0f : 1.0f};
      text.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    return text;
  };
  std::vector<std::string> changed{bytes, "", std::string(1, '\0'), std::string(32, '\0'),
                                   bytes + '\0', bytes.substr(0, 999), signs(4096, 0),
                                   signs(4096, 4), signs(4096, 4092)};
  for (const std::size_t at : {0u, 31u, 32u, 500u, 999u}) {
    changed.push_back(bytes);
    changed.back()[at] = static_cast<char>(changed.back()[at] ^ 1);
  }
  changed.push_back(bytes);
  std::swap_ranges(changed.back().begin() + 64, changed.back().begin() + 72,
                   changed.back().begin() + 96);
  std::vector<std::uint64_t> marks;
  for (const auto& text : changed) marks.push_back(mark_of(text, 64));
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(std::adjacent_find(marks.begin(), marks.end()), marks.end());
  EXPECT_EQ(std::count(marks.begin(), marks.end(), 0u), 0);
}

// Each writer marks the bytes it leaves in the file as it writes them, with
// no reading back: many buffers of lines; records written out of order, then
// flushed, then one written again; records opened to be updated and left as
// they were. A file appended to, or opened to be read, has no mark.
TEST(ContentMarks, EachWriterMarksTheBytesItLeaves) {
  TestFolder dir;
  {
    auto out = TextWriter::open(dir / "lines.txt");
    for (int i = 0; i < 30000; ++i) out->line(std::string(static_cast<std::size_t>(i % 13), 'a') + "z");
    ASSERT_TRUE(out->close());
    EXPECT_EQ(out->written_mark(), content_mark(dir / "lines.txt"));
  }
  {
    auto more = TextWriter::open(dir / "lines.txt", TextWriter::Mode::append);
    more->line("more");
    ASSERT_TRUE(more->close());
    EXPECT_EQ(more->written_mark(), 0u);
  }
  BinaryRecord r(12);
  {
    auto records = DirectFile::open(dir / "r.res", 12, DirectFile::Mode::replace);
    for (const std::int64_t k : {9, 1, 4}) {
      r.put_i32(0, static_cast<std::int32_t>(k));
      ASSERT_TRUE(records->write(k, r.bytes()));
    }
    ASSERT_TRUE(records->flush());
    r.put_f32(4, 2.5f);
    ASSERT_TRUE(records->write(4, r.bytes()));
    ASSERT_TRUE(records->close());
    EXPECT_EQ(records->written_mark(), content_mark(dir / "r.res"));
  }
  const std::uint64_t records_mark = content_mark(dir / "r.res");
  auto updated = DirectFile::open(dir / "r.res", 12, DirectFile::Mode::update);
  ASSERT_TRUE(updated->close());
  EXPECT_EQ(updated->written_mark(), records_mark);
  auto read = DirectFile::open(dir / "r.res", 12, DirectFile::Mode::read);
  ASSERT_TRUE(read->close());
  EXPECT_EQ(read->written_mark(), 0u);
}

// The descriptors the process holds, and the bytes of its address space.
struct ProcessHoldings {
  std::size_t descriptors = 0;
  std::uint64_t mapped = 0;
};

ProcessHoldings holdings() {
  ProcessHoldings h;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
    ++h.descriptors;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto dash = line.find('-');
    const auto blank = line.find(' ');
    h.mapped += std::stoull(line.substr(dash + 1, blank - dash - 1), nullptr, 16) -
                std::stoull(line.substr(0, dash), nullptr, 16);
  }
  return h;
}

// A file changed at an instant of its reading (see watch_reads), read by
// both readers: the copy holds the version the file shows at its end whole
// (`read`), or the file is refused with `refusal` (an errno or an
// InputRefusal); never a mix of two versions, and never a read without end.
// At each size the copy is taken a way of its own (the heap, the kernel's
// copy into a file in memory, pages of the program's own for a large file):
// each row read twice leaves the process no descriptor and no mapping more
// after the second time than after the first.
TEST(InputFiles, AFileChangedAsItIsReadGivesOneVersionWholeOrIsRefused) {
  // A copy that never ends (the kernel's copy of a file cut under it, taken
  // again without end) ends the test program here rather than hanging it.
  ::alarm(120);
  // The test's own large strings in mappings of their own, given back when
  // freed: the heap then does not grow between the two reads of a row.
  ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  for (const std::size_t size : {std::size_t{6000}, std::size_t{100000}, std::size_t{9} << 20}) {
  const std::string older(size, 'o');
  const std::string newer(size, 'n');
  const std::string longer = newer + newer;
  const std::size_t half = size / 2;
  const std::size_t cut = size / 6;
  using Change = std::function<void(const std::filesystem::path&, int)>;
  const auto in_place = [](const std::filesystem::path& p, const std::string& bytes,
                           std::size_t from, std::size_t count) {
    const int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data() + from, count, static_cast<off_t>(from)),
              static_cast<ssize_t>(count));
    ::close(fd);
  };
  const struct {
    const char* name;
    ReadInstant instant;
    Change change;  // given the file and the call's number (from 1)
    std::string read;
    int refusal;
  } rows[] = {
      {"copied over with a longer file", ReadInstant::while_reading,
       [&](const auto& p, int call) {
         if (call == 1) std::ofstream(p, std::ios::binary | std::ios::trunc) << longer;
       },
       longer, 0},
      {"cut short", ReadInstant::while_reading,
       [&](const auto& p, int call) {
         if (call == 1) std::filesystem::resize_file(p, cut);
       },
       older.substr(0, cut), 0},
      {"rewritten in place in two writes", ReadInstant::while_reading,
       [&](const auto& p, int call) {
         if (call <= 2) in_place(p, newer, call == 1 ? 0 : half, call == 1 ? half : size - half);
       },
       newer, 0},
      {"rewritten at every copy", ReadInstant::while_reading,
       [&](const auto& p, int call) { in_place(p, call % 2 == 1 ? newer : older, 0, size); }, "",
       input_changed_while_read},
      {"replaced by a link to /dev/zero", ReadInstant::before_opening,
       [](const auto& p, int) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink("/dev/zero", p);
       },
       "", input_not_a_file},
      {"replaced by a FIFO", ReadInstant::before_opening,
       [](const auto& p, int) {
         std::filesystem::remove(p);
         ::mkfifo(p.c_str(), 0600);
       },
       "", input_not_a_file},
      {"replaced by a folder", ReadInstant::before_opening,
       [](const auto& p, int) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       "", input_not_a_file},
      {"past the largest input", ReadInstant::while_reading,
       [](const auto& p, int call) {
         if (call == 1) std::filesystem::resize_file(p, max_input_size + 1);
       },
       "", input_too_large},
      // A descriptor that reads nothing in place of the file's: the copy's
      // read fails (the kernel's copy first, where it is taken), and says
      // why.
      {"its read failing", ReadInstant::while_reading,
       [](const auto& p, int) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
         ::dup2(fd, last_fd);
         ::close(fd);
       },
       "", EBADF},
  };
  TestFolder dir;
  for (const auto& row : rows) {
    for (const bool records : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (records ? ", a file of records" : ", a text") +
                   ", " + std::to_string(size) + " bytes");
      ProcessHoldings after_first;
      for (const int time : {1, 2}) {
      const auto path = dir / "f.bin";
      std::filesystem::remove_all(path);
      dir.write("f.bin", older);
      std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                 std::chrono::hours(1));
      int calls = 0;
      watch_reads([&](const std::filesystem::path& p, ReadInstant instant, int fd) {
        last_fd = fd;
        if (instant == row.instant && p == path) row.change(p, ++calls);
      });
      errno = 0;
      std::string read;
      bool opened = false;
      if (records) {
        auto f = DirectFile::open(path, 1000, DirectFile::Mode::read);
        const int error = errno;
        if ((opened = f != nullptr)) {
          BinaryRecord r(1000);
          for (std::int64_t k = 1; f->read(k, r.bytes()); ++k) read += r.get_text(0, 1000);
          const auto whole = static_cast<std::int64_t>(row.read.size());
          EXPECT_EQ(f->byte_count(), whole);
          if (whole % 1000 != 0) {
            const auto last = static_cast<std::size_t>(whole / 1000 * 1000);
            read += row.read.substr(last);  // the record cut short that read() does not give
          }
        }
        errno = error;
      } else if (auto in = TextReader::open(path)) {
        opened = true;
        std::string line;
        while (in->next_line(line)) read += line;
      }
      const int error = errno;
      watch_reads(nullptr);
      EXPECT_EQ(opened, row.refusal == 0);
      if (!opened) {
        EXPECT_EQ(error, row.refusal);
      }
      EXPECT_TRUE(read == row.read) << read.size() << " bytes read for " << row.read.size();
      if (row.instant == ReadInstant::while_reading && row.refusal != input_changed_while_read) {
        EXPECT_LE(calls, 3);
      }
      read = std::string();
      std::filesystem::remove_all(path);
      if (time == 1) {
        after_first = holdings();
      } else {
        const ProcessHoldings now = holdings();
        EXPECT_EQ(now.descriptors, after_first.descriptors);
#ifndef __SANITIZE_ADDRESS__  // its allocator keeps freed memory for a while
        EXPECT_LE(now.mapped, after_first.mapped + (std::uint64_t{64} << 10));
#endif
      }
      }
    }
  }
  }
  ::alarm(0);
}

// Where the process gets no huge pages (PR_SET_THP_DISABLE, as a system
// set to "never"), the copy of a file of records costs the plain pages of
// its bytes, not those of the 2 MiB it is rounded to: a copy of 100 KB
// faults in a few pages, where the whole rounded size took 512.
TEST(DirectFiles, WithoutHugePagesACopyTakesThePagesOfItsBytesOnly) {
  TestFolder dir;
  dir.write("r.bin", std::string(100000, 'r'));
  EXPECT_EXIT(
      {
        ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        auto f = DirectFile::open(dir / "r.bin", 1000, DirectFile::Mode::read);
        rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        const long faults = after.ru_minflt - before.ru_minflt;
        std::fprintf(stderr, "%ld page faults\n", faults);
        std::_Exit(f && f->record_count() == 100 && faults < 100 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The pages resident in this process (/proc/self/statm).
long resident_pages() {
  long size = 0;
  long resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident;
}

// The page faults and resident pages `open_file` takes.
struct OpeningCost {
  long faults;
  long pages;
};
OpeningCost opening_cost(const std::function<void()>& open_file) {
  rusage before {};
  ::getrusage(RUSAGE_SELF, &before);
  const long pages_before = resident_pages();
  open_file();
  rusage after {};
  ::getrusage(RUSAGE_SELF, &after);
  return {after.ru_minflt - before.ru_minflt, resident_pages() - pages_before};
}

// In a process of its own: ends it with 0 when the copy of `file`, whole, took
// no more page faults than a read-only mapping of it (or one for each 64 KiB,
// where the system puts a file's cache in place in larger pieces), and no
// more resident memory than the mapping and `extra` bytes.
[[noreturn]] void copy_costs_no_more_than_a_mapping(const std::filesystem::path& file,
                                                     std::size_t bytes, long extra, bool records,
                                                     bool huge_pages_off) {
  if (huge_pages_off) ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  void* mapped = nullptr;
  const OpeningCost mapping = opening_cost([&] {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
  });
  if (mapped == MAP_FAILED) std::_Exit(2);
  ::munmap(mapped, bytes);
  std::unique_ptr<DirectFile> f;
  std::unique_ptr<TextReader> in;
  const OpeningCost copy = opening_cost([&] {
    if (records) f = DirectFile::open(file, 1000, DirectFile::Mode::read);
    else in = TextReader::open(file);
  });
  std::string line;
  const bool whole = records ? f && f->byte_count() == static_cast<std::int64_t>(bytes)
                             : in && in->next_line(line) && line.size() == bytes;
  std::fprintf(stderr, "mapping: %ld faults, %ld pages; copy: %ld faults, %ld pages\n",
               mapping.faults, mapping.pages, copy.faults, copy.pages);
  // A few faults and pages more for the reader itself and the allocator's own (up to 168 KiB
  // resident more, seen with eight such tests at once; a copy rounded to a huge page takes 2 MiB
  // more, one faulted page by page hundreds of faults).
  const long page = ::sysconf(_SC_PAGESIZE);
  const long faults = std::max(mapping.faults, static_cast<long>(bytes >> 16));
  std::_Exit(whole && copy.faults <= faults + 8 &&
                     copy.pages * page <= mapping.pages * page + std::max(extra, 256L * 1024)
                 ? 0
                 : 1);
}

// The copy of a file, text or records, costs no more page faults and no more
// resident memory than a read-only mapping of the file would, with huge pages
// as the system gives them and with none for the process: no huge page for a
// small file, and no plain page faulted one by one. A large copy may be
// rounded up to whole huge pages: a quarter more memory at most.
TEST(InputFiles, ACopyCostsNoMorePageFaultsOrMemoryThanAMappingOfTheFile) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator and shadow memory take pages of their own";
#endif
  TestFolder dir;
  const struct {
    std::size_t bytes;
    long extra;
  } cases[] = {{100000, 0}, {1623188, 0}, {9000000, 9000000 / 4}};
  for (const auto& c : cases) {
    dir.write("f.bin", std::string(c.bytes, 'r'));
    for (const bool huge_pages_off : {false, true}) {
      for (const bool records : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << (records ? "records" : "text")
                                        << (huge_pages_off ? ", no huge pages" : ""));
        EXPECT_EXIT(copy_costs_no_more_than_a_mapping(dir / "f.bin", c.bytes, c.extra, records,
                                                      huge_pages_off),
                    testing::ExitedWithCode(0), "");
      }
    }
  }
}

// A copy is taken whole where the process may write no file that large (a
// write beyond the limit would end it on its signal) and where it has one
// descriptor left, the file's own.
TEST(InputFiles, ACopyIsTakenUnderAFileSizeLimitAndWithOneDescriptorLeft) {
  TestFolder dir;
  const std::string content(100000, 'r');
  dir.write("f.bin", content);
  const auto copied_whole = [&] {
    const auto f = DirectFile::open(dir / "f.bin", 1000, DirectFile::Mode::read);
    const auto in = TextReader::open(dir / "f.bin");
    std::string line;
    return f && f->byte_count() == static_cast<std::int64_t>(content.size()) && in &&
           in->next_line(line) && line == content;
  };
  EXPECT_EXIT(
      {
        testing_support::FileSizeLimit limit(4096, true);
        std::_Exit(copied_whole() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
#ifndef __SANITIZE_ADDRESS__  // its runtime needs descriptors of its own to check an object's type
  EXPECT_EXIT(
      {
        const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // the lowest descriptor free
        if (next < 0) std::_Exit(2);
        ::close(next);
        rlimit one_left {};
        one_left.rlim_cur = one_left.rlim_max = static_cast<rlim_t>(next) + 1;
        ::setrlimit(RLIMIT_NOFILE, &one_left);
        std::_Exit(copied_whole() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
#endif
}

TEST(FileNames, FoundWithoutRegardToCaseAndWrittenOnce) {
  TestFolder dir;
  dir.write("X.NOD", "n");
  const auto found = find_existing(dir.path(), "x.nod");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "X.NOD");
  EXPECT_FALSE(find_existing(dir.path(), "y.nod"));

  const auto target = prepare_for_write(dir.path(), "x.nod");
  EXPECT_EQ(target.filename(), "x.nod");
  EXPECT_FALSE(dir.exists("X.NOD"));

  std::filesystem::create_directories(dir / "sub");
  dir.write("sub/A.txt", "a");
  EXPECT_TRUE(find_existing(dir.path(), "sub\\a.TXT"));

  // What else a folder holds under such a name, as each look sees it: a link
  // is taken for what it names, a folder or a link to nothing is no file.
  std::filesystem::create_directories(dir / "F.NOD");
  std::filesystem::create_symlink("sub/A.txt", dir / "L.NOD");
  std::filesystem::create_directory_symlink("F.NOD", dir / "K.NOD");
  std::filesystem::create_symlink("absent", dir / "G.NOD");
  const struct {
    const char* name;
    bool file;        // find_existing
    bool entry;       // find_entry
    bool removable;   // files_without_case
  } entries[] = {
      {"f.nod", false, true, false},
      {"l.nod", true, true, true},
      {"k.nod", false, true, false},
      {"g.nod", false, true, true},
      {"z.nod", false, false, false},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    const std::string upper = std::string(1, char(std::toupper(e.name[0]))) + ".NOD";
    const auto there = [&](bool yes) {
      return yes ? std::optional<std::filesystem::path>(dir / upper) : std::nullopt;
    };
    EXPECT_EQ(find_existing(dir.path(), e.name), there(e.file));
    EXPECT_EQ(find_entry(dir.path(), e.name), there(e.entry));
    const auto removable = files_without_case(dir.path(), e.name);
    EXPECT_EQ(removable, e.removable ? std::vector{dir / upper} : std::vector<std::filesystem::path>{});
  }
  // Its names in other cases gone, the name written stays alone.
  dir.write("l.NOD", "n");
  EXPECT_EQ(prepare_for_write(dir.path(), "l.NOD").filename(), "l.NOD");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "L.NOD")));
  EXPECT_TRUE(dir.exists("l.NOD"));
}

TEST(FileNames, NamesOfTheCodePageAreTheFilesUtf8Names) {
  const struct {
    std::string page;  // Windows-1252
    std::string utf8;
  } cases[] = {
      {"Reseau-1", "Reseau-1"},
      {"\xC9t\xE9_2024", "\xC3\x89t\xC3\xA9_2024"},                 // Été_2024
      {"R\xE9seau Nord", "R\xC3\xA9seau Nord"},                       // Réseau Nord
      {"C\x9Cur \xC0 \xFF", "C\xC5\x93ur \xC3\x80 \xC3\xBF"},         // Cœur À ÿ
      {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},               // €ŠŸ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows1252_to_utf8(c.page), c.utf8) << c.utf8;
    EXPECT_EQ(utf8_to_windows1252(c.utf8), c.page) << c.utf8;
  }
  // A name on disk with no form in the page: cut, overlong, a character the
  // page lacks, a byte of the page itself.
  for (const std::string name : {"\xC3", "\xC0\xAE", "\xE2\x82", "\xE6\xBC\xA2", "\xC9t\xE9"})
    EXPECT_FALSE(utf8_to_windows1252(name)) << name;

  // Found, written and removed under the UTF-8 name, whatever the letter case.
  TestFolder dir;
  dir.write("\xC3\x89t\xC3\xA9_2024_R\xC3\xA9seau Nord.GEN", "g");
  const std::string prefix = "\xC9t\xE9_2024_R\xE9seau Nord";
  const auto found = find_existing(dir.path(), prefix + ".gen");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "\xC3\x89t\xC3\xA9_2024_R\xC3\xA9seau Nord.GEN");
  EXPECT_EQ(prepare_for_write(dir.path(), prefix + ".sor").filename(),
            "\xC3\x89t\xC3\xA9_2024_R\xC3\xA9seau Nord.sor");
  remove_without_case(dir.path(), prefix + ".GEN");
  EXPECT_FALSE(dir.exists("\xC3\x89t\xC3\xA9_2024_R\xC3\xA9seau Nord.GEN"));
}

TEST(FileNames, IdentifierSafety) {
  EXPECT_TRUE(identifier_is_safe("Pluie10_Reseau-1"));
  EXPECT_FALSE(identifier_is_safe("../etc"));
  EXPECT_FALSE(identifier_is_safe("a/b"));
  EXPECT_FALSE(identifier_is_safe("a\\b"));
}

} // namespace
} // namespace ombreval::engines

namespace ombreval::engines {
namespace {

// Every cause of the table in French, in the plain letters of the engines'
// messages; a file found and removed before its opening is said gone, never
// by a number of the system's.
TEST(FileNames, TheCausesOfAFailureAreFrench) {
  const std::pair<int, const char*> causes[] = {
      {EACCES, "acces refuse"},
      {EPERM, "acces refuse"},
      {ENOENT, "fichier ou dossier introuvable"},
      {ELOOP, "boucle de liens symboliques"},
      {ENOSPC, "disque plein"},
      {EDQUOT, "quota du disque depasse"},
      {EFBIG, "taille de fichier limite depassee"},
      {EROFS, "systeme de fichiers en lecture seule"},
      {EIO, "erreur d entree-sortie"},
      {EISDIR, "un dossier porte ce nom"},
      {EMFILE, "trop de fichiers ouverts"},
      {ENFILE, "trop de fichiers ouverts"},
      {ENOMEM, "memoire insuffisante"},
      {ENAMETOOLONG, "nom de fichier trop long"},
      {ENOTDIR, "un element du chemin n est pas un dossier"},
      {EBUSY, "fichier occupe"},
      {ETXTBSY, "fichier occupe"},
      {EXDEV, "dossiers sur deux systemes de fichiers"},
      {EPROTO, "erreur systeme 71"},
  };
  TestFolder dir;
  for (const auto& [error, cause] : causes) {
    SCOPED_TRACE(error);
    EXPECT_EQ(why_not_written(dir / "absent.sor", error), cause);
  }
  dir.write("DEMO.cmd", "*SCENARIO\r\n");
  const auto found = find_entry(dir.path(), "demo.cmd");
  ASSERT_TRUE(found);
  std::filesystem::remove(*found);
  EXPECT_EQ(why_unreadable(*found, 0), "fichier ou dossier introuvable");
}

} // namespace
} // namespace ombreval::engines

namespace ombreval::engines {
namespace {

// A state record tells what it was saved from only when it bears the mark a
// save writes: a record without it (written by hand, or by a run that saved
// no time) tells nothing, whatever its last bytes hold; one saved before the
// scenario and the element list were marked tells its time alone.
TEST(DirectFiles, AStateRecordGivesWhatItWasSavedFromOnlyUnderItsMark) {
  BinaryRecord record(812);
  record.put_f32(808, 60.0f);
  EXPECT_EQ(state_origin(record), std::nullopt);
  mark_state_origin(record, {90.0f, 7, 65535});
  EXPECT_EQ(state_origin(record), (StateOrigin{90.0f, 7, 65535}));
  record.put_i32(800, 0);
  EXPECT_EQ(state_origin(record), (StateOrigin{90.0f, 0, 0}));
  record.put_text(804, "TSAX", 4);
  EXPECT_EQ(state_origin(record), std::nullopt);
}

} // namespace
} // namespace ombreval::engines
