#include "canvas/drawing_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "canvas/large_blocks.h"

namespace ombreval::canvas {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each test, removed at the end.
class DrawingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("ombreval_drawing_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }

  fs::path folder;
};

// A drawing holding every object type, decorations, empty and accented tag values, a shared
// picture, a hidden data record and page settings of its own.
void BuildFixture(Canvas& c) {
  PageSettings page;
  page.backColour = 0xC0C0C0;
  page.area = {0, 0, 40000, 30000};
  page.grid = true;
  page.gridStep = {62, 62};
  c.SetPage(page);
  auto symbol = std::make_shared<Picture>(
      Picture{"svg", {'<', 's', 'v', 'g', '>', 0xC3, 0xA9, '<', '/', 's', 'v', 'g', '>'}});
  c.SetCurrentObject(kTemplate);
  c.SetPicture(symbol);
  c.SetLineWidth(-50);

  const Handle n1 = c.AddPicture({0, 0, 240, 240});
  c.SetTag("Id", "Nod_1");
  c.SetTag("libell", "Nod_1");
  c.SetTag("iName", "99");
  c.SetTag("Xus", "1234.5");
  c.SetTag("UsId", "");
  const Handle n2 = c.AddPicture({5000, 0, 5240, 240});
  c.SetTag("Id", "Nod_2");
  c.SetTag("libell", "Nœud aval «été»");
  c.SetTag("iName", "99");
  c.AddConnector(n1, n2);
  c.SetTag("Id", "Cac_1");
  c.SetTag("iName", "5");
  c.SetTag("IdSect", "");
  c.SetTag("L", "50.25");
  c.SetLineColour(16711680);
  c.SetFinish(2);
  c.SetHotSpot({true, 2, 3});
  c.SetLineEnd(4, {5, -240, -240, 16711680, 0});
  c.SetLineEnd(1, {0, -2.5, 0, 0, 1});

  c.AddPrimitive(ObjectType::Line, {0, 1000, 100, 1100});
  c.AddPrimitive(ObjectType::Rectangle, {10, 10, 20, 20});
  c.AddPrimitive(ObjectType::Ellipse, {30, 30, 60, 50});
  c.SetFillStyle(0);
  c.SetFillColour(65535);
  c.AddPrimitive(ObjectType::Arc, {0, 0, 100, 100});
  c.SetPoints({{0, 50}, {50, 0}});
  c.AddPrimitive(ObjectType::Polygon, {0, 0, 0, 0});
  c.SetPoints({{0, 0}, {100, 0}, {50, 80}});
  c.AddPrimitive(ObjectType::Polyline, {0, 0, 0, 0});
  c.SetPoints({{-100, -100}, {0, 100}, {100, -100}, {200, 100}});
  c.SetLineStyle(2);
  c.AddText({100, 100, 900, 300}, "Bassin de rétention \"Sud\"\nligne 2");
  TextStyle font;
  font.font = "DejaVu Sans";
  font.height = -180;
  font.angle = 45.5;
  font.colour = 255;
  font.bold = true;
  font.underline = true;
  font.horizontal = HorizontalAlign::Centre;
  font.vertical = VerticalAlign::Bottom;
  font.frame = TextFrame::Boxed;
  c.SetTextStyle(font);
  // A picture of its own, with bytes that are not text.
  c.SetCurrentObject(kTemplate);
  c.SetPicture(std::make_shared<Picture>(Picture{"png", {0x89, 'P', 'N', 'G', 0x00, 0xFF}}));
  c.AddPicture({2000, 2000, 2100, 2100});
  c.SetCurrentObject(kTemplate);
  c.SetPicture(symbol);
  // The shapes of the drawing tools; a group of two; one object sent to the back.
  const Handle chord = c.AddPrimitive(ObjectType::Chord, {3000, 0, 3400, 300});
  c.SetShape({3000, 0, 3400, 300}, {{3400, 150}, {3000, 150}});
  const Handle pie = c.AddPrimitive(ObjectType::Pie, {3500, 0, 3900, 300});
  c.SetShape({3500, 0, 3900, 300}, {{3900, 150}, {3700, 0}});
  c.AddPrimitive(ObjectType::Bezier, {0, 0, 0, 0});
  c.SetPoints({{0, 0}, {100, -200}, {300, 200}, {400, 0}});
  c.SendToBack();
  c.AddPrimitive(ObjectType::DimensionLine, {0, 0, 0, 0});
  c.SetPoints({{0, 500}, {2000, 500}});
  c.SetText("20.00 m");
  c.SelectNone();
  for (Handle h : {chord, pie}) {
    c.SetCurrentObject(h);
    c.SetSelected(true);
  }
  c.GroupSelection();
  c.SelectNone();
  // A hidden data record.
  c.AddPrimitive(ObjectType::Rectangle, {39880, 29880, 40120, 30120});
  c.SetHidden(true);
  c.SetTag("Id", "ParamReseau");
  c.SetTag("CalcMode", "0");
  c.SetTag("Commentaire", "débit à l'exutoire");
  c.SetTag("Vide", "");
}

TEST_F(DrawingFileTest, SaveLoadSaveGivesTheSameBytes) {
  Canvas original;
  BuildFixture(original);
  const fs::path first = folder / "reseau.mtf";
  WriteDrawingFile(original, first);

  Canvas loaded;
  loaded.AddPrimitive(ObjectType::Ellipse, {0, 0, 1, 1});  // replaced by the load
  const std::vector<Handle> handles = ReadDrawingFile(loaded, first, LoadMode::Replace);
  ASSERT_EQ(handles.size(), original.ObjectCount());
  EXPECT_EQ(loaded.ObjectCount(), original.ObjectCount());
  const fs::path second = folder / "copie.mtf";
  WriteDrawingFile(loaded, second);
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
  EXPECT_EQ(SerializeDrawing(loaded), SerializeDrawing(original));
  EXPECT_EQ(FolderEntries().size(), 2u);  // no temporary file left

  // What the bytes hold, object by object.
  auto o = original.Objects().begin();
  for (Handle h : handles) {
    const CanvasObject& a = o->second;
    const CanvasObject& b = *loaded.Find(h);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.bounds, b.bounds);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.lineEnds, b.lineEnds);
    EXPECT_EQ(a.hidden, b.hidden);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(original.GroupMembers(o->first).size(), loaded.GroupMembers(h).size());
    EXPECT_EQ(a.picture == nullptr, b.picture == nullptr);
    if (a.picture && b.picture) {
      EXPECT_EQ(*a.picture, *b.picture);
    }
    ++o;
  }
  EXPECT_EQ(loaded.Page(), original.Page());
  EXPECT_EQ(loaded.TemplateAttributes(), original.TemplateAttributes());
  EXPECT_EQ(*loaded.TemplatePicture(), *original.TemplatePicture());
  // The two nodes share one picture again; the link is joined to them.
  EXPECT_EQ(loaded.Find(handles[0])->picture, loaded.Find(handles[1])->picture);
  EXPECT_EQ(loaded.Find(handles[2])->ends, (std::array<Handle, 2>{handles[0], handles[1]}));
  EXPECT_EQ(loaded.ConnectorCount(handles[1]), 1);
  // Searches work on the loaded drawing.
  EXPECT_EQ(loaded.FindFirstByTag("Id", "ParamReseau"), handles.back());
  EXPECT_EQ(loaded.Tag("Vide"), "");
  EXPECT_TRUE(loaded.HasTag("Vide"));
}

