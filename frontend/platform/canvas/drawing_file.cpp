#include "canvas/drawing_file.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "canvas/base64.h"
#include "canvas/json.h"
#include "canvas/large_blocks.h"
#include "system_causes.h"

namespace ombreval::canvas {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kColourMax = std::numeric_limits<std::uint32_t>::max();

constexpr const char* kNotUtf8 = "le dessin n'est pas un texte UTF-8 valide";

// The threads a large drawing is read or written with: one for each processor the program may
// run on, eight at most.
constexpr std::size_t kMostDrawingThreads = 8;

}  // namespace

std::size_t UsableProcessors() {
  // A program held to some processors (taskset, a container's CPU set) runs its threads there
  // only: the machine's count would put several of ours on one processor.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t DrawingThreads() { return std::min(UsableProcessors(), kMostDrawingThreads); }

namespace {

// --- Writing ----------------------------------------------------------------------------------

// Numbers the pictures in order of first use; equal pictures share one number.
class PictureTable {
 public:
  int Number(const PicturePtr& picture) {
    if (auto it = byPointer_.find(picture.get()); it != byPointer_.end()) return it->second;
    int number = -1;
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      if (*pictures_[i] == *picture) number = static_cast<int>(i);
    }
    if (number < 0) {
      number = static_cast<int>(pictures_.size());
      pictures_.push_back(picture);
    }
    byPointer_.emplace(picture.get(), number);
    return number;
  }
  // The number of a picture already numbered.
  int NumberOf(const PicturePtr& picture) const { return byPointer_.at(picture.get()); }
  const std::vector<PicturePtr>& Pictures() const { return pictures_; }

 private:
  std::vector<PicturePtr> pictures_;
  std::unordered_map<const Picture*, int> byPointer_;
};

void WriteRect(JsonWriter& w, const Rect& r) {
  w.Raw("[");
  w.Integer(r.left);
  w.Raw(",");
  w.Integer(r.top);
  w.Raw(",");
  w.Integer(r.right);
  w.Raw(",");
  w.Integer(r.bottom);
  w.Raw("]");
}

// The attributes, the decorations and the hidden flag; members that hold their default value are
// left out. Each member is written with a leading comma.
void WriteAttributes(JsonWriter& w, const CanvasObject& o) {
  const Attributes& a = o.attributes;
  w.Raw(",\"line\":[");
  w.Integer(a.lineStyle);
  w.Raw(",");
  w.Number(a.lineWidth);
  w.Raw(",");
  w.Integer(a.lineColour);
  w.Raw("],\"fill\":[");
  w.Integer(a.fillStyle);
  w.Raw(",");
  w.Integer(a.fillColour);
  w.Raw("]");
  if (a.text != TextStyle{}) {
    const TextStyle& t = a.text;
    w.Raw(",\"font\":{\"name\":");
    w.String(t.font);
    w.Raw(",\"height\":");
    w.Number(t.height);
    w.Raw(",\"width\":");
    w.Number(t.width);
    w.Raw(",\"angle\":");
    w.Number(t.angle);
    w.Raw(",\"colour\":");
    w.Integer(t.colour);
    w.Raw(",\"styles\":[");
    w.Bool(t.bold);
    w.Raw(",");
    w.Bool(t.italic);
    w.Raw(",");
    w.Bool(t.underline);
    w.Raw(",");
    w.Bool(t.strikeout);
    w.Raw("]");
    if (t.horizontal != HorizontalAlign::Left || t.vertical != VerticalAlign::Top) {
      w.Raw(",\"align\":[");
      w.Integer(static_cast<int>(t.horizontal));
      w.Raw(",");
      w.Integer(static_cast<int>(t.vertical));
      w.Raw("]");
    }
    if (t.frame != TextFrame::Standard) {
      w.Raw(",\"frame\":");
      w.Integer(static_cast<int>(t.frame));
    }
    w.Raw("}");
  }
  if (a.finish != 0) {
    w.Raw(",\"finish\":");
    w.Integer(a.finish);
  }
  if (a.hotSpot != HotSpot{}) {
    w.Raw(",\"hotSpot\":[");
    w.Bool(a.hotSpot.enabled);
    w.Raw(",");
    w.Integer(a.hotSpot.mode);
    w.Raw(",");
    w.Integer(a.hotSpot.style);
    w.Raw("]");
  }
  if (!o.lineEnds.AllDefault()) {
    w.Raw(",\"lineEnds\":[");
    for (std::size_t i = 0; i < o.lineEnds.size(); ++i) {
      const LineEnd& e = o.lineEnds[i];
      w.Raw(i == 0 ? "[" : ",[");
      w.Integer(e.style);
      w.Raw(",");
      w.Number(e.length);
      w.Raw(",");
      w.Number(e.width);
      w.Raw(",");
      w.Integer(e.colour);
      w.Raw(",");
      w.Integer(e.extra);
      w.Raw("]");
    }
    w.Raw("]");
  }
  if (o.hidden) w.Raw(",\"hidden\":true");
}

// The position in the file of a written object: its rank among the written handles, which rise.
int PositionOf(const std::vector<Handle>& handles, Handle h) {
  const auto it = std::lower_bound(handles.begin(), handles.end(), h);
  return it != handles.end() && *it == h ? static_cast<int>(it - handles.begin()) : -1;
}

void WriteObject(JsonWriter& w, const CanvasObject& o, const std::vector<Handle>& handles,
                 const std::map<Handle, int>& groups, const PictureTable& pictures) {
  w.Raw("{\"type\":");
  w.Integer(static_cast<int>(o.type));
  if (o.IsConnector()) {
    w.Raw(",\"ends\":[");
    w.Integer(PositionOf(handles, o.ends[0]));
    w.Raw(",");
    w.Integer(PositionOf(handles, o.ends[1]));
    w.Raw("]");
  } else {
    w.Raw(",\"bounds\":");
    WriteRect(w, o.bounds);
  }
  if (!o.points.empty()) {
    w.Raw(",\"points\":[");
    for (std::size_t i = 0; i < o.points.size(); ++i) {
      w.Raw(i == 0 ? "[" : ",[");
      w.Integer(o.points[i].x);
      w.Raw(",");
      w.Integer(o.points[i].y);
      w.Raw("]");
    }
    w.Raw("]");
  }
  if (!o.text.empty()) {
    w.Raw(",\"text\":");
    w.String(o.text);
  }
  if (o.picture) {
    w.Raw(",\"picture\":");
    w.Integer(pictures.NumberOf(o.picture));
  }
  WriteAttributes(w, o);
  if (o.group != kNoObject) {
    w.Raw(",\"group\":");
    w.Integer(groups.at(o.group));
  }
  if (o.layer != 0) {
    w.Raw(",\"layer\":");
    w.Integer(o.layer);
  }
  w.Raw(",\"tags\":[");
  for (std::size_t i = 0; i < o.tags.size(); ++i) {
    const TagView tag = o.tags[i];
    w.Pair(i == 0 ? std::string_view() : std::string_view(","), tag.first, tag.second);
  }
  w.Raw("]}");
}

// --- Reading ----------------------------------------------------------------------------------

// A text of the model: tag values, texts, font names.
std::string ReadText(JsonReader& r) {
  std::string text = r.ReadString();
  if (text.size() > kMaxTextBytes) r.Fail("texte trop long");
  return text;
}

int ReadInt(JsonReader& r) { return static_cast<int>(r.ReadInteger(kIntMin, kIntMax)); }
Colour ReadColour(JsonReader& r) { return static_cast<Colour>(r.ReadInteger(0, kColourMax)); }

// Reads a fixed-length array of values.
template <typename F>
void ReadTuple(JsonReader& r, std::size_t count, F&& readElement) {
  r.BeginArray();
  for (std::size_t i = 0; i < count; ++i) {
    if (!r.NextElement()) r.Fail("tableau trop court");
    readElement(i);
  }
  if (r.NextElement()) r.Fail("tableau trop long");
}

Rect ReadRect(JsonReader& r) {
  std::int32_t v[4] = {};
  ReadTuple(r, 4, [&](std::size_t i) { v[i] = ReadInt(r); });
  if (v[0] > v[2] || v[1] > v[3]) r.Fail("rectangle inversé");
  return {v[0], v[1], v[2], v[3]};
}

Point ReadPoint(JsonReader& r) {
  std::int32_t v[2] = {};
  ReadTuple(r, 2, [&](std::size_t i) { v[i] = ReadInt(r); });
  return {v[0], v[1]};
}

// Members of an object may each come once. The set knows the members its object may hold; an
// unknown one is refused by the reader anyway, the first time it comes.
class MemberSet {
 public:
  MemberSet(JsonReader& r, std::span<const std::string_view> names) : r_(r), names_(names) {}
  void Take(const std::string& key) {
    std::uint32_t bit = 1;
    for (std::string_view name : names_) {
      if (name == key) {
        if ((seen_ & bit) != 0) r_.Fail("membre \"" + key + "\" en double");
        seen_ |= bit;
        return;
      }
      bit <<= 1;
    }
  }

 private:
  JsonReader& r_;
  std::span<const std::string_view> names_;  // at most 32
  std::uint32_t seen_ = 0;
};

constexpr std::string_view kPageMembers[] = {"backColour", "area", "grid", "gridStep", "highlight"};
constexpr std::string_view kFontMembers[] = {"name",   "height", "width", "angle",
                                             "colour", "styles", "align", "frame"};
constexpr std::string_view kPictureMembers[] = {"format", "data"};
// The attributes close both lists (see ReadAttributeMember).
constexpr std::string_view kTemplateMembers[] = {"picture", "line",     "fill",  "font",
                                                 "finish",  "hotSpot", "lineEnds", "hidden"};
constexpr std::string_view kObjectMembers[] = {
    "type", "bounds", "ends", "points", "text",    "picture",  "group", "layer",
    "tags", "line",   "fill", "font",   "finish", "hotSpot", "lineEnds", "hidden"};

// Key lists already found free of a key twice: the objects of one kind carry the same keys in
// the same order, so most objects of a drawing are checked by one comparison.
class DistinctKeys {
 public:
  void Check(JsonReader& r, const TagList& tags) {
    for (const std::string& known : known_) {
      if (Holds(known, tags)) return;
    }
    // The keys in order, side by side.
    std::vector<std::string_view> keys;
    keys.reserve(tags.size());
    for (const TagView tag : tags) keys.push_back(tag.first);
    std::sort(keys.begin(), keys.end());
    const auto twice = std::adjacent_find(keys.begin(), keys.end());
    if (twice != keys.end()) r.Fail("étiquette \"" + std::string(*twice) + "\" en double");
    if (known_.size() < kKept) {
      std::string sequence;
      for (const TagView tag : tags) {
        const auto size = static_cast<std::uint32_t>(tag.first.size());
        sequence.append(reinterpret_cast<const char*>(&size), sizeof size);
        sequence += tag.first;
      }
      known_.push_back(std::move(sequence));
    }
  }

 private:
  // True when the list's keys are those of the sequence, in its order: compared key by key
  // where they lie, with no copy made.
  static bool Holds(std::string_view known, const TagList& tags) {
    for (const TagView tag : tags) {
      std::uint32_t size = 0;
      if (known.size() < sizeof size) return false;
      std::memcpy(&size, known.data(), sizeof size);
      known.remove_prefix(sizeof size);
      if (size != tag.first.size() || known.size() < size ||
          !std::equal(tag.first.begin(), tag.first.end(), known.begin())) {
        return false;
      }
      known.remove_prefix(size);
    }
    return known.empty();
  }

  static constexpr std::size_t kKept = 32;
  std::vector<std::string> known_;  // each key as its length then its bytes
};

// What the reading of one object carries to the next.
struct ObjectReading {
  DistinctKeys distinctKeys;
  TagList tags;            // of the object being read
  std::string key, value;  // a tag read value by value
};

PageSettings ReadPage(JsonReader& r) {
  PageSettings page;
  MemberSet members(r, kPageMembers);
  std::string key;
  r.BeginObject();
  while (r.NextMember(key)) {
    members.Take(key);
    if (key == "backColour") {
      page.backColour = ReadColour(r);
    } else if (key == "area") {
      page.area = ReadRect(r);
    } else if (key == "grid") {
      page.grid = r.ReadBool();
    } else if (key == "gridStep") {
      page.gridStep = ReadPoint(r);
    } else if (key == "highlight") {
      ReadTuple(r, page.highlight.size(), [&](std::size_t i) { page.highlight[i] = ReadColour(r); });
    } else {
      r.Fail("membre inconnu \"" + key + "\" dans la page");
    }
  }
  return page;
}

TextStyle ReadFont(JsonReader& r) {
  TextStyle t;
  MemberSet members(r, kFontMembers);
  std::string key;
  r.BeginObject();
  while (r.NextMember(key)) {
    members.Take(key);
    if (key == "name") {
      t.font = ReadText(r);
    } else if (key == "height") {
      t.height = r.ReadNumber();
    } else if (key == "width") {
      t.width = r.ReadNumber();
    } else if (key == "angle") {
      t.angle = r.ReadNumber();
    } else if (key == "colour") {
      t.colour = ReadColour(r);
    } else if (key == "styles") {
      bool* flags[] = {&t.bold, &t.italic, &t.underline, &t.strikeout};
      ReadTuple(r, 4, [&](std::size_t i) { *flags[i] = r.ReadBool(); });
    } else if (key == "align") {
      ReadTuple(r, 2, [&](std::size_t i) {
        const auto code = static_cast<int>(r.ReadInteger(0, 2));
        if (i == 0) t.horizontal = static_cast<HorizontalAlign>(code);
        if (i == 1) t.vertical = static_cast<VerticalAlign>(code);
      });
    } else if (key == "frame") {
      t.frame = static_cast<TextFrame>(r.ReadInteger(0, 3));
    } else {
      r.Fail("membre inconnu \"" + key + "\" dans une police");
    }
  }
  return t;
}

// Reads one attribute member into the object; false when the key is not an attribute.
bool ReadAttributeMember(JsonReader& r, std::string_view key, CanvasObject& o) {
  Attributes& a = o.attributes;
  if (key == "line") {
    ReadTuple(r, 3, [&](std::size_t i) {
      if (i == 0) a.lineStyle = ReadInt(r);
      if (i == 1) a.lineWidth = r.ReadNumber();
      if (i == 2) a.lineColour = ReadColour(r);
    });
  } else if (key == "fill") {
    ReadTuple(r, 2, [&](std::size_t i) {
      if (i == 0) a.fillStyle = ReadInt(r);
      if (i == 1) a.fillColour = ReadColour(r);
    });
  } else if (key == "font") {
    a.text = ReadFont(r);
  } else if (key == "finish") {
    a.finish = ReadInt(r);
  } else if (key == "hotSpot") {
    ReadTuple(r, 3, [&](std::size_t i) {
      if (i == 0) a.hotSpot.enabled = r.ReadBool();
      if (i == 1) a.hotSpot.mode = ReadInt(r);
      if (i == 2) a.hotSpot.style = ReadInt(r);
    });
  } else if (key == "lineEnds") {
    ReadTuple(r, kLineEndSlots, [&](std::size_t slot) {
      LineEnd& e = o.lineEnds.Edit(slot);
      ReadTuple(r, 5, [&](std::size_t i) {
        if (i == 0) e.style = ReadInt(r);
        if (i == 1) e.length = r.ReadNumber();
        if (i == 2) e.width = r.ReadNumber();
        if (i == 3) e.colour = ReadColour(r);
        if (i == 4) e.extra = ReadInt(r);
      });
    });
  } else if (key == "hidden") {
    o.hidden = r.ReadBool();
  } else {
    return false;
  }
  return true;
}

PicturePtr ReadPictureNumber(JsonReader& r, const std::vector<PicturePtr>& pictures) {
  const std::size_t number = static_cast<std::size_t>(
      r.ReadInteger(0, static_cast<std::int64_t>(pictures.size()) - 1));
  return pictures[number];
}

std::vector<PicturePtr> ReadPictures(JsonReader& r) {
  std::vector<PicturePtr> pictures;
  r.BeginArray();
  while (r.NextElement()) {
    if (pictures.size() >= kMaxPictures) r.Fail("trop d'images");
    auto picture = std::make_shared<Picture>();
    bool hasFormat = false;
    bool hasData = false;
    MemberSet members(r, kPictureMembers);
    std::string key;
    r.BeginObject();
    while (r.NextMember(key)) {
      members.Take(key);
      if (key == "format") {
        picture->format = ReadText(r);
        hasFormat = true;
      } else if (key == "data") {
        const std::string data = r.ReadString();
        if (data.size() / 4 * 3 > kMaxPictureBytes) r.Fail("image trop grande");
        auto bytes = DecodeBase64(data);
        if (!bytes) r.Fail("image mal codée en base64");
        picture->bytes = std::move(*bytes);
        hasData = true;
      } else {
        r.Fail("membre inconnu \"" + key + "\" dans une image");
      }
    }
    if (!hasFormat || !hasData) r.Fail("image incomplète");
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void ReadTemplate(JsonReader& r, const std::vector<PicturePtr>& pictures, DrawingContent& out) {
  CanvasObject holder;
  MemberSet members(r, kTemplateMembers);
  std::string key;
  r.BeginObject();
  while (r.NextMember(key)) {
    members.Take(key);
    if (key == "picture") {
      out.templatePicture = ReadPictureNumber(r, pictures);
    } else if (!ReadAttributeMember(r, key, holder)) {
      r.Fail("membre inconnu \"" + key + "\" dans le modèle");
    }
  }
  out.templateAttributes = holder.attributes;
}

// Reads the object at `position` of the list. Without the `earlier` objects (a piece of the list
// read on its own), what the object says of them (its ends, its group) is only read: the caller
// checks it once the whole list is read (CheckReferences).
CanvasObject ReadObject(JsonReader& r, std::size_t position, const std::vector<PicturePtr>& pictures,
                        const DrawingObjects* earlier, ObjectReading& reading) {
  CanvasObject o;
  MemberSet members(r, kObjectMembers);
  std::string key;
  bool hasType = false;
  bool hasBounds = false;
  bool hasEnds = false;
  r.BeginObject();
  while (r.NextMember(key)) {
    members.Take(key);
    // Compared as a view: the lengths first, then a few bytes, with no call.
    const std::string_view name = key;
    if (name == "type") {
      const int code = ReadInt(r);
      if (!IsKnownObjectType(code)) r.Fail("type d'objet inconnu " + std::to_string(code));
      o.type = static_cast<ObjectType>(code);
      hasType = true;
    } else if (name == "bounds") {
      o.bounds = ReadRect(r);
      hasBounds = true;
    } else if (name == "ends") {
      ReadTuple(r, 2, [&](std::size_t i) {
        const auto end = r.ReadInteger(0, static_cast<std::int64_t>(position) - 1);
        if (earlier && (*earlier)[static_cast<std::size_t>(end)].IsConnector()) {
          r.Fail("une liaison aboutit à une autre liaison");
        }
        o.ends[i] = static_cast<Handle>(end);
      });
      if (o.ends[0] == o.ends[1]) r.Fail("les deux extrémités d'une liaison sont le même objet");
      hasEnds = true;
    } else if (name == "points") {
      r.BeginArray();
      while (r.NextElement()) {
        if (o.points.size() >= kMaxPoints) r.Fail("trop de points");
        o.points.push_back(ReadPoint(r));
      }
    } else if (name == "text") {
      o.text = ReadText(r);
    } else if (name == "picture") {
      o.picture = ReadPictureNumber(r, pictures);
    } else if (name == "group") {
      // The position of the group's first member: this object or an earlier one of the group.
      const auto leader = static_cast<std::size_t>(
          r.ReadInteger(0, static_cast<std::int64_t>(position)));
      if (earlier && leader != position &&
          (*earlier)[leader].group != static_cast<Handle>(leader + 1)) {
        r.Fail("groupe dont le premier membre n'est pas du groupe");
      }
      o.group = static_cast<Handle>(leader + 1);
    } else if (name == "layer") {
      o.layer = ReadInt(r);
    } else if (name == "tags") {
      // Read into a list that keeps its room from object to object, then copied at its size.
      TagList& tags = reading.tags;
      tags.Clear();
      r.BeginArray();
      while (r.NextElement()) {
        if (tags.size() >= kMaxTagsPerObject) r.Fail("trop d'étiquettes");
        std::string_view tagKey;
        std::string_view tagValue;
        if (!r.ReadPlainPair(tagKey, tagValue)) {
          ReadTuple(r, 2,
                    [&](std::size_t i) { r.ReadString(i == 0 ? reading.key : reading.value); });
          tagKey = reading.key;
          tagValue = reading.value;
        }
        if (tagKey.size() > kMaxTextBytes || tagValue.size() > kMaxTextBytes) {
          r.Fail("texte trop long");
        }
        if (tagKey.empty()) r.Fail("clé d'étiquette vide");
        if (tagKey.size() > kMaxTagKeyBytes) r.Fail("clé d'étiquette trop longue");
        tags.Append(tagKey, tagValue);
      }
      reading.distinctKeys.Check(r, tags);
      o.tags = tags;
    } else if (!ReadAttributeMember(r, name, o)) {
      r.Fail("membre inconnu \"" + key + "\" dans un objet");
    }
  }
  if (!hasType) r.Fail("objet sans type");
  if (o.IsConnector()) {
    if (!hasEnds || hasBounds || !o.points.empty() || o.picture) {
      r.Fail("liaison mal décrite (extrémités seules, sans bornes ni points ni image)");
    }
  } else if (!hasBounds || hasEnds) {
    r.Fail("objet sans bornes");
  }
  return o;
}

void ExpectMember(JsonReader& r, const char* wanted) {
  std::string key;
  if (!r.NextMember(key) || key != wanted) {
    r.Fail(std::string("membre \"") + wanted + "\" attendu");
  }
}

// A file's bytes (a drawing, a picture), read in one piece into memory that is not first filled
// with zeros: from the heap, or for a large file a block mapped for it.
class FileBytes {
 public:
  explicit FileBytes(std::size_t size)
      : size_(size),
        heap_(size < kLargeBlockBytes ? HeapBytes(size) : nullptr),
        data_(heap_ ? heap_.get() : static_cast<char*>(MapLargeBlock(size))) {}
  FileBytes(FileBytes&& other) noexcept
      : size_(std::exchange(other.size_, 0)), heap_(std::move(other.heap_)),
        data_(std::exchange(other.data_, nullptr)) {}
  FileBytes& operator=(FileBytes&&) = delete;
  ~FileBytes() {
    if (data_ != nullptr && !heap_) UnmapLargeBlock(data_, size_);
  }

  char* Data() { return data_; }
  std::size_t Size() const { return size_; }
  std::string_view Text() const { return {data_, size_}; }

 private:
  static std::unique_ptr<char[]> HeapBytes(std::size_t size) {
    static HeapAhead ahead;
    ahead.Prepare(size + 1);
    return std::make_unique_for_overwrite<char[]>(size + 1);
  }

  std::size_t size_;
  std::unique_ptr<char[]> heap_;  // null for a mapped block
  char* data_;
};

FileBytes ReadWholeFile(const fs::path& path, std::uintmax_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CanvasError("Fichier introuvable ou illisible : " + path.string());
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    throw CanvasError("Fichier introuvable ou illisible : " + path.string());
  }
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > limit) throw CanvasError("Fichier trop gros : " + path.string());
  FileBytes bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.Size()) {
    const ssize_t n = ::read(fd, bytes.Data() + done, bytes.Size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw CanvasError("Lecture incomplète : " + path.string());
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The file of that name in its folder, found without regard to letter case: networks and their
// files are named by users and programs that do not keep to one case ("X.NOD" is "x.nod"). The
// path itself when it exists or when no such file is found.
fs::path FindIgnoringCase(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = LowerCase(path.filename().string());
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (LowerCase(it->path().filename().string()) == wanted) return it->path();
  }
  return path;
}

[[noreturn]] void SaveFailure(const fs::path& path, const std::string& why) {
  throw CanvasError("Erreur de sauvegarde de " + path.string() + " : " + why);
}

// The objects of a large drawing are written by several threads: each takes the next run of
// objects and writes its text apart, and this thread hands the runs on in order (to `out`, or to
// `flush` as each comes) while the others write the next ones, a few runs ahead at most so that
// the text is never held whole. A fault met in a run is raised when that run's turn comes, as it
// would be when written in order. False (nothing written) for a drawing too small to be worth it.
constexpr std::size_t kRunObjects = 1024;
constexpr std::size_t kWriteInRunsFrom = 4 * kRunObjects;

bool WriteInRuns(std::size_t count,
                 const std::function<void(std::string&, std::size_t, std::size_t)>& write,
                 std::string& out, const std::function<void(std::string&)>& flush) {
  const std::size_t threads = DrawingThreads();
  if (count < kWriteInRunsFrom || threads < 2) return false;
  struct Run {
    std::string text;
    std::exception_ptr failure;
    std::atomic<bool> written{false};
  };
  std::vector<Run> runs((count + kRunObjects - 1) / kRunObjects);
  const std::size_t ahead = 2 * threads;
  std::atomic<std::size_t> nextRun{0};
  std::atomic<std::size_t> handedOn{0};  // runs handed on so far
  std::atomic<bool> stop{false};
  // The longest text of a run so far: each run takes that much room at once, rather than
  // growing its text by doublings, each a copy of what it holds.
  std::atomic<std::size_t> longest{0};
  auto writeRuns = [&] {
    for (std::size_t k = 0; !stop.load(std::memory_order_relaxed) &&
                            (k = nextRun.fetch_add(1)) < runs.size();) {
      for (std::size_t handed = handedOn.load(std::memory_order_acquire); handed + ahead <= k;
           handed = handedOn.load(std::memory_order_acquire)) {
        handedOn.wait(handed, std::memory_order_acquire);
      }
      Run& run = runs[k];
      try {
        run.text.reserve(longest.load(std::memory_order_relaxed));
        write(run.text, k * kRunObjects, std::min(count, (k + 1) * kRunObjects));
        for (std::size_t most = longest.load(std::memory_order_relaxed);
             run.text.size() > most &&
             !longest.compare_exchange_weak(most, run.text.size(), std::memory_order_relaxed);) {
        }
      } catch (...) {
        run.failure = std::current_exception();
      }
      run.written.store(true, std::memory_order_release);
      run.written.notify_one();
    }
  };
  std::vector<std::jthread> writers;
  struct StopWriters {  // whatever way this function is left, the writers end their runs and go
    std::atomic<bool>& stop;
    std::atomic<std::size_t>& handedOn;
    std::size_t all;
    std::vector<std::jthread>& writers;
    ~StopWriters() {
      stop = true;
      handedOn.store(all, std::memory_order_release);
      handedOn.notify_all();
      writers.clear();  // joined
    }
  } stopWriters{stop, handedOn, runs.size(), writers};
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      writers.emplace_back(writeRuns);
    } catch (const std::system_error&) {
      break;  // no more threads to be had
    }
  }
  if (writers.empty()) return false;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    Run& run = runs[k];
    run.written.wait(false, std::memory_order_acquire);
    if (run.failure) std::rethrow_exception(run.failure);
    if (flush) {
      if (!out.empty()) flush(out);
      flush(run.text);
    } else {
      out += run.text;
    }
    run.text = std::string();
    handedOn.store(k + 1, std::memory_order_release);
    handedOn.notify_all();
  }
  return true;
}