TEST_F(DrawingFileTest, AFirstVersionFileStillReads) {
  // As the first version wrote them: no alignment, group or layer, and the earlier shape kinds.
  const std::string first =
      "{\"format\":\"ombreval-drawing\",\"version\":1,\n"
      "\"page\":{\"backColour\":16777215,\"area\":[0,0,20000,15000],\"grid\":false,"
      "\"gridStep\":[124,124],\"highlight\":[255,14120960,65280,16711680]},\n"
      "\"pictures\":[],\n\"template\":{\"line\":[0,1,0],\"fill\":[1,16777215]},\n"
      "\"objects\":[\n"
      "{\"type\":10,\"bounds\":[100,100,900,300],\"text\":\"Légende\",\"line\":[0,1,0],"
      "\"fill\":[1,16777215],\"font\":{\"name\":\"Arial\",\"height\":-120,\"width\":0,"
      "\"angle\":30,\"colour\":0,\"styles\":[false,false,false,false]},\"tags\":[]},\n"
      "{\"type\":9,\"bounds\":[0,0,10,10],\"points\":[[0,0],[10,10]],\"line\":[0,1,0],"
      "\"fill\":[1,16777215],\"tags\":[[\"Id\",\"X\"]]}]}\n";
  const fs::path path = folder / "ancien.mtf";
  WriteBytes(path, first);
  Canvas canvas;
  const std::vector<Handle> handles = ReadDrawingFile(canvas, path, LoadMode::Replace);
  ASSERT_EQ(handles.size(), 2u);
  const TextStyle& t = canvas.Find(handles[0])->attributes.text;
  EXPECT_EQ(t.horizontal, HorizontalAlign::Left);
  EXPECT_EQ(t.vertical, VerticalAlign::Top);
  EXPECT_EQ(t.frame, TextFrame::Standard);
  EXPECT_EQ(t.angle, 30.0);
  EXPECT_EQ(canvas.Find(handles[1])->group, kNoObject);
  EXPECT_EQ(canvas.Find(handles[1])->layer, 0);
  // Saved again, it is written in the current version.
  WriteDrawingFile(canvas, path);
  EXPECT_EQ(ReadBytes(path).rfind("{\"format\":\"ombreval-drawing\",\"version\":2,", 0), 0u);
}

TEST_F(DrawingFileTest, APartOfAGroupCopiedIsAGroupOfItsOwn) {
  Canvas source;
  const Handle a = source.AddPrimitive(ObjectType::Ellipse, {0, 0, 10, 10});
  const Handle b = source.AddPrimitive(ObjectType::Ellipse, {90, 0, 100, 10});
  const Handle c = source.AddPrimitive(ObjectType::Ellipse, {90, 90, 100, 100});
  for (Handle h : {a, b, c}) {
    source.SetCurrentObject(h);
    source.SetSelected(true);
  }
  source.GroupSelection();
  source.SetCurrentObject(a);
  source.SetSelected(false);  // b and c copied without the group's first member
  const std::string payload = SerializeDrawing(source, DrawingScope::Selection);
  Canvas target;
  target.AddPrimitive(ObjectType::Rectangle, {0, 0, 1, 1});
  const std::vector<Handle> pasted = PasteDrawing(target, payload);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(target.GroupMembers(pasted[1]), pasted);
  EXPECT_EQ(target.Find(pasted[0])->group, pasted[0]);
}

// A large drawing (here 40 MB of tag values) is read through memory of its own: it comes back
// whole, and a second file read after it is not mixed with it.
TEST_F(DrawingFileTest, ALargeDrawingReadsBackWhole) {
  Canvas original;
  for (int i = 0; i < 4; ++i) {
    original.AddPrimitive(ObjectType::Rectangle, {i * 10, 0, i * 10 + 5, 5});
    original.SetTag("Id", "Grand_" + std::to_string(i));
    original.SetTag("Note", std::string(10'000'000, static_cast<char>('a' + i)));
  }
  const fs::path large = folder / "grand.mtf";
  WriteDrawingFile(original, large);
  ASSERT_GT(fs::file_size(large), 40'000'000u);
  Canvas small;
  small.AddPrimitive(ObjectType::Ellipse, {0, 0, 1, 1});
  small.SetTag("Id", "Petit");
  const fs::path other = folder / "petit.mtf";
  WriteDrawingFile(small, other);

  for (const fs::path& path : {large, other, large}) {
    Canvas loaded;
    ReadDrawingFile(loaded, path, LoadMode::Replace);
    EXPECT_EQ(SerializeDrawing(loaded), SerializeDrawing(path == large ? original : small));
  }
}

// A drawing of some 10 MB, which the reader takes in pieces side by side: the fixture, then a
// chain of nodes and links, with a group whose two members lie at either end of the drawing.
void BuildLargeFixture(Canvas& c) {
  BuildFixture(c);
  const std::string note(1000, 'n');
  std::vector<Handle> nodes;
  for (int i = 0; i < 8000; ++i) {
    nodes.push_back(c.AddPicture({i * 10, 0, i * 10 + 8, 8}));
    c.SetTag("Id", "Nod_" + std::to_string(i));
    c.SetTag("libell", "Nœud " + std::to_string(i));
    c.SetTag("Note", note);
    if (i > 0) {
      c.AddConnector(nodes[static_cast<std::size_t>(i) - 1], nodes.back());
      c.SetTag("Id", "Cac_" + std::to_string(i));
    }
  }
  c.SelectNone();
  for (Handle h : {nodes.front(), nodes.back()}) {
    c.SetCurrentObject(h);
    c.SetSelected(true);
  }
  c.GroupSelection();
  c.SelectNone();
}

// Where the reader of a text meets a fault, as its message gives it.
std::string FaultAt(std::string_view text, std::size_t at, const std::string& why) {
  const std::size_t lineStart = text.rfind('\n', at - 1);
  const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  return "ligne " + std::to_string(line + 1) + ", colonne " + std::to_string(at - lineStart) +
         " : " + why;
}

// The objects of two canvases, handle by handle; pictures by their bytes.
void ExpectSameObjects(const Canvas& a, const Canvas& b, const char* what) {
  ASSERT_EQ(a.ObjectCount(), b.ObjectCount()) << what;
  auto ib = b.Objects().begin();
  for (auto ia = a.Objects().begin(); ia != a.Objects().end(); ++ia, ++ib) {
    ASSERT_EQ(ia->first, ib->first) << what;
    CanvasObject x = ia->second;
    CanvasObject y = ib->second;
    ASSERT_EQ(x.picture == nullptr, y.picture == nullptr) << what << ", object " << ia->first;
    if (x.picture) {
      ASSERT_EQ(*x.picture, *y.picture) << what << ", object " << ia->first;
    }
    x.picture = y.picture = nullptr;
    ASSERT_EQ(x, y) << what << ", object " << ia->first;
  }
}

// A large drawing is written by several threads and read in pieces side by side: the file holds
// the same text as the drawing written in memory, and every way of reading it gives back the
// objects as they were, handle by handle.
TEST_F(DrawingFileTest, ALargeDrawingIsWrittenAndReadInPiecesWhole) {
  Canvas source;
  BuildLargeFixture(source);
  const std::string good = SerializeDrawing(source);
  ASSERT_GT(good.size(), 9'000'000u);  // eight pieces of a megabyte or more
  const fs::path path = folder / "grand.mtf";
  WriteDrawingFile(source, path);
  EXPECT_EQ(ReadBytes(path), good);

  // Read from the start to the end: the objects laid out otherwise than one a line, which
  // reading in pieces needs.
  std::string oneLine;
  for (std::size_t at = 0, from = 0;; from = at + 2) {
    at = good.find(",\n{", from);
    oneLine.append(good, from, at == std::string::npos ? std::string::npos : at + 1 - from);
    if (at == std::string::npos) break;
  }
  Canvas inOrder;
  inOrder.ReplaceWith(ParseDrawing(oneLine));
  ExpectSameObjects(inOrder, source, "read in order");
  // Read in pieces, from the text and from the file.
  Canvas read;
  read.ReplaceWith(ParseDrawing(good));
  ExpectSameObjects(read, source, "read in pieces");
  Canvas opened;
  ReadDrawingFile(opened, path, LoadMode::Replace);
  ExpectSameObjects(opened, source, "opened");
  EXPECT_EQ(SerializeDrawing(opened), good);
}

// A program held to some processors reads and writes a large drawing with one thread for each of
// them, not for each processor of the machine.
TEST(DrawingThreads, OneThreadForEachProcessorTheProgramMayRunOn) {
  cpu_set_t held;
  CPU_ZERO(&held);
  ASSERT_EQ(sched_getaffinity(0, sizeof(held), &held), 0);
  std::vector<std::size_t> processors;
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &held)) processors.push_back(cpu);
  }
  ASSERT_FALSE(processors.empty());
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (count > processors.size()) break;
    SCOPED_TRACE(count);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < count; ++i) CPU_SET(processors[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
    const std::size_t usable = UsableProcessors();
    const std::size_t threads = DrawingThreads();
    ASSERT_EQ(sched_setaffinity(0, sizeof(held), &held), 0);
    EXPECT_EQ(usable, count);
    EXPECT_EQ(threads, count);
  }
  EXPECT_EQ(UsableProcessors(), processors.size());
  EXPECT_EQ(DrawingThreads(), std::min<std::size_t>(processors.size(), 8));
}