// Writes the drawing's text into `out`. With a `flush`, the text is handed over piece by piece
// (each time it passes about a megabyte, and at the end), so that a large drawing is never held
// whole in memory; without one, it stays whole in `out`.
void WriteDrawingText(const Canvas& canvas, DrawingScope scope, std::string& out,
                      const std::function<void(std::string&)>& flush) {
  // The objects written, in drawing order, which is the order of their handles: the position of
  // a handle in the file is its rank among them.
  std::vector<const CanvasObject*> written;
  std::vector<Handle> handles;
  // An object is written as its own (Canvas::AsOwn): a highlight, the symbols fitted to the
  // zoom are only shown.
  std::deque<CanvasObject> own;
  for (const auto& [h, object] : canvas.Objects()) {
    if (scope == DrawingScope::Selection) {
      if (!canvas.IsSelected(h)) continue;
      if (object.IsConnector() &&
          (PositionOf(handles, object.ends[0]) < 0 || PositionOf(handles, object.ends[1]) < 0)) {
        continue;
      }
    }
    handles.push_back(h);
    if (std::optional<CanvasObject> kept = canvas.AsOwn(h)) {
      own.push_back(std::move(*kept));
      written.push_back(&own.back());
    } else {
      written.push_back(&object);
    }
  }
  // Each group by the position of its first written member.
  std::map<Handle, int> groups;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i]->group != kNoObject) groups.emplace(written[i]->group, static_cast<int>(i));
  }
  // The pictures, numbered in order of first use: the template's, then the objects'.
  PictureTable pictures;
  if (const PicturePtr picture = canvas.TemplatePicture()) pictures.Number(picture);
  for (const CanvasObject* object : written) {
    if (object->picture) pictures.Number(object->picture);
  }

  constexpr std::size_t kPiece = std::size_t{1} << 20;
  JsonWriter w(out);
  const PageSettings& page = canvas.Page();
  w.Raw("{\"format\":");
  w.String(kDrawingFormat);
  w.Raw(",\"version\":");
  w.Integer(kDrawingVersion);
  w.Raw(",\n\"page\":{\"backColour\":");
  w.Integer(page.backColour);
  w.Raw(",\"area\":");
  WriteRect(w, page.area);
  w.Raw(",\"grid\":");
  w.Bool(page.grid);
  w.Raw(",\"gridStep\":[");
  w.Integer(page.gridStep.x);
  w.Raw(",");
  w.Integer(page.gridStep.y);
  w.Raw("],\"highlight\":[");
  for (std::size_t i = 0; i < page.highlight.size(); ++i) {
    if (i > 0) w.Raw(",");
    w.Integer(page.highlight[i]);
  }
  w.Raw("]},\n\"pictures\":[");
  for (std::size_t i = 0; i < pictures.Pictures().size(); ++i) {
    const Picture& picture = *pictures.Pictures()[i];
    w.Raw(i == 0 ? "\n{\"format\":" : ",\n{\"format\":");
    w.String(picture.format);
    w.Raw(",\"data\":\"");
    w.Raw(EncodeBase64(picture.bytes));
    w.Raw("\"}");
    if (flush && out.size() >= kPiece) flush(out);
  }
  w.Raw("],\n\"template\":");
  {
    CanvasObject holder;
    holder.attributes = canvas.TemplateAttributes();
    const std::size_t at = out.size();
    WriteAttributes(w, holder);
    out[at] = '{';  // in place of the leading comma
    if (const PicturePtr picture = canvas.TemplatePicture()) {
      w.Raw(",\"picture\":");
      w.Integer(pictures.Number(picture));
    }
    w.Raw("}");
  }
  w.Raw(",\n\"objects\":[");
  // Each object on a line of its own.
  const auto writeObjects = [&](std::string& text, std::size_t from, std::size_t to) {
    JsonWriter lines(text);
    for (std::size_t i = from; i < to; ++i) {
      lines.Raw(i == 0 ? "\n" : ",\n");
      WriteObject(lines, *written[i], handles, groups, pictures);
      if (flush && &text == &out && out.size() >= kPiece) flush(out);
    }
  };
  if (!WriteInRuns(written.size(), writeObjects, out, flush)) writeObjects(out, 0, written.size());
  w.Raw("]}\n");
  if (flush) flush(out);
}

// The line ends of a text, found by the C library's search: it reads a large drawing several
// times faster than a loop over its bytes.
std::size_t LineCount(std::string_view text) {
  std::size_t lines = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
    ++lines;
    at = static_cast<const char*>(found) + 1;
  }
  return lines;
}

// Everything before the list of objects; the reader then stands inside the list.
std::vector<PicturePtr> ReadHead(JsonReader& r, DrawingContent& content) {
  r.BeginObject();
  ExpectMember(r, "format");
  if (r.ReadString() != kDrawingFormat) r.Fail("ce n'est pas un fichier de dessin Ombreval");
  ExpectMember(r, "version");
  const auto version = r.ReadInteger(1, std::numeric_limits<std::int32_t>::max());
  if (version > kDrawingVersion) {
    r.Fail("version " + std::to_string(version) + " du dessin plus récente que ce programme (" +
           std::to_string(kDrawingVersion) + ")");
  }
  ExpectMember(r, "page");
  content.page = ReadPage(r);
  ExpectMember(r, "pictures");
  std::vector<PicturePtr> pictures = ReadPictures(r);
  ExpectMember(r, "template");
  ReadTemplate(r, pictures, content);
  ExpectMember(r, "objects");
  r.BeginArray();
  return pictures;
}

// After the list: nothing but the end of the document.
void ReadTail(JsonReader& r) {
  std::string key;
  if (r.NextMember(key)) r.Fail("membre inattendu \"" + key + "\"");
  r.End();
}