// A fault anywhere in a large drawing is reported as the reader meets it going from the start:
// the first one, at its line and column, whichever piece holds it, and also when it concerns two
// objects far apart.
TEST_F(DrawingFileTest, ALargeDrawingReportsItsFirstFault) {
  Canvas source;
  BuildLargeFixture(source);
  const std::string good = SerializeDrawing(source);
  const std::size_t listStart = good.find("\"objects\":[");
  auto lineOf = [&](const std::string& tag) { return good.rfind("\n{", good.find(tag)) + 1; };
  // The position in the list of the object whose line starts at `at`.
  auto positionOf = [&](std::size_t at) {
    return std::to_string(std::count(good.begin() + static_cast<std::ptrdiff_t>(listStart),
                                     good.begin() + static_cast<std::ptrdiff_t>(at), '\n') - 1);
  };
  auto digitsAt = [&](std::size_t at) { return good.find_first_not_of("0123456789", at) - at; };
  const std::size_t lateLink = lineOf("[\"Id\",\"Cac_7000\"]");
  const std::size_t lateEnd = good.find("\"ends\":[", lateLink) + 8;  // its upstream end
  const std::string earlyLink = positionOf(lineOf("[\"Id\",\"Cac_10\"]"));
  const std::size_t lateGroup = good.find("\"group\":", lineOf("[\"Id\",\"Nod_7999\"]")) + 8;
  const std::size_t lateLabel = good.find("Nœud 7500");
  const std::size_t middleTags = good.find("\"tags\":", lineOf("[\"Id\",\"Nod_3000\"]"));
  const std::size_t listEnd = good.rfind("]}");
  // A late node's keys as every node before it has them, then one of them again.
  const std::size_t lateTagsEnd = good.find("]}", lineOf("[\"Id\",\"Nod_7000\"]"));
  const std::string keyAgain = ",[\"Id\",\"x\"]";
  const std::string withKeyAgain = std::string(good).insert(lateTagsEnd, keyAgain);

  struct Damage {
    std::size_t at;
    std::size_t length;
    std::string by;
  };
  const struct {
    const char* name;
    std::vector<Damage> damages;  // in the order of the text
    std::string message;
  } cases[] = {
      {"a link ending on a link far before it",
       {{lateEnd, digitsAt(lateEnd), earlyLink}},
       FaultAt(good, lateEnd + earlyLink.size(), "une liaison aboutit à une autre liaison")},
      {"a link to a later object",
       {{lateEnd, digitsAt(lateEnd), "15990"}},
       FaultAt(good, lateEnd,
               "nombre hors limites (0 à " + std::to_string(std::stoi(positionOf(lateLink)) - 1) +
                   ")")},
      {"a group whose first member is not of it",
       {{lateGroup, digitsAt(lateGroup), "0"}},
       FaultAt(good, lateGroup + 1, "groupe dont le premier membre n'est pas du groupe")},
      {"a byte that is not UTF-8 near the end",
       {{lateLabel + 1, 2, "\xE9"}},
       "le dessin n'est pas un texte UTF-8 valide"},
      {"an unknown member in the middle, another near the end",
       {{middleTags, 6, "\"tagz\""}, {lateEnd - 8, 6, "\"fins\""}},
       FaultAt(good, middleTags + 7, "membre inconnu \"tagz\" dans un objet")},
      {"a key twice, after the keys of the nodes before",
       {{lateTagsEnd, 0, keyAgain}},
       FaultAt(withKeyAgain, lateTagsEnd + keyAgain.size() + 1, "étiquette \"Id\" en double")},
      {"a comma before the end of the list",
       {{listEnd, 0, ","}},
       FaultAt(good, listEnd + 1, "\"{\" attendu")},
  };
  for (const auto& c : cases) {
    std::string text = good;
    // From the last damage back, so that each lands where it was found.
    for (auto d = c.damages.rbegin(); d != c.damages.rend(); ++d) {
      text.replace(d->at, d->length, d->by);
    }
    try {
      ParseDrawing(text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CanvasError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

// The objects of a large drawing are staged in a block mapped for them: a list that grows past
// that size, is copied and shrinks back keeps its values and gives each block back as it came.
TEST(LargeBlocks, AListGrowsPastTheMappedSizeAndBack) {
  using Values = std::vector<std::uint64_t, LargeBlockAllocator<std::uint64_t>>;
  const std::size_t past = kLargeBlockBytes / sizeof(std::uint64_t) + 1000;
  Values values;
  for (std::uint64_t i = 0; i < past; ++i) values.push_back(i * 7);
  Values copy = values;
  copy.resize(10);
  copy.shrink_to_fit();
  EXPECT_EQ(values[past - 1], (past - 1) * 7);
  EXPECT_EQ(copy, (Values{0, 7, 14, 21, 28, 35, 42, 49, 56, 63}));
}

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Memory put in place ahead of an opening is the memory the allocations that follow take: writing
// as much again in blocks the size of an element's tags costs next to no page fault, where each of
// its six thousand pages would fault otherwise.
TEST(LargeBlocks, MemoryPutInPlaceAheadIsTheMemoryTakenNext) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
  KeepFreedMemory();  // as the program does
  constexpr std::size_t kBytes = std::size_t{24} << 20;
  constexpr std::size_t kBlock = 480;
  std::vector<std::unique_ptr<char[]>> blocks(kBytes / kBlock);
  PrefaultHeap(kBytes + kBytes / 8);
  const long before = MinorFaults();
  for (auto& block : blocks) {
    block = std::make_unique_for_overwrite<char[]>(kBlock);
    std::fill_n(block.get(), kBlock, 'x');
  }
  EXPECT_LT(MinorFaults() - before, static_cast<long>(kBytes / 4096 / 20));
}

TEST_F(DrawingFileTest, TheBytesDependOnTheDrawingOnly) {
  // The same drawing made with other handles (deleted objects in between) gives the same bytes.
  Canvas a;
  BuildFixture(a);
  Canvas b;
  for (int i = 0; i < 3; ++i) b.AddPrimitive(ObjectType::Ellipse, {0, 0, 1, 1});
  b.Clear();
  BuildFixture(b);
  EXPECT_EQ(SerializeDrawing(a), SerializeDrawing(b));
  EXPECT_NE(a.Objects().begin()->first, b.Objects().begin()->first);
}

// Tags are read whatever the form their JSON takes: white space, escapes, keys written in
// another order by another object.
TEST_F(DrawingFileTest, TagsReadInEveryFormOfTheirText) {
  Canvas source;
  BuildFixture(source);
  const std::string good = SerializeDrawing(source);
  const struct {
    const char* from;
    const char* to;
  } forms[] = {
      {"[\"Id\",\"Nod_1\"]", "[ \"Id\" ,\n\"Nod_1\" ]"},
      {"[\"libell\",\"Nod_1\"]", "[\"libel\\u006c\",\"Nod_1\"]"},
      {"[\"iName\",\"99\"]", "[\"iName\",\"9\\u0039\"]"},
      {"[\"Id\",\"Cac_1\"]", "[\"Id\",\"Cac_1\"\t]"},
  };
  for (const auto& form : forms) {
    std::string text = good;
    const auto at = text.find(form.from);
    ASSERT_NE(at, std::string::npos) << form.from;
    text.replace(at, std::string_view(form.from).size(), form.to);
    Canvas read;
    read.ReplaceWith(ParseDrawing(text));
    EXPECT_EQ(SerializeDrawing(read), good) << form.to;
  }
}

TEST_F(DrawingFileTest, AMalformedFileIsRefusedAndTheCanvasKept) {
  Canvas source;
  BuildFixture(source);
  const std::string good = SerializeDrawing(source);

  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  auto replacedLast = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.rfind(from);
    EXPECT_NE(at, text.find(from)) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"one byte", good.substr(0, 1)},
      {"cut in the header", good.substr(0, 30)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before the last brace", good.substr(0, good.size() - 2)},
      {"other format", replaced("ombreval-drawing", "other-drawing")},
      {"newer version", replaced("\"version\":2", "\"version\":3")},
      {"version 0", replaced("\"version\":2", "\"version\":0")},
      {"unknown member", replaced("\"hidden\":true", "\"hiddn\":true")},
      {"duplicate member", replaced("\"hidden\":true", "\"hidden\":true,\"hidden\":false")},
      {"link to a later object", replaced("\"ends\":[0,1]", "\"ends\":[0,5]")},
      {"link to itself", replaced("\"ends\":[0,1]", "\"ends\":[1,1]")},
      {"link with bounds", replaced("\"ends\":[0,1]", "\"ends\":[0,1],\"bounds\":[0,0,1,1]")},
      {"unknown object type", replaced("{\"type\":2,", "{\"type\":3,")},
      {"inverted rectangle", replaced("[10,10,20,20]", "[20,10,10,20]")},
      {"coordinate beyond 32 bits", replaced("[10,10,20,20]", "[10,10,20,2147483648]")},
      {"duplicate tag key", replaced("[\"CalcMode\",\"0\"]", "[\"CalcMode\",\"0\"],[\"CalcMode\",\"1\"]")},
      {"duplicate tag key, once escaped",
       replaced("[\"Id\",\"Nod_2\"]", "[\"Id\",\"Nod_2\"],[\"I\\u0064\",\"x\"]")},
      {"text of a tag cut", replaced("[\"Id\",\"Nod_2\"]", "[\"Id\",\"Nod_2]")},
      {"empty tag key", replaced("[\"Vide\",\"\"]", "[\"\",\"\"]")},
      {"tag of three texts", replaced("[\"Vide\",\"\"]", "[\"Vide\",\"\",\"\"]")},
      {"picture number out of range", replaced("\"picture\":1", "\"picture\":7")},
      {"bad base64", replaced("\"data\":\"", "\"data\":\"*")},
      {"Windows-1252 byte", replaced("d\xC3\xA9" "bit", "d\xE9" "bit")},
      {"number too large", replaced("45.5", "1e999")},
      {"text after the end", good + "x"},
      {"missing objects", replaced(",\n\"objects\":[", ",\n\"objets\":[")},
      {"not JSON at all", "PK\x03\x04 binary"},
      {"group naming a later object", replaced("\"group\":11", "\"group\":14")},
      {"group whose first member is not in it", replacedLast("\"group\":11", "\"group\":10")},
      {"alignment out of range", replaced("\"align\":[1,2]", "\"align\":[3,2]")},
      {"unknown frame", replaced("\"frame\":2", "\"frame\":9")},
  };

  const fs::path path = folder / "bad.mtf";
  for (const auto& c : cases) {
    Canvas canvas;
    BuildFixture(canvas);
    canvas.SetCurrentObject(13);
    canvas.SetSelected(true);
    const std::string before = SerializeDrawing(canvas);
    WriteBytes(path, c.bytes);
    for (LoadMode mode : {LoadMode::Replace, LoadMode::Add}) {
      try {
        ReadDrawingFile(canvas, path, mode);
        ADD_FAILURE() << c.name << ": accepted";
      } catch (const CanvasError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("bad.mtf"), std::string::npos) << c.name << ": " << message;
        EXPECT_GT(message.size(), 30u) << c.name << ": " << message;
      }
      EXPECT_EQ(SerializeDrawing(canvas), before) << c.name;
      EXPECT_EQ(canvas.CurrentObject(), 13) << c.name;
      EXPECT_EQ(canvas.SelectedCount(), 1u) << c.name;
    }
  }
  Canvas canvas;
  EXPECT_THROW(ReadDrawingFile(canvas, folder / "missing.mtf", LoadMode::Replace), CanvasError);
}

TEST_F(DrawingFileTest, RandomDamageIsRefusedOrReadWhole) {
  // Bytes changed, removed or repeated at random: the reader either refuses the text, leaving the
  // canvas as it was, or reads a drawing that writes back as a valid file.
  Canvas source;
  BuildFixture(source);
  const std::string good = SerializeDrawing(source);
  std::uint32_t seed = 2024;
  auto next = [&](std::size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::size_t>(seed >> 8) % n;
  };
  const char kBytes[] = "{}[],:\"0123456789-.eE\\ xtrufalsn\x80\xC3\xFF";
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = good;
    for (int k = 0, n = 1 + static_cast<int>(next(3)); k < n; ++k) {
      const std::size_t at = next(text.size());
      switch (next(3)) {
        case 0: text[at] = kBytes[next(sizeof kBytes - 1)]; break;
        case 1: text.erase(at, 1 + next(8)); break;
        default: text.insert(at, text.substr(next(text.size()), 1 + next(8))); break;
      }
    }
    Canvas canvas;
    BuildFixture(canvas);
    try {
      PasteDrawing(canvas, text);
      EXPECT_NO_THROW(ParseDrawing(SerializeDrawing(canvas))) << text;
    } catch (const CanvasError&) {
      ++refused;
      EXPECT_EQ(SerializeDrawing(canvas), good);
    }
  }
  EXPECT_GT(refused, 2500);
}