// The drawing read from its start to its end; the first fault met is the one reported.
DrawingContent ParseInOrder(std::string_view text) {
  if (!IsValidUtf8(text)) throw CanvasError(kNotUtf8);
  JsonReader r(text);
  DrawingContent content;
  const std::vector<PicturePtr> pictures = ReadHead(r, content);
  // One object a line: room for them all at once.
  content.objects.reserve(std::min<std::size_t>(LineCount(text), kMaxObjects));
  ObjectReading reading;
  while (r.NextElement()) {
    if (content.objects.size() >= kMaxObjects) r.Fail("trop d'objets");
    content.objects.push_back(
        ReadObject(r, content.objects.size(), pictures, &content.objects, reading));
  }
  ReadTail(r);
  return content;
}

// A large drawing is read in pieces side by side: the list of objects is cut where the writer
// starts a line with an object (",\n{"), each piece is read on its own by one of several threads,
// and the ends and groups are checked across the pieces at the end. Any fault, wherever met,
// sends the text back to ParseInOrder, which reports the first one as ever; so does a text laid
// out otherwise. A piece holds a megabyte at least (some 1,300 elements); there are up to four
// for each thread, so that the pieces read first are taken in while the others are being read.
constexpr std::size_t kPiecesFromBytes = std::size_t{4} << 20;
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// What ReadObject left unchecked in a piece: each connector's ends name earlier objects that are
// not connectors, each group a first member at or before the object that is of the group.
bool CheckReferences(const DrawingObjects& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const CanvasObject& o = objects[i];
    if (o.group != kNoObject) {
      const auto leader = static_cast<std::size_t>(o.group) - 1;
      if (leader > i || (leader != i && objects[leader].group != o.group)) return false;
    }
    if (!o.IsConnector()) continue;
    for (const Handle end : o.ends) {
      const auto at = static_cast<std::size_t>(end);
      if (at >= i || objects[at].IsConnector()) return false;
    }
  }
  return true;
}

// The start of each piece of the list [begin, end): `begin`, then just after each comma where a
// piece is cut. At most `count` pieces, cut near equal sizes.
std::vector<std::size_t> PieceStarts(std::string_view text, std::size_t begin, std::size_t end,
                                     std::size_t count) {
  std::vector<std::size_t> starts{begin};
  for (std::size_t k = 1; k < count; ++k) {
    std::size_t at = std::max(begin + (end - begin) / count * k, starts.back());
    for (;;) {
      const void* found = std::memchr(text.data() + at, '\n', end - at);
      if (found == nullptr) return starts;
      at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
      if (at > starts.back() && text[at - 1] == ',' && at + 1 < end && text[at + 1] == '{') break;
      ++at;
    }
    starts.push_back(at);  // just after the comma: the piece starts with its line end
  }
  return starts;
}

std::optional<DrawingContent> ParseInPieces(std::string_view text) {
  // The list of objects ends the document as the writer ends it: "]}" and a line end.
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos || end < 1 || text.substr(end - 1, 2) != "]}") {
    return std::nullopt;
  }
  end -= 1;  // the list's closing bracket
  const std::size_t threads = DrawingThreads();
  try {
    JsonReader r(text);
    DrawingContent content;
    const std::vector<PicturePtr> pictures = ReadHead(r, content);
    const std::size_t begin = r.Offset();
    if (begin >= end) return std::nullopt;
    if (!IsValidUtf8(text.substr(0, begin)) || !IsValidUtf8(text.substr(end))) return std::nullopt;
    const std::vector<std::size_t> starts =
        PieceStarts(text, begin, end, std::min(threads * 4, (end - begin) / kPieceBytes));
    if (starts.size() < 2) return std::nullopt;

    struct Piece {
      std::string_view text;
      DrawingObjects objects;
      std::exception_ptr failure;
      std::atomic<bool> read{false};
    };
    std::vector<Piece> pieces(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // Each piece but the last stops before the comma that leads into the next.
      const std::size_t stop = k + 1 < starts.size() ? starts[k + 1] - 1 : end;
      pieces[k].text = text.substr(starts[k], stop - starts[k]);
    }
    // The pieces are read by the other threads, each taking the next piece left, while this one
    // takes in the pieces read, in order.
    std::atomic<std::size_t> nextPiece{0};
    std::atomic<bool> stop{false};
    // What one reader takes from the heap for its share of the pieces, about: the objects and
    // their tags take half as much again as their text.
    const std::size_t readerBytes = (end - begin) * 3 / 2 / std::max<std::size_t>(threads - 1, 1);
    static HeapAhead readerAhead[kMostDrawingThreads];
    auto readPieces = [&](std::size_t slot) {
      readerAhead[slot].Prepare(readerBytes);
      for (std::size_t k = 0; !stop.load(std::memory_order_relaxed) &&
                              (k = nextPiece.fetch_add(1)) < pieces.size();) {
        Piece& piece = pieces[k];
        try {
          if (!IsValidUtf8(piece.text)) throw CanvasError(kNotUtf8);
          JsonReader reader(piece.text);
          reader.BeginElements(2);
          piece.objects.reserve(LineCount(piece.text) + 1);
          ObjectReading reading;
          while (reader.NextElement()) {
            if (piece.objects.size() >= kMaxObjects) reader.Fail("trop d'objets");
            piece.objects.push_back(ReadObject(reader, kMaxObjects, pictures, nullptr, reading));
          }
        } catch (...) {
          piece.failure = std::current_exception();
        }
        piece.read.store(true, std::memory_order_release);
        piece.read.notify_one();
      }
    };
    std::exception_ptr failure;
    {
      std::vector<std::jthread> readers;
      struct StopReaders {  // whatever way this block is left, no piece more is begun
        std::atomic<bool>& stop;
        ~StopReaders() { stop = true; }
      } stopReaders{stop};
      for (std::size_t t = 1; t < threads; ++t) {
        try {
          readers.emplace_back(readPieces, t);
        } catch (const std::system_error&) {
          break;  // no more threads to be had
        }
      }
      if (readers.empty()) readPieces(0);  // no thread at all: every piece read here first

      // One object a line: room for them all at once.
      const std::size_t lines =
          std::min<std::size_t>(LineCount(text.substr(begin, end - begin)), kMaxObjects);
      // What this thread takes from the heap in what follows: the list, unless it is mapped for
      // itself, and the copies below, about the size of the objects' text. The drawings the
      // program holds meanwhile (the one this replaces among them), their objects taken to be
      // alike, hold as much for each as many: the heap must have room for them all at once.
      const std::size_t listBytes = lines * sizeof(CanvasObject);
      const std::size_t bytes =
          (listBytes < kLargeBlockBytes ? listBytes : 0) + (end - begin) * 5 / 4;
      static HeapAhead ahead;
      ahead.Prepare(bytes + (lines == 0 ? 0 : bytes / lines * ObjectTable::Live()));
      content.objects.reserve(lines);
      // What the objects hold on the heap is taken again here, by the thread that will edit them:
      // memory freed is kept for later use by the thread that took it, and an edit of every
      // object of a large drawing would otherwise take fresh memory from the system, several
      // times slower. The pieces' own copies are given back once all are taken, lest this thread
      // take them again.
      for (Piece& piece : pieces) {
        piece.read.wait(false, std::memory_order_acquire);
        if (piece.failure) {
          failure = piece.failure;
          break;
        }
        if (content.objects.size() + piece.objects.size() > kMaxObjects) {
          failure = std::make_exception_ptr(CanvasError("trop d'objets"));
          break;
        }
        for (CanvasObject& o : piece.objects) {
          CanvasObject& kept = content.objects.emplace_back(std::move(o));
          o.tags = kept.tags;
          o.points = kept.points;
          o.text = kept.text;
          std::swap(o.tags, kept.tags);
          std::swap(o.points, kept.points);
          std::swap(o.text, kept.text);
        }
      }
    }  // the readers are stopped and joined here
    pieces.clear();
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const CanvasError&) {
        return std::nullopt;  // read again in order, for the first fault's message
      }
    }
    if (!CheckReferences(content.objects)) return std::nullopt;
    r.SkipTo(end);
    if (r.NextElement()) return std::nullopt;
    ReadTail(r);
    return content;
  } catch (const CanvasError&) {
    return std::nullopt;
  }
}

}  // namespace