TEST_F(DrawingFileTest, AnInterruptedSaveLeavesTheOldFileWhole) {
  Canvas canvas;
  BuildFixture(canvas);
  const fs::path path = folder / "reseau.mtf";
  WriteDrawingFile(canvas, path);
  const std::string old = ReadBytes(path);

  canvas.SetCurrentObject(11);
  canvas.SetTag("libell", "changed");
  SaveHooks hooks;
  fs::path seenTemporary;
  hooks.beforeRename = [&](const fs::path& temporary) {
    seenTemporary = temporary;
    EXPECT_EQ(temporary.parent_path(), folder);  // the same folder, so the rename is atomic
    EXPECT_TRUE(fs::exists(temporary));
    throw CanvasError("disque plein");
  };
  EXPECT_THROW(WriteDrawingFile(canvas, path, hooks), CanvasError);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_FALSE(seenTemporary.empty());
  EXPECT_FALSE(fs::exists(seenTemporary));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"reseau.mtf"});

  // A file of the same name in another case is another network: it stays as it was.
  WriteBytes(folder / "RESEAU.MTF", "old");
  WriteDrawingFile(canvas, path);
  std::vector<std::string> entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"RESEAU.MTF", "reseau.mtf"}));
  EXPECT_EQ(ReadBytes(folder / "RESEAU.MTF"), "old");
  fs::remove(folder / "RESEAU.MTF");
  // A folder that does not exist: refused, nothing written.
  EXPECT_THROW(WriteDrawingFile(canvas, folder / "absent" / "x.mtf"), CanvasError);
  // The next save goes through.
  WriteDrawingFile(canvas, path);
  EXPECT_NE(ReadBytes(path), old);
}