std::string SerializeDrawing(const Canvas& canvas, DrawingScope scope) {
  std::string out;
  WriteDrawingText(canvas, scope, out, nullptr);
  return out;
}

DrawingContent ParseDrawing(std::string_view text) {
  if (text.size() >= kPiecesFromBytes) {
    if (std::optional<DrawingContent> content = ParseInPieces(text)) return std::move(*content);
  }
  return ParseInOrder(text);
}

fs::path FinalTarget(const fs::path& path) {
  fs::path target = path;
  std::error_code ec;
  // As many links as the system itself follows in one path.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

bool IsWriteProtected(const fs::path& path) {
  const fs::path target = FinalTarget(path);
  struct stat s {};
  if (::stat(target.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
  // No write permission for anyone is the read-only mark of the file itself, which counts even
  // for a user the system would let write it; a medium mounted read-only is not the file's mark
  // (the save then fails and says so).
  if ((s.st_mode & 0222) == 0) return true;
  return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

namespace {

// A file written past the process's file-size limit raises SIGXFSZ, whose default action ends
// the program with the network unsaved; ignored, the write fails with EFBIG and is reported.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, nullptr, &previous_); Ignore(); }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  static void Ignore() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
  }
  struct sigaction previous_ {};
};

// The hidden file a save writes before renaming it over the target:
// "." + name + ".~ombreval-" + six characters of mkstemps + ".partiel". Only a file of that exact
// form is taken for a save's leftover: a user keeps hidden copies beside a network
// (".Reseau.mtf.backup", ".Reseau.mtf.avant2") that a looser form would take for one.
constexpr std::string_view kPartialMark = ".~ombreval-";
constexpr std::string_view kPartialSuffix = ".partiel";
constexpr std::size_t kPartialRandom = 6;  // the "XXXXXX" of mkstemps

std::string HiddenPrefix(const fs::path& target) {
  return "." + target.filename().string() + std::string(kPartialMark);
}

bool IsHiddenPartialFile(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kPartialRandom + kPartialSuffix.size() ||
      entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - kPartialSuffix.size(), kPartialSuffix.size(), kPartialSuffix) != 0) {
    return false;
  }
  const auto first = entry.begin() + static_cast<std::ptrdiff_t>(prefix.size());
  return std::all_of(first, first + static_cast<std::ptrdiff_t>(kPartialRandom), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

struct HiddenCopy {
  fs::path path;
  struct stat status;
};

// The hidden files that saves of this file left beside it, the newest first.
std::vector<HiddenCopy> HiddenCopies(const fs::path& folder, const fs::path& target) {
  const std::string prefix = HiddenPrefix(target);
  std::vector<HiddenCopy> copies;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    HiddenCopy copy{it->path(), {}};
    if (IsHiddenPartialFile(copy.path.filename().string(), prefix) &&
        ::lstat(copy.path.c_str(), &copy.status) == 0 && S_ISREG(copy.status.st_mode)) {
      copies.push_back(std::move(copy));
    }
  }
  const auto written = [](const struct stat& s) {
    return std::pair(s.st_mtim.tv_sec, s.st_mtim.tv_nsec);
  };
  std::sort(copies.begin(), copies.end(), [&](const HiddenCopy& a, const HiddenCopy& b) {
    return written(a.status) > written(b.status);
  });
  return copies;
}

bool ReadsAsDrawing(const fs::path& path) {
  try {
    ParseDrawing(ReadWholeFile(path, kMaxDrawingFileBytes).Text());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  try {
    return ReadWholeFile(a, kMaxDrawingFileBytes).Text() ==
           ReadWholeFile(b, kMaxDrawingFileBytes).Text();
  } catch (const std::exception&) {
    return false;
  }
}

// The hidden files left by saves of this file that stopped before their end, where the file
// holds a whole drawing saved since (or the very bytes of the copy): a copy written after the
// file, or beside a file that does not read as a drawing (a save killed while it wrote the file in
// place), may be all that is left of the drawing, and stays.
void RemovePartialFiles(const fs::path& folder, const fs::path& target) {
  const std::vector<HiddenCopy> copies = HiddenCopies(folder, target);
  if (copies.empty()) return;
  struct stat file {};
  if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return;
  const auto olderThanFile = [&](const struct stat& s) {
    return std::pair(s.st_mtim.tv_sec, s.st_mtim.tv_nsec) <
           std::pair(file.st_mtim.tv_sec, file.st_mtim.tv_nsec);
  };
  std::optional<bool> whole;
  for (const HiddenCopy& copy : copies) {
    if (!olderThanFile(copy.status) && !SameBytes(copy.path, target)) continue;
    if (!whole) whole = ReadsAsDrawing(target);
    if (!*whole) return;
    std::error_code ignored;
    fs::remove(copy.path, ignored);
  }
}

FileStamp StampFromStatus(const struct statx& s) {
  FileStamp stamp;
  stamp.device = (static_cast<std::uintmax_t>(s.stx_dev_major) << 32) | s.stx_dev_minor;
  stamp.inode = static_cast<std::uintmax_t>(s.stx_ino);
  stamp.created = (s.stx_mask & STATX_BTIME) != 0;
  if (stamp.created) {
    stamp.createdSeconds = static_cast<std::int64_t>(s.stx_btime.tv_sec);
    stamp.createdNanoseconds = static_cast<std::int64_t>(s.stx_btime.tv_nsec);
  }
  stamp.size = static_cast<std::uintmax_t>(s.stx_size);
  stamp.modifiedSeconds = static_cast<std::int64_t>(s.stx_mtime.tv_sec);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(s.stx_mtime.tv_nsec);
  stamp.owner = static_cast<unsigned>(s.stx_uid);
  return stamp;
}

constexpr unsigned kStampMask = STATX_BASIC_STATS | STATX_BTIME;

FileStamp StampOfOpen(int fd, const fs::path& reportAs) {
  struct statx s {};
  if (::statx(fd, "", AT_EMPTY_PATH, kStampMask, &s) != 0) {
    SaveFailure(reportAs, system_cause(errno));
  }
  return StampFromStatus(s);
}

// Writes the drawing to an open file descriptor; `reportAs` names the file in the messages.
// Returns the count of bytes written.
std::uintmax_t WriteDrawingTo(const Canvas& canvas, int fd, const fs::path& reportAs) {
  std::uintmax_t total = 0;
  std::string piece;
  // The text goes to the file piece by piece as it is written.
  WriteDrawingText(canvas, DrawingScope::All, piece, [&](std::string& text) {
    total += text.size();
    if (total > kMaxDrawingFileBytes) SaveFailure(reportAs, "dessin trop gros pour être relu");
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        SaveFailure(reportAs, system_cause(errno));
      }
      done += static_cast<std::size_t>(n);
    }
    text.clear();
  });
  return total;
}

// A device or a pipe named as the file (through a link) is written as it stands: there is no
// file to replace.
FileStamp WriteInPlace(const Canvas& canvas, const fs::path& target, const fs::path& reportAs) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) SaveFailure(reportAs, system_cause(errno));
  FileStamp stamp;
  try {
    WriteDrawingTo(canvas, fd, reportAs);
    stamp = StampOfOpen(fd, reportAs);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) SaveFailure(reportAs, system_cause(errno));
  return stamp;
}

// Writes into the file itself the drawing written whole in `copy` (`size` bytes), where the
// file may be written but not replaced: another user's file in a folder with the sticky bit,
// whose rename over it the system refuses, or a file in a folder the user may not write, whose
// copy then stands in the system's temporary folder. `refusal` is the cause given when the file
// cannot be written either. A failure at any step leaves one of the two files whole:
//  - the copy is written, flushed to disk and its size checked before the file is touched;
//  - the file is opened for writing without being emptied, and the room the drawing needs is
//    reserved (the size limit and the disk's free room met) before any of its bytes changes: a
//    failure there leaves the file as it was, and the copy is removed;
//  - the file's first byte is then made one no drawing begins with, and flushed, so that from
//    here on the file reads as a drawing only once whole; the other bytes are written over the
//    file, the file cut at their end and flushed to disk, then the first byte written and
//    flushed, and only then is the copy removed: a failure meanwhile keeps the copy, which the
//    message names, and a save killed meanwhile leaves a file the next opening refuses and the
//    copy it then offers (WholeCopiesOf).
// The file keeps its owner and its permissions.
FileStamp WriteFromCopy(const fs::path& copy, std::uintmax_t size, const fs::path& target,
                        const fs::path& reportAs, int refusal) {
  struct Descriptor {
    int fd = -1;
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  };
  const auto untouched = [&](const std::string& why) {
    ::unlink(copy.c_str());
    SaveFailure(reportAs, why);
  };
  Descriptor in{::open(copy.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat copied {};
  if (in.fd < 0 || ::fstat(in.fd, &copied) != 0 ||
      static_cast<std::uintmax_t>(copied.st_size) != size) {
    untouched("copie faite à part incomplète");
  }
  Descriptor out{::open(target.c_str(), O_WRONLY | O_CLOEXEC)};
  if (out.fd < 0) untouched(system_cause(refusal));
  rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > static_cast<std::uintmax_t>(limit.rlim_cur)) {
    untouched(system_cause(EFBIG));
  }
  if (size > 0 &&
      ::fallocate(out.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    untouched(system_cause(errno));
  }
  const auto kept = [&](int error) {
    SaveFailure(reportAs, system_cause(error) + " ; le dessin entier est gardé dans " +
                              copy.string());
  };
  const auto put = [&](const char* bytes, std::size_t count, std::uintmax_t at) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t m = ::pwrite(out.fd, bytes + done, count - done, static_cast<off_t>(at + done));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) kept(m < 0 ? errno : EIO);
      done += static_cast<std::size_t>(m);
    }
  };
  char first = 0;
  if (size > 0) {
    if (::pread(in.fd, &first, 1, 0) != 1) untouched("copie faite à part illisible");
    const char none = '\0';
    put(&none, 1, 0);
    if (::fsync(out.fd) != 0) kept(errno);
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (std::uintmax_t done = std::min<std::uintmax_t>(size, 1); done < size;) {
    const ssize_t n = ::pread(in.fd, buffer.data(), buffer.size(), static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) kept(n < 0 ? errno : EIO);
    put(buffer.data(), static_cast<std::size_t>(n), done);
    done += static_cast<std::uintmax_t>(n);
  }
  if (::ftruncate(out.fd, static_cast<off_t>(size)) != 0) kept(errno);
  if (::fsync(out.fd) != 0) kept(errno);
  if (size > 0) {
    put(&first, 1, 0);
    if (::fsync(out.fd) != 0) kept(errno);
  }
  const FileStamp stamp = StampOfOpen(out.fd, reportAs);
  const int fd = std::exchange(out.fd, -1);
  if (::close(fd) != 0) kept(errno);
  ::unlink(copy.c_str());
  return stamp;
}

}  // namespace