// The save writes the file named and nothing else: through a link it replaces the file the link
// leads to and keeps the link; the hidden file of a save killed before the file was last saved
// goes with the next save of that file, and only that one: the user's own hidden files stay.
TEST_F(DrawingFileTest, ASaveWritesTheFileNamedThroughItsLinks) {
  Canvas canvas;
  BuildFixture(canvas);
  const std::string drawing = SerializeDrawing(canvas);
  fs::create_directories(folder / "etudes");
  Canvas old;
  WriteDrawingFile(old, folder / "etudes" / "reseau.mtf");
  fs::create_symlink("etudes/reseau.mtf", folder / "lien.mtf");
  const std::string killed = ".reseau.mtf.~ombreval-Ab12Cd.partiel";
  // The user's own hidden copies beside the network, whatever they look like, and the leftovers
  // of saves of other files.
  const std::string others[] = {".reseau.mtf.backup",
                                ".reseau.mtf.avant2",
                                ".reseau.mtf.Ab12Cd",
                                ".reseau.mtf.~ombreval-Ab12C.partiel",
                                ".reseau.mtf.~ombreval-Ab12Cd.partiel.old",
                                ".reseau.mtf.~ombreval-Ab12Cd.sauvegd",  // its length, another end
                                ".reseau.mtf.~ombreval-Ab1-Cd.partiel",
                                ".autre.mtf.~ombreval-Ab12Cd.partiel",
                                "reseau.mtf.~ombreval-Ab12Cd.partiel"};
  WriteBytes(folder / "etudes" / killed, "partial");
  fs::last_write_time(folder / "etudes" / killed,
                      fs::last_write_time(folder / "etudes" / "reseau.mtf") - std::chrono::hours(1));
  for (const std::string& other : others) WriteBytes(folder / "etudes" / other, "user's");

  WriteDrawingFile(canvas, folder / "lien.mtf");
  EXPECT_TRUE(fs::is_symlink(folder / "lien.mtf"));
  EXPECT_EQ(fs::read_symlink(folder / "lien.mtf"), fs::path("etudes/reseau.mtf"));
  EXPECT_EQ(ReadBytes(folder / "etudes" / "reseau.mtf"), drawing);
  EXPECT_FALSE(fs::exists(folder / "etudes" / killed));
  for (const std::string& other : others) EXPECT_EQ(ReadBytes(folder / "etudes" / other), "user's");
  EXPECT_EQ(FinalTarget(folder / "lien.mtf"), folder / "etudes/reseau.mtf");

  // The file replaced keeps its permissions: a private network stays private.
  const fs::path private_file = folder / "prive.mtf";
  WriteBytes(private_file, "old");
  fs::permissions(private_file, fs::perms::owner_read | fs::perms::owner_write);
  WriteDrawingFile(canvas, private_file);
  EXPECT_EQ(ReadBytes(private_file), drawing);
  EXPECT_EQ(fs::status(private_file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The hidden copy a save leaves when it stops before its end may be all that is left of the
// drawing: a save removes it only where the file holds a whole drawing saved after it, or the
// copy's very bytes. The opening names the copies that read as a whole drawing, the newest first.
TEST_F(DrawingFileTest, ASaveKeepsTheCopyOfAStoppedSaveWhileTheFileDoesNotHoldItsDrawing) {
  Canvas saved;
  BuildFixture(saved);
  const std::string drawing = SerializeDrawing(saved);
  Canvas empty;
  const std::string other = SerializeDrawing(empty);
  const fs::path path = folder / "reseau.mtf";
  const std::string copy = ".reseau.mtf.~ombreval-Ab12Cd.partiel";
  const auto hour = std::chrono::hours(1);
  const struct {
    const char* name;
    std::string file;  // what the file holds
    std::string copy;  // and the copy
    int copyAge;       // the copy's age less the file's, in hours
    bool removed;
  } cases[] = {
      {"a whole drawing saved after the copy", other, drawing, 1, true},
      {"a whole drawing saved after a cut copy", other, drawing.substr(0, 40), 1, true},
      {"the copy's bytes", drawing, drawing, -1, true},
      {"a drawing written in place and cut short", drawing.substr(0, 50), drawing, 1, false},
      {"a drawing written in place, the old tail after it", drawing + "]}\n", drawing, 1, false},
      {"a whole drawing older than the copy", other, drawing, -1, false},
      {"a whole drawing older than a cut copy", other, drawing.substr(0, 40), -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(path, c.file);
    WriteBytes(folder / copy, c.copy);
    fs::last_write_time(folder / copy, fs::last_write_time(path) - c.copyAge * hour);
    EXPECT_EQ(WholeCopiesOf(path),
              c.copy == drawing ? std::vector<fs::path>{folder / copy} : std::vector<fs::path>{});
    WriteDrawingFile(saved, path);
    EXPECT_EQ(ReadBytes(path), drawing);
    EXPECT_EQ(fs::exists(folder / copy), !c.removed);
  }

  // The newest whole copy first; a cut one is none.
  fs::remove_all(folder);
  fs::create_directories(folder);
  WriteBytes(path, drawing.substr(0, 50));
  const std::string copies[] = {".reseau.mtf.~ombreval-Aaaaaa.partiel",
                                ".reseau.mtf.~ombreval-Bbbbbb.partiel",
                                ".reseau.mtf.~ombreval-Cccccc.partiel"};
  WriteBytes(folder / copies[0], other);
  WriteBytes(folder / copies[1], drawing);
  WriteBytes(folder / copies[2], drawing.substr(0, 60));
  fs::last_write_time(folder / copies[0], fs::last_write_time(path) - 2 * hour);
  fs::last_write_time(folder / copies[1], fs::last_write_time(path) - hour);
  EXPECT_EQ(WholeCopiesOf(path), (std::vector<fs::path>{folder / copies[1], folder / copies[0]}));
}

// A save the system stops ends with the cause in French, the old file whole, no hidden file left
// and the process alive: a full disk, the file-size limit (whose signal would otherwise end the
// program), a read-only file's mark.
TEST_F(DrawingFileTest, ASaveTheSystemStopsNamesTheCauseInFrench) {
  Canvas canvas;
  BuildFixture(canvas);
  const fs::path path = folder / "reseau.mtf";
  WriteBytes(path, "old");

  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", folder / "plein.mtf");
    try {
      WriteDrawingFile(canvas, folder / "plein.mtf");
      ADD_FAILURE() << "a full disk saved";
    } catch (const CanvasError& e) {
      EXPECT_NE(std::string(e.what()).find("disque plein"), std::string::npos)
          << e.what();
    }
    fs::remove(folder / "plein.mtf");
  }

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WriteDrawingFile(canvas, path);
  } catch (const CanvasError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(message.find("taille de fichier limite dépassée"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"reseau.mtf"});

  EXPECT_FALSE(IsWriteProtected(path));
  EXPECT_FALSE(IsWriteProtected(folder / "absent.mtf"));
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(IsWriteProtected(path));
  fs::create_symlink("reseau.mtf", folder / "lien.mtf");
  EXPECT_TRUE(IsWriteProtected(folder / "lien.mtf"));
}

TEST_F(DrawingFileTest, AddModeGivesFreshHandlesAndJoinsTheNewLinks) {
  Canvas other;
  BuildFixture(other);
  const fs::path path = folder / "autre.mtf";
  WriteDrawingFile(other, path);

  Canvas canvas;
  const Handle a = canvas.AddPrimitive(ObjectType::Ellipse, {0, 0, 10, 10});
  canvas.SetTag("Id", "Nod_1");
  const Handle b = canvas.AddPrimitive(ObjectType::Ellipse, {90, 0, 100, 10});
  const Handle ab = canvas.AddConnector(a, b);
  PageSettings page;
  page.backColour = 0x123456;
  canvas.SetPage(page);

  const std::vector<Handle> added = ReadDrawingFile(canvas, path, LoadMode::Add);
  ASSERT_EQ(added.size(), other.ObjectCount());
  EXPECT_EQ(canvas.CurrentObject(), kSelection);
  EXPECT_EQ(canvas.ObjectCount(), 3 + other.ObjectCount());
  for (Handle h : added) EXPECT_GT(h, ab);
  EXPECT_EQ(canvas.Page(), page);  // the canvas keeps its page
  // The new link is joined to the new nodes, the old link to the old ones.
  canvas.SetCurrentObject(added[2]);
  EXPECT_EQ(canvas.ConnectorEnd(0), added[0]);
  EXPECT_EQ(canvas.ConnectorEnd(1), added[1]);
  canvas.SetCurrentObject(ab);
  EXPECT_EQ(canvas.ConnectorEnd(0), a);
  EXPECT_EQ(canvas.ConnectorCount(a), 1);
  EXPECT_EQ(canvas.ConnectorCount(added[0]), 1);
  // The added objects are the selection (the hidden record aside).
  EXPECT_EQ(canvas.SelectedCount(), added.size() - 1);
  EXPECT_FALSE(canvas.IsSelected(a));
  // Both Nod_1 are found.
  std::vector<Handle> found;
  for (Handle h = canvas.FindFirstByTag("Id", "Nod_1"); h; h = canvas.FindNextByTag()) {
    found.push_back(h);
  }
  EXPECT_EQ(found, (std::vector<Handle>{a, added[0]}));
}

TEST_F(DrawingFileTest, TheClipboardPayloadCarriesTheSelection) {
  Canvas source;
  const Handle a = source.AddPrimitive(ObjectType::Ellipse, {0, 0, 10, 10});
  source.SetTag("Id", "Nod_1");
  const Handle b = source.AddPrimitive(ObjectType::Ellipse, {90, 0, 100, 10});
  const Handle c = source.AddPrimitive(ObjectType::Ellipse, {90, 90, 100, 100});
  const Handle ab = source.AddConnector(a, b);
  const Handle bc = source.AddConnector(b, c);
  for (Handle h : {a, b, ab, bc}) {  // bc goes without its end c
    source.SetCurrentObject(h);
    source.SetSelected(true);
  }
  const std::string payload = SerializeDrawing(source, DrawingScope::Selection);

  Canvas target;
  target.AddPrimitive(ObjectType::Rectangle, {0, 0, 1, 1});
  const std::vector<Handle> pasted = PasteDrawing(target, payload);
  ASSERT_EQ(pasted.size(), 3u);
  target.SetCurrentObject(pasted[2]);
  EXPECT_EQ(target.ConnectorEnd(0), pasted[0]);
  EXPECT_EQ(target.ConnectorEnd(1), pasted[1]);
  target.SetCurrentObject(pasted[0]);
  EXPECT_EQ(target.Tag("Id"), "Nod_1");
  EXPECT_EQ(target.SelectedCount(), 3u);
  (void)c;
  EXPECT_THROW(PasteDrawing(target, "not a drawing"), CanvasError);
  EXPECT_EQ(target.ObjectCount(), 4u);
}

TEST_F(DrawingFileTest, PicturesAreReadWithoutRegardToCaseAndMetafilesElseTheirSvg) {
  WriteBytes(folder / "NOD.svg", "<svg/>");
  WriteBytes(folder / "photo.PNG", std::string("\x89PNG\0", 5));
  // BV has its metafile beside its SVG: the metafile is read.
  WriteBytes(folder / "BV.svg", "<svg/>");
  WriteBytes(folder / "bv.WMF", "wmf");
  WriteBytes(folder / "CAL.emf", "emf");
  const struct {
    const char* request;
    const char* format;
    std::string bytes;
  } cases[] = {
      {"NOD.svg", "svg", "<svg/>"},
      {"nod.SVG", "svg", "<svg/>"},
      {"Nod.wmf", "svg", "<svg/>"},
      {"NOD.EMF", "svg", "<svg/>"},
      {"photo.png", "png", std::string("\x89PNG\0", 5)},
      {"BV.wmf", "wmf", "wmf"},
      {"Bv.Wmf", "wmf", "wmf"},
      {"CAL.emf", "emf", "emf"},
  };
  for (const auto& c : cases) {
    const PicturePtr picture = LoadPictureFile(folder / c.request);
    EXPECT_EQ(picture->format, c.format) << c.request;
    EXPECT_EQ(std::string(picture->bytes.begin(), picture->bytes.end()), c.bytes) << c.request;
  }
  EXPECT_THROW(LoadPictureFile(folder / "PLU.wmf"), CanvasError);
}

}  // namespace
}  // namespace ombreval::canvas