std::vector<fs::path> WholeCopiesOf(const fs::path& path) {
  const fs::path target = FinalTarget(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::vector<fs::path> whole;
  for (const HiddenCopy& copy : HiddenCopies(folder, target)) {
    if (ReadsAsDrawing(copy.path)) whole.push_back(copy.path);
  }
  return whole;
}

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct statx s {};
  if (::statx(AT_FDCWD, path.c_str(), 0, kStampMask, &s) != 0) return std::nullopt;
  return StampFromStatus(s);
}

FileStamp WriteDrawingFile(const Canvas& canvas, const fs::path& path, const SaveHooks& hooks) {
  const FileSizeSignalIgnored noSignal;
  // A link keeps being a link: the file it leads to is the one replaced.
  const fs::path target = FinalTarget(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) SaveFailure(path, system_cause(EISDIR));
  if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(canvas, target, path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  RemovePartialFiles(folder, target);
  const std::string name = HiddenPrefix(target) + "XXXXXX" + std::string(kPartialSuffix);
  std::string pattern = (folder / name).string();
  int fd = ::mkstemps(pattern.data(), static_cast<int>(kPartialSuffix.size()));
  // A folder the user may not write holds no copy: an existing file there, which the user may
  // still write, is written in place from a copy made in the system's temporary folder.
  int refusal = 0;
  if (fd < 0) {
    refusal = errno;
    std::error_code ec;
    const fs::path temporaries = fs::temp_directory_path(ec);
    if (!exists || (refusal != EACCES && refusal != EPERM) || ec) {
      SaveFailure(path, system_cause(refusal));
    }
    pattern = (temporaries / name).string();
    fd = ::mkstemps(pattern.data(), static_cast<int>(kPartialSuffix.size()));
    if (fd < 0) SaveFailure(path, system_cause(refusal));
  }
  const fs::path temporary = pattern;
  std::uintmax_t size = 0;
  FileStamp stamp;
  try {
    // The new file keeps the permissions of the file it replaces, or takes the usual ones.
    mode_t mode = 0;
    if (exists) {
      mode = old.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    size = WriteDrawingTo(canvas, fd, path);
    if (::fsync(fd) != 0) SaveFailure(path, system_cause(errno));
    stamp = StampOfOpen(fd, path);
    const int closed = ::close(fd);
    if (closed != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      SaveFailure(path, system_cause(error));
    }
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  if (refusal != 0) return WriteFromCopy(temporary, size, target, path, refusal);
  try {
    if (hooks.beforeRename) hooks.beforeRename(temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) refusal = errno;
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (refusal != 0) {
    // The sticky bit of a shared folder forbids replacing another user's file, which that user
    // may have let others write.
    if (exists && (refusal == EPERM || refusal == EACCES)) {
      return WriteFromCopy(temporary, size, target, path, refusal);
    }
    ::unlink(temporary.c_str());
    SaveFailure(path, system_cause(refusal));
  }
  // Makes the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return stamp;
}

std::vector<Handle> ReadDrawingFile(Canvas& canvas, const fs::path& path, LoadMode mode) {
  DrawingContent content;
  try {
    content = ParseDrawing(ReadWholeFile(path, kMaxDrawingFileBytes).Text());
  } catch (const CanvasError& e) {
    throw CanvasError("Dessin " + path.string() + " refusé : " + e.what());
  }
  return mode == LoadMode::Replace ? canvas.ReplaceWith(std::move(content))
                                   : canvas.AddFrom(std::move(content));
}

std::vector<Handle> PasteDrawing(Canvas& canvas, std::string_view payload) {
  return canvas.AddFrom(ParseDrawing(payload));
}

fs::path PictureFileToRead(const fs::path& requested) {
  fs::path path = FindIgnoringCase(requested);
  // A Windows metafile is read as it is; where none stands, the SVG file of that name (the
  // symbols we ship) takes its place.
  const std::string extension = LowerCase(path.extension().string());
  std::error_code ec;
  if ((extension == ".wmf" || extension == ".emf") && !fs::exists(path, ec)) {
    fs::path svg = requested;
    svg.replace_extension(".svg");
    svg = FindIgnoringCase(svg);
    if (fs::exists(svg, ec)) path = svg;
  }
  return path;
}

PicturePtr LoadPictureFile(const fs::path& requested) {
  return ReadPictureFile(PictureFileToRead(requested));
}

PicturePtr ReadPictureFile(const fs::path& path) {
  const std::string extension = LowerCase(path.extension().string());
  const FileBytes bytes = ReadWholeFile(path, kMaxPictureBytes);
  auto picture = std::make_shared<Picture>();
  picture->format = extension.empty() ? std::string() : extension.substr(1);
  picture->bytes.assign(bytes.Text().begin(), bytes.Text().end());
  return picture;
}

}  // namespace ombreval::canvas
