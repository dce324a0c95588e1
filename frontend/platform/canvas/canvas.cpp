/*
 * Keeps a drawing's objects by handle, together with a grid of their bounds (connectors left out),
 * a case-folded value index per indexed tag key, a selection, and a current object (a real handle
 * or a pseudo handle) that most accessors act on. Before each change a mutator calls Touch,
 * TouchLinks or TouchSelection. Inside an open edit these calls save the first earlier state, and
 * CommitEdit then folds it into the outer edit or pushes it as an undo entry that Undo and
 * RollbackEdit hand to Restore. Outside any edit or view adjustment they bump the revision and
 * clear the undo list. Adjustments record no undo but keep own attributes and sizes for AsOwn.
 * Listeners hear of each change after it is made.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "canvas/json.h"

namespace ombreval::canvas {
namespace {

// Keys that the network queries look up by value on every command.
constexpr std::string_view kDefaultIndexedKeys[] = {"Id", "iName", "libell", "iGroup"};

// Every check in this file reports through this throw, so a failed check leaves the method before
// any of the lines after it run.
[[noreturn]] void Fail(const std::string& message) { throw CanvasError(message); }

std::string HandleText(Handle h) { return std::to_string(h); }

// For example {left 10, top 5, right 2, bottom 8} becomes {2, 5, 10, 8}.
Rect Normalised(Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Needs at least one point because front() is read; SetPoints calls it only when the list is not
// empty.
Rect BoxOf(const std::vector<Point>& points) {
  Rect box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

// Saturates rather than wraps: the 64-bit sums of 32-bit coordinates made by callers can fall
// outside the 32-bit range.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Maps a coordinate from [from0, from1] onto [to0, to1]; a degenerate source only translates.
std::int32_t Remap(std::int32_t v, std::int32_t from0, std::int32_t from1, std::int32_t to0,
                   std::int32_t to1) {
  // The span is computed in double so that from1 - from0 cannot overflow.
  const double span = static_cast<double>(from1) - from0;
  // A source of zero width only shifts: v = 3 with from0 = from1 = 3 and to0 = 20 gives 20.
  if (span == 0.0) return Clamp32(static_cast<std::int64_t>(v) - from0 + to0);
  // For example v = 5 on [0, 10] mapped onto [100, 200] gives t = 0.5 and then 150.
  const double t = (static_cast<double>(v) - from0) / span;
  return Clamp32(std::llround(to0 + t * (static_cast<double>(to1) - to0)));
}

// The rectangles are closed, so two boxes that only share an edge count as intersecting.
bool Intersects(const Rect& a, const Rect& b) {
  return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

// Equal edges count as inside.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Every text of the drawing is UTF-8 and bounded, so that the drawing file can always be written
// and read back.
void CheckUtf8(std::string_view text) {
  if (text.size() > kMaxTextBytes) Fail("Texte trop long");
  if (!IsValidUtf8(text)) Fail("Texte qui n'est pas de l'UTF-8 valide");
}

void CheckFinite(double v, const char* what) {
  if (!std::isfinite(v)) Fail(std::string("Valeur non finie pour ") + what);
}

void CheckAttributes(const Attributes& a) {
  CheckUtf8(a.text.font);
  CheckFinite(a.lineWidth, "l'épaisseur de trait");
  CheckFinite(a.text.height, "la hauteur de texte");
  CheckFinite(a.text.width, "la largeur de texte");
  CheckFinite(a.text.angle, "l'angle de texte");
}

// Keeps the slot within the kLineEndSlots entries that lineEnds has.
void CheckSlot(int slot) {
  if (slot < 0 || slot >= kLineEndSlots) {
    Fail("Position de bout de ligne hors limites : " + std::to_string(slot));
  }
}

}  // namespace

// Returns true only for the codes listed here, taken as they stand; every other code gives false.
bool IsKnownObjectType(int code) {
  switch (code) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 16: case 21:
      return true;
    default:
      return false;
  }
}

namespace {

// The value as the index keys it, copied into the buffer only when a letter must change.
std::string_view Folded(std::string_view value, std::string& buffer) {
  // A value with no lower-case ASCII letter is already folded and is returned uncopied; otherwise
  // the view points into buffer, which must outlive its use.
  if (std::none_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return value;
  }
  buffer = FoldCase(value);
  return buffer;
}

// The tag values of a large drawing being put in place are indexed by a few other threads, the
// indexed keys dealt out among them, each following the objects as they are placed; the drawing
// is then in place in about the time its objects take alone. The indexes are the same as when each object indexes
// its own tags as it is placed. Whatever way the placing ends, every object placed is indexed
// before the threads are let go.
constexpr std::size_t kIndexAsideFrom = 20'000;

// The placing thread writes each object into slot placed_ and publishes the count every kBatch
// objects with a release store. Each worker loads that count with acquire, indexes its own keys
// over the new range and then waits on the atomic. The top bit kDone tells the workers to finish
// the last range and return. Each key's ValueIndex is written by one thread only.
class IndexAside {
 public:
  using Key = std::pair<std::string_view, ValueIndex*>;

  // handles_ and tags_ are sized to count up front, so the workers read fixed slots; Placed must
  // be called at most count times.
  IndexAside(std::unordered_map<std::string, ValueIndex>& index, std::size_t count)
      : handles_(count), tags_(count) {
    // The keys dealt out among a few threads.
    const std::size_t threads = std::min<std::size_t>(index.size(), kMostThreads);
    // Keys are dealt round robin: with 4 indexed keys there are 4 threads, and with 20 keys there
    // are 8, thread 0 taking keys 0, 8 and 16. Adopt builds this only with a non-empty index, so
    // threads is never 0 in the modulo.
    std::vector<std::vector<Key>> shares(threads);
    std::size_t k = 0;
    for (auto& [key, values] : index) shares[k++ % threads].emplace_back(key, &values);
    try {
      for (std::vector<Key>& share : shares) {
        try {
          // The share is captured by copy because shares is destroyed when the constructor
          // returns.
          threads_.emplace_back([this, share] { Follow(share); });
        } catch (const std::system_error&) {
          // No thread to be had: these keys are indexed here at the end.
          leftover_.insert(leftover_.end(), share.begin(), share.end());
        }
      }
    } catch (...) {
      // Without this wake-up, destroying the jthreads would join threads still waiting on
      // published_, which nothing would wake.
      LetGo();  // the threads started are let go before the failure goes on
      throw;
    }
  }
  IndexAside(const IndexAside&) = delete;
  IndexAside& operator=(const IndexAside&) = delete;
  ~IndexAside() { LetGo(); }

  // The next object placed.
  void Placed(Handle h, const TagList& tags) {
    // The slots are filled before the release store, so a worker that loads the count sees every
    // handle and tag list below it.
    handles_[placed_] = h;
    tags_[placed_] = &tags;
    // Publishing only every 512 objects limits the wake-ups; LetGo publishes the rest together
    // with kDone.
    if (++placed_ % kBatch == 0) {
      published_.store(placed_, std::memory_order_release);
      published_.notify_all();
    }
  }

  // Every object is placed: waits for the threads, then indexes what none could take.
  void Finish() {
    // After LetGo every worker has indexed up to placed_; the keys no thread could take are then
    // indexed here over all placed objects, and the first failure of a worker is rethrown
    // afterwards.
    LetGo();
    Index(leftover_, 0, placed_);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::size_t kMostThreads = 8;
  static constexpr std::size_t kBatch = 512;
  // The top bit of size_t; the count of placed objects is kept in the bits below it.
  static constexpr std::size_t kDone = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

  void Index(const std::vector<Key>& keys, std::size_t from, std::size_t to) {
    std::string buffer;
    for (std::size_t i = from; i < to; ++i) {
      for (const auto& [key, values] : keys) {
        if (const std::optional<std::string_view> value = tags_[i]->Find(key)) {
          values->Add(Folded(*value, buffer), handles_[i]);
        }
      }
    }
  }

  void Follow(const std::vector<Key>& keys) {
    std::size_t done = 0;
    try {
      for (;;) {
        // upTo is the count without the done bit, so each pass indexes [done, upTo) and never
        // indexes an object twice.
        const std::size_t seen = published_.load(std::memory_order_acquire);
        const std::size_t upTo = seen & ~kDone;
        Index(keys, done, upTo);
        done = upTo;
        // kDone was set with the final count, so this last range finished the worker's keys.
        if ((seen & kDone) != 0) return;
        // Blocks only while published_ still equals seen; a spurious wake-up just loads the value
        // again.
        published_.wait(seen, std::memory_order_acquire);
      }
    } catch (...) {
      // Only the first failure is kept, and the worker stops indexing; Finish rethrows it on the
      // placing thread.
      const std::lock_guard<std::mutex> lock(failureMutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  void LetGo() {
    if (threads_.empty()) return;
    // The final count with kDone lets every worker index up to placed_ and then return.
    published_.store(placed_ | kDone, std::memory_order_release);
    published_.notify_all();
    // Destroying each jthread joins it; with threads_ empty afterwards, the destructor's call
    // after Finish returns at once.
    threads_.clear();  // joined
  }

  std::vector<Handle> handles_;
  std::vector<const TagList*> tags_;
  std::size_t placed_ = 0;
  std::atomic<std::size_t> published_{0};
  std::vector<Key> leftover_;
  std::mutex failureMutex_;
  std::exception_ptr failure_;
  std::vector<std::jthread> threads_;  // last: joined before the rest goes
};

}  // namespace

// Folds ASCII letters only, so "abC1" becomes "ABC1" and the bytes of a UTF-8 letter such as "é"
// are left as they are.
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

void Canvas::NewRevision() {
  // The counter is shared by every Canvas, so a revision number is never reused, not even across
  // two drawings.
  static std::atomic<std::uint64_t> count{0};
  revision_ = ++count;
}

Canvas::Canvas() {
  NewRevision();
  // The default keys are added while objects_ is empty, so AddIndexedKey has no objects to scan.
  for (std::string_view key : kDefaultIndexedKeys) AddIndexedKey(key);
}

Canvas::~Canvas() = default;

// --- Objects and the current object -------------------------------------------------------------

const CanvasObject* Canvas::Find(Handle h) const {
  auto it = objects_.find(h);
  return it == objects_.end() ? nullptr : &it->second;
}

CanvasObject& Canvas::CurrentReal() {
  return const_cast<CanvasObject&>(std::as_const(*this).CurrentReal());
}

const CanvasObject& Canvas::CurrentReal() const {
  // Pseudo handles fail here, so every caller of CurrentReal gets a stored object or an exception.
  if (!IsRealHandle(current_)) Fail("Aucun objet courant (objet " + HandleText(current_) + ")");
  return objects_.at(current_);
}

const CanvasObject& Canvas::AttributeSource() const {
  // With the template current, the attribute getters read the template that NewObject copies into
  // each new object.
  if (current_ == kTemplate) return template_;
  return CurrentReal();
}

void Canvas::SetCurrentObject(Handle h) {
  // Pseudo handles are accepted without a lookup; a real handle must name a stored object.
  const bool pseudo = h == kNoObject || h == kAllObjects || h == kSelection || h == kTemplate ||
                      h == kPage;
  if (!pseudo && !Exists(h)) Fail("Objet inexistant : " + HandleText(h));
  current_ = h;
}

// --- Creation and deletion ----------------------------------------------------------------------

Handle Canvas::NewHandle() {
  // lastHandle_ only grows and is never reset, so a handle is never reused and undo records keyed
  // by handle cannot refer to a newer object.
  if (lastHandle_ == std::numeric_limits<Handle>::max()) Fail("Plus de numéro d'objet libre");
  if (objects_.size() >= kMaxObjects) Fail("Trop d'objets dans le dessin");
  return ++lastHandle_;
}

Handle Canvas::Insert(CanvasObject&& object, bool indexTags) {
  const Handle h = NewHandle();
  // Touch runs before the object exists, so the edit saves it as absent and an undo removes it;
  // TouchLinks saves each end's connector list before this connector is added to it.
  Touch(h);
  if (object.IsConnector()) {
    for (Handle end : object.ends) TouchLinks(end);
  }
  CanvasObject& stored = objects_.emplace(h, std::move(object)).first->second;
  // Adopt passes false when IndexAside indexes the tags on other threads.
  if (indexTags) {
    for (const TagView tag : stored.tags) IndexTag(h, tag.first, tag.second);
  }
  // A connector stays out of the grid; its bounds come from the centres of its ends.
  if (stored.IsConnector()) {
    for (Handle end : stored.ends) objects_.at(end).connectors.push_back(h);
    UpdateConnectorBounds(stored);
  } else {
    grid_.Insert(h, stored.bounds);
  }
  return h;
}

CanvasObject Canvas::NewObject(ObjectType type, Rect bounds) const {
  // Connectors are made only by AddConnector, which is given both ends.
  if (type == ObjectType::Connector) Fail("Une liaison se crée entre deux objets");
  CanvasObject object;
  object.type = type;
  object.bounds = Normalised(bounds);
  object.attributes = template_.attributes;
  if (type == ObjectType::Picture) object.picture = template_.picture;
  // A shape filled with a pattern carries its picture (fill style 8).
  if (type != ObjectType::Picture && type != ObjectType::Text &&
      template_.attributes.fillStyle == 8) {
    object.picture = fillPattern_;
  }
  return object;
}

Handle Canvas::Create(CanvasObject&& object) {
  // The new object becomes current, so the next SetTag or Set... call acts on it.
  current_ = Insert(std::move(object));
  Notify(Change::Kind::Added, current_);
  return current_;
}

Handle Canvas::AddPrimitive(ObjectType type, Rect bounds) {
  return Create(NewObject(type, bounds));
}

Handle Canvas::AddPicture(Rect bounds) { return AddPrimitive(ObjectType::Picture, bounds); }

Handle Canvas::AddText(Rect bounds, std::string text) {
  CheckUtf8(text);
  CanvasObject object = NewObject(ObjectType::Text, bounds);
  object.text = std::move(text);
  return Create(std::move(object));
}

Handle Canvas::AddConnector(Handle from, Handle to) {
  for (Handle end : {from, to}) {
    const CanvasObject* object = Find(end);
    if (object == nullptr) Fail("Extrémité de liaison inexistante : " + HandleText(end));
    if (object->IsConnector()) Fail("Une liaison ne peut aboutir à une autre liaison");
  }
  // Checked after the loop, so a missing end is reported before the same-object case.
  if (from == to) Fail("Les deux extrémités d'une liaison sont le même objet");
  CanvasObject object;
  object.type = ObjectType::Connector;
  object.attributes = template_.attributes;
  object.ends = {from, to};
  return Create(std::move(object));
}

void Canvas::Erase(Handle h) {
  auto it = objects_.find(h);
  if (it == objects_.end()) return;
  // Connectors go first, so that no connector is ever left with a missing end.
  const std::vector<Handle> joined = it->second.connectors;
  for (Handle c : joined) Erase(c);
  // Looked up again after the recursive erases rather than relying on the earlier iterator.
  it = objects_.find(h);
  Touch(h);
  // The selection is saved for undo only when this object was in it.
  if (selection_.count(h) != 0) TouchSelection();
  CanvasObject& object = it->second;
  if (object.IsConnector()) {
    for (Handle end : object.ends) {
      auto e = objects_.find(end);
      if (e == objects_.end()) continue;
      TouchLinks(end);
      auto& list = e->second.connectors;
      list.erase(std::remove(list.begin(), list.end(), h), list.end());
    }
  }
  // Unindexed while the tags still exist; connectors were never put in the grid.
  for (const TagView tag : object.tags) UnindexTag(h, tag.first, tag.second);
  if (!object.IsConnector()) grid_.Erase(h, object.bounds);
  selection_.erase(h);
  objects_.erase(it);
  ownAttributes_.erase(h);
  if (current_ == h) current_ = kNoObject;
  Notify(Change::Kind::Removed, h);
}

void Canvas::DeleteObject() {
  // Deleting everything goes through Clear, which sends one Reset rather than one Removed per
  // object.
  if (current_ == kAllObjects) {
    Clear();
    return;
  }
  if (current_ == kSelection) {
    // Copied because Erase removes entries from selection_.
    const std::vector<Handle> selected(selection_.begin(), selection_.end());
    for (Handle h : selected) Erase(h);
    current_ = kNoObject;
    return;
  }
  CurrentReal();  // checks that an object is current
  DeleteObject(current_);
}

void Canvas::DeleteObject(Handle h) {
  if (!Exists(h)) Fail("Objet inexistant : " + HandleText(h));
  Erase(h);
  if (current_ == h) current_ = kNoObject;
}

void Canvas::Clear() {
  // Each object is saved for undo before the mass removal; outside an edit the first Touch clears
  // the undo list instead.
  for (const auto& entry : objects_) Touch(entry.first);
  RemoveAllObjects();
  Notify(Change::Kind::Reset, kNoObject);
}

// Keeps the indexed keys (their entries are only emptied), the page, the template and lastHandle_.
void Canvas::RemoveAllObjects() {
  ownAttributes_.clear();
  // The sizes the objects had before the symbols were fitted to the zoom stay while an edit or
  // an undo can bring the objects back (fitted as they were, still saved at their own size);
  // once nothing can, they are forgotten.
  if (edits_.empty() && undo_.empty()) ownSizes_.clear();
  if (!selection_.empty()) TouchSelection();
  objects_.clear();
  selection_.clear();
  grid_.Clear();
  for (auto& entry : index_) entry.second.clear();
  current_ = kNoObject;
  search_ = {};
  walkAll_ = walkSelected_ = kNoObject;
}

// --- Tags -------------------------------------------------------------------------------------

const ValueIndex* Canvas::IndexOf(std::string_view key) const {
  // Two cheap tests come before a std::string is built: one bit per key length (63 and above share
  // bit 63) and one flag per first byte. The default keys set bits 2, 5 and 6 and the first bytes
  // 'I', 'i' and 'l', so a key "Name" is turned away at 'N'.
  if (key.empty() || !indexedFirstBytes_[static_cast<unsigned char>(key.front())] ||
      (indexedLengths_ & (std::uint64_t{1} << std::min<std::size_t>(key.size(), 63))) == 0) {
    return nullptr;
  }
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &it->second;
}

void Canvas::IndexTag(Handle h, std::string_view key, std::string_view value) {
  ValueIndex* values = IndexOf(key);
  if (values == nullptr) return;
  std::string buffer;
  // Values are indexed folded, so a search that ignores case is a single lookup; a key that is not
  // indexed is skipped.
  values->Add(Folded(value, buffer), h);
}

void Canvas::UnindexTag(Handle h, std::string_view key, std::string_view value) {
  ValueIndex* values = IndexOf(key);
  if (values == nullptr) return;
  std::string buffer;
  values->Remove(Folded(value, buffer), h);
}

std::string Canvas::Tag(std::string_view key) const {
  // An empty string stands both for a missing tag and for an empty value; HasTag tells the two
  // apart.
  if (!IsRealHandle(current_)) return {};
  const std::optional<std::string_view> value = CurrentReal().FindTag(key);
  return value ? std::string(*value) : std::string();
}

std::string Canvas::TagOf(Handle h, std::string_view key) const {
  const CanvasObject* object = Find(h);
  if (object == nullptr) return {};
  return std::string(object->FindTag(key).value_or(std::string_view()));
}

bool Canvas::HasTag(std::string_view key) const {
  return IsRealHandle(current_) && CurrentReal().FindTag(key).has_value();
}

void Canvas::SetTag(std::string_view key, std::string_view value) {
  // Every check comes before Touch, so a refused tag leaves nothing in the edit.
  if (key.empty()) Fail("Clé d'étiquette vide");
  if (key.size() > kMaxTagKeyBytes) Fail("Clé d'étiquette trop longue");
  CheckUtf8(key);
  CheckUtf8(value);
  CanvasObject& object = CurrentReal();
  // IndexOf returns size() when the key is absent.
  const std::size_t i = object.tags.IndexOf(key);
  if (i == object.tags.size()) {
    if (object.tags.size() >= kMaxTagsPerObject) Fail("Trop d'étiquettes sur l'objet");
    Touch(current_);
    object.tags.Append(key, value);
    // Indexed from the list: key and value may be views into it, which the change can move.
    IndexTag(current_, object.tags.back().first, object.tags.back().second);
  } else {
    const std::string_view old = object.tags[i].second;
    // The same value means no Touch and no notification, so the edit records nothing.
    if (old == value) return;
    Touch(current_);
    // Unindexed before SetValue because old is a view into the list that SetValue overwrites.
    UnindexTag(current_, key, old);
    object.tags.SetValue(i, value);
    IndexTag(current_, object.tags[i].first, object.tags[i].second);
  }
  Notify(Change::Kind::Tags, current_);
}

void Canvas::ReserveTags(std::size_t count) {
  // Capped at the per-object limit, so a large count allocates no more than SetTag would ever
  // accept.
  CurrentReal().tags.Reserve(std::min<std::size_t>(count, kMaxTagsPerObject));
}

void Canvas::RemoveTag(std::string_view key) {
  CanvasObject& object = CurrentReal();
  const std::size_t i = object.tags.IndexOf(key);
  if (i == object.tags.size()) return;
  Touch(current_);
  // Unindexed before Erase, while the value view is still valid.
  UnindexTag(current_, key, object.tags[i].second);
  object.tags.Erase(i);
  Notify(Change::Kind::Tags, current_);
}

int Canvas::TagCount() const {
  if (!IsRealHandle(current_)) return 0;
  return static_cast<int>(CurrentReal().tags.size());
}

std::string Canvas::TagKey(int position) const {
  const CanvasObject& object = CurrentReal();
  if (position < 0 || static_cast<std::size_t>(position) >= object.tags.size()) {
    Fail("Position d'étiquette hors limites : " + std::to_string(position));
  }
  return std::string(object.tags[static_cast<std::size_t>(position)].first);
}

std::string Canvas::TagValue(int position) const {
  const CanvasObject& object = CurrentReal();
  if (position < 0 || static_cast<std::size_t>(position) >= object.tags.size()) {
    Fail("Position d'étiquette hors limites : " + std::to_string(position));
  }
  return std::string(object.tags[static_cast<std::size_t>(position)].second);
}

void Canvas::SetTagValue(int position, std::string_view value) {
  const std::string key = TagKey(position);  // checks the position
  SetTag(key, value);
}

// --- Search -----------------------------------------------------------------------------------

void Canvas::AddIndexedKey(std::string_view key) {
  // Adding the same key twice does nothing. A new key is filled from one scan over every object,
  // and keys are never removed.
  if (IsIndexedKey(key)) return;
  ValueIndex& values = index_[std::string(key)];
  // Sets the length bit and first-byte flag that IndexOf tests before its lookup.
  indexedLengths_ |= std::uint64_t{1} << std::min<std::size_t>(key.size(), 63);
  if (!key.empty()) indexedFirstBytes_[static_cast<unsigned char>(key.front())] = true;
  std::string buffer;
  for (const auto& [h, object] : objects_) {
    if (const auto value = object.FindTag(key)) values.Add(Folded(*value, buffer), h);
  }
}

bool Canvas::IsIndexedKey(std::string_view key) const {
  return IndexOf(key) != nullptr;
}

bool Canvas::Matches(const CanvasObject& object, const SearchState& s) const {
  const std::optional<std::string_view> value = object.FindTag(s.key);
  if (!value) return false;
  // Compares in full; with ignoreCase both sides are folded, ASCII letters only.
  return s.ignoreCase ? FoldCase(*value) == FoldCase(s.value) : *value == s.value;
}

Handle Canvas::NextMatch(SearchState& s) {
  const ValueIndex* values = IndexOf(s.key);
  if (values == nullptr) return kNoObject;  // the index is built by FindFirstByTag
  std::string buffer;
  // For example an exact search for "abc" looks up "ABC", whose candidates may also hold "Abc" and
  // "ABC"; Matches below keeps "abc" only. A search for "123" has no letters, so its candidates
  // are all matches.
  const ValueIndex::Entry* candidates = values->Find(Folded(s.value, buffer));
  if (candidates == nullptr) return kNoObject;
  // The index folds the letters of the values: its candidates are the matches themselves, and
  // their tags need not be read, unless the search tells letters apart and its value has some.
  const bool exact = s.ignoreCase || std::none_of(s.value.begin(), s.value.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                     });
  // s.last lets each call resume after the previous hit.
  const Handle h = candidates->FirstAfter(s.last, [&](Handle candidate) {
    if (s.inSelection && selection_.count(candidate) == 0) return false;
    // Matches is false for the same letters in another case.
    return exact || Matches(objects_.at(candidate), s);
  });
  if (h == kNoObject) {
    // The search ends here: FindNextByTag returns kNoObject until the next FindFirstByTag.
    s.active = false;
    return kNoObject;
  }
  s.last = h;
  // The hit becomes current, so Tag and SetTag act on it.
  current_ = h;
  return h;
}

Handle Canvas::FindFirstByTag(std::string_view key, std::string_view value,
                              SearchOptions options) {
  // The search keeps to the selection only when the selection is current as it starts.
  AddIndexedKey(key);
  search_ = SearchState{true,  std::string(key), std::string(value), options.ignoreCase,
                        current_ == kSelection, kNoObject};
  return NextMatch(search_);
}

std::vector<Handle> Canvas::FindAllByTag(std::string_view key, std::string_view value,
                                         SearchOptions options) {
  AddIndexedKey(key);
  SearchState s{true, std::string(key), std::string(value), options.ignoreCase, false, kNoObject};
  // NextMatch moves current_; it is put back afterwards, and the local s leaves search_ as it was.
  const Handle current = current_;
  std::vector<Handle> hits;
  for (Handle h = NextMatch(s); h != kNoObject; h = NextMatch(s)) hits.push_back(h);
  current_ = current;
  return hits;
}

Handle Canvas::FindNextByTag() {
  if (!search_.active) return kNoObject;
  return NextMatch(search_);
}

// --- Walks ------------------------------------------------------------------------------------

Handle Canvas::FirstObject() {
  walkAll_ = kNoObject;
  return NextObject();
}

Handle Canvas::NextObject() {
  // Walks in ascending handle order and resumes after the last handle returned, even if that
  // object was erased in the meantime.
  auto it = objects_.upper_bound(walkAll_);
  if (it == objects_.end()) return kNoObject;
  walkAll_ = it->first;
  current_ = it->first;
  return current_;
}

Handle Canvas::FirstSelected() {
  walkSelected_ = kNoObject;
  return NextSelected();
}

Handle Canvas::NextSelected() {
  auto it = selection_.upper_bound(walkSelected_);
  if (it == selection_.end()) return kNoObject;
  walkSelected_ = *it;
  current_ = *it;
  return current_;
}

// --- Selection --------------------------------------------------------------------------------

bool Canvas::Selected() const {
  // With the selection current, "selected" means the selection is not empty.
  if (current_ == kSelection) return !selection_.empty();
  return IsRealHandle(current_) && selection_.count(current_) != 0;
}

void Canvas::SetSelected(bool selected) {
  // For the pseudo handles, selecting selects every visible object and deselecting clears the
  // selection.
  if (current_ == kAllObjects || current_ == kSelection || current_ == kPage) {
    if (selected) {
      SelectAll();
    } else {
      SelectNone();
    }
    return;
  }
  CurrentReal();  // checks that an object is current
  SelectedFlag(current_, selected);
}

void Canvas::SelectedFlag(Handle h, bool selected) {
  // Nothing changes when the flag already holds, so no selection is saved and no listener is told.
  if ((selection_.count(h) != 0) == selected) return;
  TouchSelection();
  if (selected) {
    selection_.insert(h);
  } else {
    selection_.erase(h);
  }
  Notify(Change::Kind::Selection, h);
}

std::size_t Canvas::SelectAll() {
  TouchSelection();
  for (const auto& [h, object] : objects_) {
    // Hidden objects are never selected.
    if (!object.hidden) selection_.insert(h);
  }
  Notify(Change::Kind::Selection, kNoObject);
  return selection_.size();
}

void Canvas::SelectNone() {
  if (selection_.empty()) return;
  TouchSelection();
  selection_.clear();
  Notify(Change::Kind::Selection, kNoObject);
}

std::vector<Handle> Canvas::ObjectsInRect(Rect r, bool inside) const {
  r = Normalised(r);
  // One pass over the objects that are not connectors; a connector is then hit through its ends,
  // which saves looking its ends up for every connector of the drawing.
  std::vector<Handle> hits;
  // A set, so that a connector reached from both of its ends is taken once and comes out in handle
  // order.
  std::set<Handle> connectors;
  for (Handle h : grid_.Candidates(r)) {
    const CanvasObject& object = objects_.at(h);
    if (!(inside ? Inside(object.bounds, r) : Intersects(object.bounds, r))) continue;
    // A hidden object is not hit itself, but its connectors are still collected.
    if (!object.hidden) hits.push_back(h);
    connectors.insert(object.connectors.begin(), object.connectors.end());
  }
  const std::size_t objectHits = hits.size();
  for (Handle c : connectors) {
    const CanvasObject& connector = objects_.at(c);
    if (connector.hidden) continue;
    // Crossing the rectangle: a connector counts when either end's box is hit, whatever its own
    // segment does.
    if (inside) {
      // Both ends inside: the other end must be inside too.
      const bool both = Inside(objects_.at(connector.ends[0]).bounds, r) &&
                        Inside(objects_.at(connector.ends[1]).bounds, r);
      if (!both) continue;
    }
    hits.push_back(c);
  }
  // Puts the object hits and the connector hits into one run.
  std::inplace_merge(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(objectHits),
                     hits.end());
  return hits;
}

Handle Canvas::HitTest(Point p, std::int32_t tolerance) const {
  // A negative tolerance counts as 0; 64 bits so that p.x ± t cannot overflow before Clamp32.
  const std::int64_t t = std::max<std::int32_t>(tolerance, 0);
  const Rect around{Clamp32(p.x - t), Clamp32(p.y - t), Clamp32(p.x + t), Clamp32(p.y + t)};
  Handle best = kNoObject;
  for (Handle h : grid_.Candidates(around)) {
    const CanvasObject& object = objects_.at(h);
    if (object.hidden || !Intersects(object.bounds, around)) continue;
    // Keeps the object drawn last, as DrawnBefore orders them.
    if (best == kNoObject || DrawnBefore(best, objects_.at(best), h, object)) best = h;
  }
  // Connectors drawn above it, by their distance to the segment between the centres of their
  // ends; the topmost first.
  const double limit = static_cast<double>(t) * static_cast<double>(t);
  // Distances are compared squared, against t * t, so no square root is taken.
  Handle bestConnector = kNoObject;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const CanvasObject& object = it->second;
    if (!object.IsConnector() || object.hidden) continue;
    // Skips connectors drawn below the best object or below the best connector found so far.
    if (best != kNoObject && DrawnBefore(it->first, object, best, objects_.at(best))) continue;
    if (bestConnector != kNoObject &&
        DrawnBefore(it->first, object, bestConnector, objects_.at(bestConnector))) {
      continue;
    }
    const Point a = Centre(objects_.at(object.ends[0]).bounds);
    const Point b = Centre(objects_.at(object.ends[1]).bounds);
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x;
    const double py = static_cast<double>(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    // u is clamped to [0, 1] so the distance is measured to the segment; for a = (0,0), b = (10,0)
    // and p = (15,3), u = 1.5 becomes 1, the offset is (5,3) and its square 34, which misses with
    // tolerance 5 (limit 25). Ends at one centre measure from a.
    const double u = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - u * dx;
    const double ey = py - u * dy;
    if (ex * ex + ey * ey <= limit) bestConnector = it->first;
  }
  // A connector within reach wins over the object beneath it.
  return bestConnector != kNoObject ? bestConnector : best;
}

std::size_t Canvas::SelectInRect(Rect r, bool inside) {
  const std::vector<Handle> hits = ObjectsInRect(r, inside);
  std::set<Handle> selected(hits.begin(), hits.end());
  AddGroupMembers(selected);  // a group is selected as one
  for (auto it = selected.begin(); it != selected.end();) {
    // Hidden objects are dropped after the groups are added, so a hidden member of a selected
    // group stays unselected.
    it = objects_.at(*it).hidden ? selected.erase(it) : std::next(it);
  }
  TouchSelection();
  selection_ = std::move(selected);
  Notify(Change::Kind::Selection, kNoObject);
  return selection_.size();
}

// --- Geometry ---------------------------------------------------------------------------------

void Canvas::UpdateConnectorBounds(CanvasObject& connector) const {
  const Point a = Centre(objects_.at(connector.ends[0]).bounds);
  const Point b = Centre(objects_.at(connector.ends[1]).bounds);
  // For example ends centred at (10,40) and (30,20) give the bounds {10, 20, 30, 40}.
  connector.bounds = Normalised(Rect{a.x, a.y, b.x, b.y});
}

ObjectType Canvas::Type() const { return CurrentReal().type; }

void Canvas::SetType(ObjectType type) {
  CanvasObject& object = CurrentReal();
  if (object.IsConnector() || type == ObjectType::Connector) {
    Fail("Le type d'une liaison ne peut être changé");
  }
  // False: the tags do not change, so the undo record does not copy them.
  Touch(current_, false);
  object.type = type;
  Notify(Change::Kind::Geometry, current_);
}

Rect Canvas::Bounds() const { return CurrentReal().bounds; }

void Canvas::SetBounds(Rect bounds) {
  CanvasObject& object = CurrentReal();
  if (object.IsConnector()) Fail("Une liaison suit ses extrémités : ses bornes ne se fixent pas");
  bounds = Normalised(bounds);
  Touch(current_, false);
  const Rect old = object.bounds;
  // Points scale with the box: old {0,0,10,10}, new {0,0,20,20} and point (5,5) gives (10,10).
  for (Point& p : object.points) {
    p.x = Remap(p.x, old.left, old.right, bounds.left, bounds.right);
    p.y = Remap(p.y, old.top, old.bottom, bounds.top, bounds.bottom);
  }
  // Erased from the grid under the old bounds, the ones it was inserted with, before they change.
  grid_.Erase(current_, old);
  object.bounds = bounds;
  grid_.Insert(current_, bounds);
  Notify(Change::Kind::Geometry, current_);
  // The connectors follow their ends to the new place.
  for (Handle c : object.connectors) {
    UpdateConnectorBounds(objects_.at(c));
    Notify(Change::Kind::Geometry, c);
  }
}

std::vector<Point> Canvas::Points() const { return CurrentReal().points; }

void Canvas::SetPoints(std::vector<Point> points) {
  CanvasObject& object = CurrentReal();
  if (object.IsConnector()) Fail("Une liaison suit ses extrémités : ses points ne se fixent pas");
  if (points.size() > kMaxPoints) Fail("Trop de points");
  Touch(current_, false);
  // An empty list keeps the present bounds.
  if (!points.empty()) {
    grid_.Erase(current_, object.bounds);
    object.bounds = BoxOf(points);
    grid_.Insert(current_, object.bounds);
  }
  object.points = std::move(points);
  Notify(Change::Kind::Geometry, current_);
  for (Handle c : object.connectors) {
    UpdateConnectorBounds(objects_.at(c));
    Notify(Change::Kind::Geometry, c);
  }
}

void Canvas::SetShape(Rect bounds, std::vector<Point> points) {
  CanvasObject& object = CurrentReal();
  if (object.IsConnector()) Fail("Une liaison suit ses extrémités : sa forme ne se fixe pas");
  if (points.size() > kMaxPoints) Fail("Trop de points");
  bounds = Normalised(bounds);
  Touch(current_, false);
  grid_.Erase(current_, object.bounds);
  object.bounds = bounds;
  grid_.Insert(current_, bounds);
  object.points = std::move(points);
  Notify(Change::Kind::Geometry, current_);
  for (Handle c : object.connectors) {
    UpdateConnectorBounds(objects_.at(c));
    Notify(Change::Kind::Geometry, c);
  }
}

void Canvas::MoveBy(std::int32_t dx, std::int32_t dy) {
  std::vector<Handle> moved;
  // kAllObjects moves every object; otherwise the current object or the selection is moved,
  // widened to whole groups.
  if (current_ == kAllObjects) {
    for (const auto& entry : objects_) moved.push_back(entry.first);
  } else {
    const std::set<Handle> targets = GroupTargets();
    moved.assign(targets.begin(), targets.end());
  }
  std::set<Handle> connectors;
  for (Handle h : moved) {
    CanvasObject& object = objects_.at(h);
    if (object.IsConnector()) continue;  // a connector follows its ends
    Touch(h, false);
    // Shifts with saturation: a coordinate near the 32-bit limits stops at the limit instead of
    // wrapping.
    auto shift = [&](std::int32_t& v, std::int32_t d) {
      v = Clamp32(static_cast<std::int64_t>(v) + d);
    };
    grid_.Erase(h, object.bounds);
    shift(object.bounds.left, dx);
    shift(object.bounds.right, dx);
    shift(object.bounds.top, dy);
    shift(object.bounds.bottom, dy);
    grid_.Insert(h, object.bounds);
    for (Point& p : object.points) {
      shift(p.x, dx);
      shift(p.y, dy);
    }
    // Collected in a set, so that a connector whose two ends both moved is updated once.
    connectors.insert(object.connectors.begin(), object.connectors.end());
    Notify(Change::Kind::Geometry, h);
  }
  for (Handle c : connectors) {
    UpdateConnectorBounds(objects_.at(c));
    Notify(Change::Kind::Geometry, c);
  }
}

// --- Groups and stacking -----------------------------------------------------------------------

void Canvas::AddGroupMembers(std::set<Handle>& handles) const {
  // Two passes: the groups of the given handles first, then one scan over every object for the
  // other members.
  std::set<Handle> groups;
  for (Handle h : handles) {
    const Handle g = objects_.at(h).group;
    if (g != kNoObject) groups.insert(g);
  }
  if (groups.empty()) return;
  for (const auto& [h, object] : objects_) {
    if (object.group != kNoObject && groups.count(object.group) != 0) handles.insert(h);
  }
}

std::set<Handle> Canvas::GroupTargets() const {
  std::set<Handle> targets;
  if (current_ == kSelection) {
    targets = selection_;
  } else {
    CurrentReal();  // checks that an object is current
    targets.insert(current_);
  }
  AddGroupMembers(targets);
  return targets;
}

std::vector<Handle> Canvas::GroupMembers(Handle h) const {
  const CanvasObject* object = Find(h);
  if (object == nullptr) Fail("Objet inexistant : " + HandleText(h));
  std::set<Handle> members{h};
  AddGroupMembers(members);
  return {members.begin(), members.end()};
}

Handle Canvas::GroupSelection() {
  std::set<Handle> members = selection_;
  AddGroupMembers(members);
  if (members.size() < 2) return kNoObject;
  // The group is named by its smallest handle, the leader, which takes that value itself. For
  // example a selection {3, 7} where 3 shares group 2 with object 2 gives members {2, 3, 7}, and 7
  // joins group 2.
  const Handle group = *members.begin();
  for (Handle h : members) {
    CanvasObject& object = objects_.at(h);
    if (object.group == group) continue;
    Touch(h, false);
    object.group = group;
    Notify(Change::Kind::Attributes, h);
  }
  return group;
}

std::size_t Canvas::Ungroup() {
  std::set<Handle> members;
  if (current_ == kAllObjects) {
    for (const auto& entry : objects_) members.insert(entry.first);
  } else {
    members = GroupTargets();
  }
  std::size_t released = 0;
  for (Handle h : members) {
    CanvasObject& object = objects_.at(h);
    // Only objects that were in a group are counted and touched.
    if (object.group == kNoObject) continue;
    Touch(h, false);
    object.group = kNoObject;
    ++released;
    Notify(Change::Kind::Attributes, h);
  }
  return released;
}

void Canvas::Restack(bool front) {
  const std::set<Handle> targets = GroupTargets();
  if (targets.empty()) return;
  // The layer just beyond every object that stays, and the targets in their drawing order.
  std::int64_t edge = 0;
  bool first = true;
  for (const auto& [h, object] : objects_) {
    if (targets.count(h) != 0) continue;
    // Front: the highest layer among the objects that stay; back: the lowest. When every object is
    // a target, edge stays 0.
    if (first || (front ? object.layer > edge : object.layer < edge)) edge = object.layer;
    first = false;
  }
  std::vector<Handle> order(targets.begin(), targets.end());
  // The targets keep their relative drawing order.
  std::stable_sort(order.begin(), order.end(), [&](Handle a, Handle b) {
    return DrawnBefore(a, objects_.at(a), b, objects_.at(b));
  });
  const auto n = static_cast<std::int64_t>(order.size());
  // For example to the front, with 4 the highest other layer and three targets, they get 5, 6 and
  // 7; to the back, with -2 the lowest, they get -5, -4 and -3.
  const std::int64_t base = front ? edge + 1 : edge - n;
  // Checked in 64 bits before the narrowing below.
  if (base < std::numeric_limits<std::int32_t>::min() ||
      base + n - 1 > std::numeric_limits<std::int32_t>::max()) {
    Fail("Plus de niveau libre pour empiler les objets");
  }
  for (std::int64_t i = 0; i < n; ++i) {
    const Handle h = order[static_cast<std::size_t>(i)];
    CanvasObject& object = objects_.at(h);
    const auto layer = static_cast<std::int32_t>(base + i);
    // A target already on its layer is neither touched nor notified.
    if (object.layer == layer) continue;
    Touch(h, false);
    object.layer = layer;
    Notify(Change::Kind::Attributes, h);
  }
}

void Canvas::BringToFront() { Restack(true); }
void Canvas::SendToBack() { Restack(false); }

// --- Connectors -------------------------------------------------------------------------------

Handle Canvas::ConnectorEnd(int end) const {
  const CanvasObject& object = CurrentReal();
  if (!object.IsConnector()) Fail("L'objet " + HandleText(current_) + " n'est pas une liaison");
  // A connector has exactly two ends, numbered 0 and 1.
  if (end != 0 && end != 1) Fail("Extrémité de liaison hors limites : " + std::to_string(end));
  return object.ends[static_cast<std::size_t>(end)];
}

int Canvas::ConnectorCount(Handle object) const {
  const CanvasObject* found = Find(object);
  if (found == nullptr) Fail("Objet inexistant : " + HandleText(object));
  return static_cast<int>(found->connectors.size());
}

std::vector<Handle> Canvas::Connectors(Handle object) const {
  const CanvasObject* found = Find(object);
  if (found == nullptr) Fail("Objet inexistant : " + HandleText(object));
  return found->connectors;
}

// --- Attributes -------------------------------------------------------------------------------

template <typename F>
void Canvas::ChangeAttributes(F&& change) {
  if (current_ == kTemplate) {
    // The template is no stored object: no undo record is made, and listeners hear a Page change
    // for kTemplate.
    change(template_);
    Notify(Change::Kind::Page, kTemplate);
    return;
  }
  if (current_ == kAllObjects || current_ == kSelection) {
    std::vector<Handle> targets;
    if (current_ == kAllObjects) {
      for (const auto& entry : objects_) targets.push_back(entry.first);
    } else {
      targets.assign(selection_.begin(), selection_.end());
    }
    for (Handle h : targets) {
      Touch(h, false);
      CanvasObject& object = objects_.at(h);
      // Each target is saved and noted before the change, so the undo record and the own
      // attributes keep the state before it.
      NoteAttributes(h, object.attributes);
      change(object);
      Notify(Change::Kind::Attributes, h);
    }
    return;
  }
  CanvasObject& object = CurrentReal();
  Touch(current_, false);
  NoteAttributes(current_, object.attributes);
  change(object);
  Notify(Change::Kind::Attributes, current_);
}

void Canvas::NoteAttributes(Handle h, const Attributes& before) {
  // In a highlight, try_emplace keeps the first earlier state, so repeated highlights keep the
  // object's own attributes. A change by the user makes the new attributes its own and drops the
  // note.
  if (!adjustments_.empty() && (adjustments_.back() & kHighlightAdjustment) != 0) {
    ownAttributes_.try_emplace(h, before);
  } else if (!ownAttributes_.empty()) {
    ownAttributes_.erase(h);
  }
}

const Attributes* Canvas::OwnAttributes(Handle h) const {
  const auto it = ownAttributes_.find(h);
  return it == ownAttributes_.end() ? nullptr : &it->second;
}

std::optional<CanvasObject> Canvas::AsOwn(Handle h) const {
  // Returns nullopt when the object is missing or already as the user set it; otherwise a copy
  // with its own attributes and its own size.
  const CanvasObject* live = Find(h);
  if (live == nullptr) return std::nullopt;
  std::optional<CanvasObject> own;
  if (const Attributes* attributes = OwnAttributes(h)) {
    own.emplace(*live);
    own->attributes = *attributes;
  }
  const auto size = ownSizes_.find(h);
  if (size == ownSizes_.end()) return own;
  const OwnSize& s = size->second;
  const Rect& b = live->bounds;
  const bool resized =
      !live->IsConnector() && (b.right - b.left != s.width || b.bottom - b.top != s.height);
  // The line width is compared with the own attributes when there are any, so a highlight's width
  // does not count as widening.
  const bool widened = (own ? own->attributes.lineWidth : live->attributes.lineWidth) != s.lineWidth;
  if (!resized && !widened) return own;
  if (!own) own.emplace(*live);
  own->attributes.lineWidth = s.lineWidth;
  if (resized) {
    // About the present centre, as the fitting to the zoom resized it.
    const std::int64_t twiceX = static_cast<std::int64_t>(b.left) + b.right;
    const std::int64_t twiceY = static_cast<std::int64_t>(b.top) + b.bottom;
    // Centred on the present box: live {0,0,20,10} with own size 10 × 6 gives twiceX 20 and twiceY
    // 10, and then {5, 2, 15, 8}.
    const Rect to{static_cast<std::int32_t>((twiceX - s.width) / 2),
                  static_cast<std::int32_t>((twiceY - s.height) / 2),
                  static_cast<std::int32_t>((twiceX - s.width) / 2 + s.width),
                  static_cast<std::int32_t>((twiceY - s.height) / 2 + s.height)};
    for (Point& p : own->points) {
      p.x = Remap(p.x, b.left, b.right, to.left, to.right);
      p.y = Remap(p.y, b.top, b.bottom, to.top, to.bottom);
    }
    own->bounds = to;
  }
  return own;
}

void Canvas::BeginAdjustment(bool highlight, bool fitting) {
  // Adjustments nest as a stack of flags; fitting_ counts the fitting levels open, which Touch
  // reads to keep own sizes.
  adjustments_.push_back(static_cast<std::uint8_t>((highlight ? kHighlightAdjustment : 0) |
                                                   (fitting ? kFittingAdjustment : 0)));
  if (fitting) ++fitting_;
}

void Canvas::EndAdjustment() {
  // An end with no adjustment open is ignored.
  if (adjustments_.empty()) return;
  if ((adjustments_.back() & kFittingAdjustment) != 0) --fitting_;
  adjustments_.pop_back();
}

void Canvas::AdjustSavedObjects(
    const std::function<void(CanvasObject& saved, const CanvasObject& tagged)>& adapt) {
  // Gives adapt each saved state in the undo list and the open edits, with the object its tags can
  // be read from.
  const auto each = [&](Saved& before) {
    for (auto& [h, state] : before) {
      if (!state) continue;
      if (state->withTags) {
        // Saved with its tags, the state is its own source; one saved without them reads the tags
        // of the live object.
        adapt(state->object, state->object);
      } else if (const CanvasObject* live = Find(h)) {
        adapt(state->object, *live);
      }
    }
  };
  for (UndoEntry& entry : undo_) each(entry.before);
  for (OpenEdit& edit : edits_) each(edit.before);
}

const Attributes& Canvas::GetAttributes() const { return AttributeSource().attributes; }

void Canvas::SetAttributes(const Attributes& attributes) {
  CheckAttributes(attributes);
  ChangeAttributes([&](CanvasObject& o) { o.attributes = attributes; });
}

void Canvas::SetLineStyle(int style) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.lineStyle = style; });
}

void Canvas::SetLineWidth(double width) {
  CheckFinite(width, "l'épaisseur de trait");
  ChangeAttributes([&](CanvasObject& o) { o.attributes.lineWidth = width; });
}

void Canvas::SetLineColour(Colour colour) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.lineColour = colour; });
}

void Canvas::SetFillStyle(int style) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.fillStyle = style; });
}

void Canvas::SetFillColour(Colour colour) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.fillColour = colour; });
}

void Canvas::SetTextStyle(const TextStyle& style) {
  // Fills an otherwise default Attributes with the style only to run the text checks of
  // CheckAttributes.
  Attributes check;
  check.text = style;
  CheckAttributes(check);
  ChangeAttributes([&](CanvasObject& o) { o.attributes.text = style; });
}

void Canvas::SetFinish(int finish) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.finish = finish; });
}

void Canvas::SetHotSpot(const HotSpot& hotSpot) {
  ChangeAttributes([&](CanvasObject& o) { o.attributes.hotSpot = hotSpot; });
}

LineEnd Canvas::GetLineEnd(int slot) const {
  CheckSlot(slot);
  return AttributeSource().lineEnds[static_cast<std::size_t>(slot)];
}

void Canvas::SetLineEnd(int slot, const LineEnd& end) {
  CheckSlot(slot);
  CheckFinite(end.length, "la longueur de flèche");
  CheckFinite(end.width, "la largeur de flèche");
  // Line ends are kept on the object, not in its attributes.
  ChangeAttributes([&](CanvasObject& o) { o.lineEnds.Set(static_cast<std::size_t>(slot), end); });
}

bool Canvas::Hidden() const { return AttributeSource().hidden; }

void Canvas::SetHidden(bool hidden) {
  ChangeAttributes([&](CanvasObject& o) { o.hidden = hidden; });
  // An object leaves the selection when it is hidden.
  if (!hidden) return;
  if (IsRealHandle(current_)) {
    SelectedFlag(current_, false);
  } else if (current_ == kAllObjects || current_ == kSelection) {
    SelectNone();
  }
}

std::string Canvas::Text() const { return AttributeSource().text; }

void Canvas::SetText(std::string text) {
  CheckUtf8(text);
  ChangeAttributes([&](CanvasObject& o) { o.text = text; });
}

PicturePtr Canvas::GetPicture() const { return AttributeSource().picture; }

void Canvas::SetPicture(PicturePtr picture) {
  // A null picture clears it and needs no check.
  if (picture) {
    CheckUtf8(picture->format);
    if (picture->bytes.size() > kMaxPictureBytes) Fail("Image trop grande");
  }
  ChangeAttributes([&](CanvasObject& o) { o.picture = picture; });
}

void Canvas::SetPage(const PageSettings& page) {
  // Applied without Touch: no edit records it and the undo list stays.
  page_ = page;
  Notify(Change::Kind::Page, kPage);
}

// --- Bulk loading -----------------------------------------------------------------------------

void CheckContent(const DrawingContent& content) {
  // Every connector's ends name earlier objects that are not connectors.
  for (std::size_t i = 0; i < content.objects.size(); ++i) {
    // Positions count from 0. A group names its leader by position + 1, and the leader must come
    // at or before the object and name itself: object 3 with group 2 needs object 1 to have group
    // 2.
    const CanvasObject& object = content.objects[i];
    if (object.group != kNoObject) {
      const auto leader = static_cast<std::size_t>(object.group) - 1;
      if (object.group < 0 || leader > i ||
          content.objects[leader].group != static_cast<Handle>(leader + 1)) {
        Fail("Objet " + std::to_string(i) + " : groupe invalide");
      }
    }
    if (!object.IsConnector()) continue;
    for (Handle end : object.ends) {
      // An end must be an earlier position, so that Adopt has already given it a handle when the
      // connector is reached.
      if (end < 0 || static_cast<std::size_t>(end) >= i ||
          content.objects[static_cast<std::size_t>(end)].IsConnector()) {
        Fail("Liaison " + std::to_string(i) + " : extrémité invalide");
      }
    }
  }
}

std::vector<Handle> Canvas::Adopt(DrawingContent&& content) {
  // Positions become handles (CheckContent has run).
  std::vector<Handle> handles;
  // The positions of content.objects map onto the returned handles one for one.
  handles.reserve(content.objects.size());
  static HeapAhead ahead;
  ahead.Prepare(content.objects.size() * sizeof(ObjectTable::value_type));
  std::optional<IndexAside> aside;
  // Only drawings of at least kIndexAsideFrom objects, with indexed keys, index on other threads;
  // otherwise Insert indexes each object's tags.
  if (content.objects.size() >= kIndexAsideFrom && !index_.empty()) {
    aside.emplace(index_, content.objects.size());
  }
  for (CanvasObject& object : content.objects) {
    // Insert rebuilds the links from the ends, so an incoming list is dropped.
    object.connectors.clear();
    if (object.IsConnector()) {
      // End positions are turned into the handles given to those earlier objects.
      for (Handle& end : object.ends) end = handles[static_cast<std::size_t>(end)];
    }
    // The group is cleared for Insert and set afterwards. Its leader's handle is known by then,
    // even when the leader is this object, whose handle was pushed just before.
    const Handle group = object.group;
    object.group = kNoObject;
    const Handle h = Insert(std::move(object), !aside);
    handles.push_back(h);
    CanvasObject& stored = objects_.at(h);
    // The group's first member is this object or an earlier one.
    if (group != kNoObject) stored.group = handles[static_cast<std::size_t>(group) - 1];
    // Hands the workers the tags of the stored object, not of the moved-from one.
    if (aside) aside->Placed(h, stored.tags);
  }
  if (aside) aside->Finish();
  return handles;
}

std::vector<Handle> Canvas::ReplaceWith(DrawingContent&& content) {
  CheckContent(content);  // before anything changes: a bad content leaves the drawing as it was
  {
    // A load is the one change outside an edit that ends the undo list by rule.
    loading_ = true;
    // Resets loading_ even when ClearUndo or a Touch throws.
    struct Loaded {
      bool& flag;
      ~Loaded() { flag = false; }
    } loaded{loading_};
    // With loading_ set, the Touch calls that follow pass the check in ChangeOutsideEdits.
    ClearUndo();
    for (const auto& entry : objects_) Touch(entry.first);
  }
  RemoveAllObjects();
  page_ = content.page;
  // The template is reset, then takes its attributes and picture from the content.
  template_ = CanvasObject{};
  template_.attributes = content.templateAttributes;
  template_.picture = content.templatePicture;
  std::vector<Handle> handles = Adopt(std::move(content));
  Notify(Change::Kind::Reset, kNoObject);
  return handles;
}

std::vector<Handle> Canvas::AddFrom(DrawingContent&& content) {
  CheckContent(content);
  std::vector<Handle> handles = Adopt(std::move(content));
  // The selection is saved for undo, then replaced by the visible added objects; kSelection
  // becomes current so the next commands act on them.
  TouchSelection();
  selection_.clear();
  for (Handle h : handles) {
    if (!objects_.at(h).hidden) selection_.insert(h);
  }
  current_ = kSelection;
  Notify(Change::Kind::Reset, kNoObject);
  return handles;
}

// --- Change notification ----------------------------------------------------------------------

int Canvas::AddListener(Listener listener) {
  const int id = nextListenerId_++;
  // Held by shared_ptr so that Notify keeps a listener alive while it runs, even if it is removed
  // during the call.
  listeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Canvas::RemoveListener(int id) {
  for (auto& entry : listeners_) {
    // Removal during a notification only empties the entry; the entries are compacted once no
    // Notify runs, so the positions its loop uses stay valid.
    if (entry.first == id) entry.second.reset();
  }
  if (notifying_ == 0) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& entry) { return !entry.second; }),
                     listeners_.end());
  }
}

void Canvas::Notify(Change::Kind kind, Handle h) const {
  if (listeners_.empty()) return;
  const Change change{kind, h};
  struct Depth {
    int& n;
    // Counts nested notifications and gives the count back on leaving, even when a listener
    // throws.
    explicit Depth(int& count) : n(++count) {}
    ~Depth() { --n; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth(notifying_);
  // By position: a listener added meanwhile is told too, one removed is skipped.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // The copy keeps the listener alive through its own call.
    const std::shared_ptr<Listener> listener = listeners_[i].second;
    if (listener) (*listener)(change);
  }
}

// --- Edits and undo ---------------------------------------------------------------------------

void Canvas::ChangeOutsideEdits() {
  // Only a load replaces the drawing outside an edit. Any other change made by the program on
  // its own is a view adjustment or part of an edit: one that is neither would silently take the
  // user's undo away, which a debug build refuses at once.
  assert((loading_ || undo_.empty()) &&
         "canvas changed outside any edit or adjustment: the undo list would be lost");
  // Outside any edit, each change gives the drawing a new revision.
  NewRevision();
  // A change that no edit records: the entries of the undo list no longer apply.
  ClearUndo();
}

// Touch works in one of three ways. During an adjustment it keeps no undo, only the own size while
// fitting. With no edit open it gives a new revision and clears the undo list. In an edit, the
// object's first Touch saves it, and a null record stands for an object absent when the edit
// began.
void Canvas::Touch(Handle h, bool tags) {
  if (!adjustments_.empty()) {
    // The view's, not the user's; fitted to the zoom, the object keeps its own size for the file.
    if (auto live = objects_.find(h); fitting_ > 0 && live != objects_.end()) {
      const CanvasObject& object = live->second;
      ownSizes_.try_emplace(h, OwnSize{object.bounds.right - object.bounds.left,
                                       object.bounds.bottom - object.bounds.top,
                                       object.attributes.lineWidth});
    }
    return;
  }
  if (edits_.empty()) {
    ChangeOutsideEdits();
    return;
  }
  Saved& before = edits_.back().before;
  auto it = before.find(h);
  // Only the first Touch of an object in an edit saves it; later ones can only add the tags.
  if (it != before.end()) {
    // Saved without its tags, which are about to change for the first time: they are still
    // as they were when the edit opened.
    if (tags && it->second && !it->second->withTags) {
      // The tags are still as the edit found them, because no Touch with tags came before.
      it->second->object.tags = objects_.at(h).tags;
      it->second->withTags = true;
    }
    return;
  }
  auto live = objects_.find(h);
  // Not yet stored: the null record lets undo remove the object.
  if (live == objects_.end()) {
    before.emplace(h, nullptr);
    return;
  }
  SavedObject* record = nullptr;
  if (tags) {
    record = before.emplace(h, std::make_unique<SavedObject>(live->second, true))
                 .first->second.get();
  } else {
    // Geometry and attributes only: the tags, most of an element's weight, are not copied.
    TagList kept = std::move(live->second.tags);
    try {
      record = before.emplace(h, std::make_unique<SavedObject>(live->second, false))
                   .first->second.get();
    } catch (...) {
      live->second.tags = std::move(kept);
      throw;
    }
    live->second.tags = std::move(kept);
  }
  // A highlighted object is kept with its own attributes: an undo never brings a highlight back.
  if (const auto own = ownAttributes_.find(h); own != ownAttributes_.end()) {
    record->object.attributes = own->second;
  }
  // A link made or deleted at it earlier in the edit: its list as the edit found it.
  SavedLinks& links = edits_.back().links;
  if (auto l = links.find(h); l != links.end()) {
    record->object.connectors = std::move(l->second);
    links.erase(l);
  }
}

void Canvas::TouchLinks(Handle h) {
  if (!adjustments_.empty()) return;
  if (edits_.empty()) {
    ChangeOutsideEdits();
    return;
  }
  OpenEdit& edit = edits_.back();
  if (edit.before.count(h) != 0 || edit.links.count(h) != 0) return;
  auto live = objects_.find(h);
  if (live == objects_.end()) return;
  edit.links.emplace(h, live->second.connectors);
}

// A null record is unchanged while the object is still absent. One saved without tags is compared
// with the live tags moved aside, so the tags do not count.
bool Canvas::Unchanged(Handle h, const std::unique_ptr<SavedObject>& saved) {
  auto live = objects_.find(h);
  if (!saved) return live == objects_.end();
  if (live == objects_.end()) return false;
  if (saved->withTags) return live->second == saved->object;
  TagList kept = std::move(live->second.tags);
  const bool same = live->second == saved->object;
  live->second.tags = std::move(kept);
  return same;
}

void Canvas::TouchSelection() {
  // The selection is saved once per edit, at its first change.
  if (edits_.empty() || edits_.back().selection) return;
  edits_.back().selection = selection_;
}

void Canvas::BeginEdit(std::string label) {
  // A nested edit takes the outermost label, so the undo list shows one entry per outer edit.
  if (!edits_.empty()) label = edits_.front().label;
  edits_.push_back(OpenEdit{std::move(label), {}, {}, std::nullopt, current_});
}

void Canvas::CommitEdit() {
  if (edits_.empty()) Fail("Aucune modification en cours");
  OpenEdit edit = std::move(edits_.back());
  edits_.pop_back();
  // A nested commit only hands its records to the outer edit; nothing enters the undo list until
  // the outermost commit.
  if (!edits_.empty()) {
    // The outer edit keeps its own earlier states.
    OpenEdit& outer = edits_.back();
    // next is taken first because extract below removes the current node.
    for (auto inner = edit.before.begin(); inner != edit.before.end();) {
      const auto next = std::next(inner);
      const auto it = outer.before.find(inner->first);
      // The outer edit has no record of this object, so the inner record is its state when the
      // outer edit began.
      if (it == outer.before.end()) {
        // An object whose links alone the outer edit had changed: the inner record is the
        // object as the outer edit began but for its list, which the outer edit kept.
        if (auto l = outer.links.find(inner->first); l != outer.links.end()) {
          if (inner->second) inner->second->object.connectors = std::move(l->second);
          outer.links.erase(l);
        }
        // extract moves the node itself into the outer map.
        outer.before.insert(edit.before.extract(inner));  // the record itself, not a copy
      } else if (const auto& state = inner->second;
                 it->second && !it->second->withTags && state && state->withTags) {
        // The outer edit had not changed the tags: the inner one saved them as they began.
        it->second->object.tags = std::move(state->object.tags);
        // Both records now hold the state from before the outer edit, tags included.
        it->second->withTags = true;
      }
      inner = next;
    }
    for (auto& [h, list] : edit.links) {
      // A list is handed up only when the outer edit holds nothing earlier for that object.
      if (outer.before.count(h) == 0 && outer.links.count(h) == 0) {
        outer.links.emplace(h, std::move(list));
      }
    }
    // The outer edit keeps the selection it saved first.
    if (!outer.selection && edit.selection) outer.selection = std::move(edit.selection);
    return;
  }
  // Objects that ended as they began are no change (a highlight given back, an object created
  // and deleted within the edit).
  for (auto it = edit.before.begin(); it != edit.before.end();) {
    // An object created and erased within the edit is null and still absent, so its record goes
    // too.
    it = Unchanged(it->first, it->second) ? edit.before.erase(it) : std::next(it);
  }
  // A size the user gave is the object's own from now on.
  if (!ownSizes_.empty()) {
    for (const auto& [h, state] : edit.before) {
      const CanvasObject* live = Find(h);
      if (state == nullptr || live == nullptr) continue;
      const Rect& was = state->object.bounds;
      const Rect& is = live->bounds;
      // Any width, height or line width the user changed during the edit ends the own size kept
      // for fitting.
      if (was.right - was.left != is.right - is.left ||
          was.bottom - was.top != is.bottom - is.top ||
          state->object.attributes.lineWidth != live->attributes.lineWidth) {
        ownSizes_.erase(h);
      }
    }
  }
  for (auto it = edit.links.begin(); it != edit.links.end();) {
    const CanvasObject* live = Find(it->first);
    // Lists that ended as they began are dropped.
    it = live != nullptr && live->connectors == it->second ? edit.links.erase(it)
                                                            : std::next(it);
  }
  // An edit that changed nothing leaves the revision and the undo list as they were.
  if (edit.before.empty() && edit.links.empty()) return;
  NewRevision();
  undoObjects_ += edit.before.size();
  undo_.push_back(UndoEntry{std::move(edit.label), std::move(edit.before),
                            std::move(edit.links), std::move(edit.selection)});
  // The oldest entries go first; the last one always stays.
  while (undo_.size() > 1 &&
         (undo_.size() > kMaxUndoEntries || undoObjects_ > kMaxUndoObjects)) {
    // undoObjects_ stays the total count of saved objects across the entries.
    undoObjects_ -= undo_.front().before.size();
    undo_.pop_front();
  }
}

void Canvas::RollbackEdit() noexcept {
  if (edits_.empty()) return;
  OpenEdit edit = std::move(edits_.back());
  edits_.pop_back();
  // The current object is set back too; one that no longer exists leaves kNoObject.
  Restore(edit.before, edit.links, edit.selection);
  const bool pseudo = edit.current == kAllObjects || edit.current == kSelection ||
                      edit.current == kTemplate || edit.current == kPage;
  current_ = pseudo || Exists(edit.current) ? edit.current : kNoObject;
}

std::string Canvas::UndoLabel() const { return undo_.empty() ? std::string() : undo_.back().label; }

bool Canvas::Undo() {
  // No undo while an edit is open, whose records assume the drawing as it stands.
  if (!edits_.empty()) Fail("Annulation impossible pendant une modification");
  if (undo_.empty()) return false;
  const UndoEntry entry = std::move(undo_.back());
  undo_.pop_back();
  // Popped and counted down before Restore, which cannot throw.
  undoObjects_ -= entry.before.size();
  Restore(entry.before, entry.links, entry.selection);
  NewRevision();
  return true;
}

// Removes with no Touch and no notification; Restore makes its own.
void Canvas::RemoveRaw(Handle h) {
  ownAttributes_.erase(h);
  auto it = objects_.find(h);
  if (it == objects_.end()) return;
  for (const TagView tag : it->second.tags) UnindexTag(h, tag.first, tag.second);
  if (!it->second.IsConnector()) grid_.Erase(h, it->second.bounds);
  objects_.erase(it);
}

void Canvas::Reindex(Handle h, const TagList& from, const TagList& to) {
  std::string buffer;
  for (auto& [key, values] : index_) {
    const std::optional<std::string_view> was = from.Find(key);
    const std::optional<std::string_view> is = to.Find(key);
    // Only a key whose value differs is updated: Id going from "A" to "A" leaves the index as it
    // is.
    if (was == is) continue;
    if (was) values.Remove(Folded(*was, buffer), h);
    if (is) values.Add(Folded(*is, buffer), h);
  }
}

void Canvas::InsertRaw(Handle h, CanvasObject&& object) {
  CanvasObject& stored = objects_.emplace(h, std::move(object)).first->second;
  for (const TagView tag : stored.tags) IndexTag(h, tag.first, tag.second);
  if (!stored.IsConnector()) grid_.Insert(h, stored.bounds);
}

void Canvas::Restore(const Saved& before, const SavedLinks& links,
                     const std::optional<std::set<Handle>>& selection) noexcept {
  // Every object whose list of connectors changed was saved with it, or its list alone, so
  // putting back the saved objects and lists leaves connectors and their ends agreeing.
  std::vector<std::pair<Handle, const SavedObject*>> saved;
  saved.reserve(before.size());
  for (const auto& [h, state] : before) {
    saved.emplace_back(h, state.get());
    // The object comes back with the attributes that were saved, so any note of own attributes is
    // dropped.
    ownAttributes_.erase(h);  // back as it was kept, highlight or not
  }
  // Handle order, so that present below stays aligned with saved and the later passes follow it.
  std::sort(saved.begin(), saved.end());
  std::vector<std::pair<Handle, bool>> present;  // handle, there before the restore
  present.reserve(saved.size());
  // First pass: an object saved and still present is put back in place; any other is removed,
  // which does nothing when it is already absent.
  for (const auto& [h, state] : saved) {
    auto live = objects_.find(h);
    const bool there = live != objects_.end();
    present.emplace_back(h, there);
    if (state && there) {
      // Put back in place.
      CanvasObject& object = live->second;
      // Out of the grid under its present bounds, back in below under the restored ones.
      if (!object.IsConnector()) grid_.Erase(h, object.bounds);
      if (state->withTags) {
        // The saved tags: only the indexed values that differ change in the indexes.
        Reindex(h, object.tags, state->object.tags);
        object = state->object;
      } else {
        // Geometry and attributes only: the tags and their index stay.
        TagList tags = std::move(object.tags);
        // The tags and their index entries stay as they are now.
        object = state->object;
        object.tags = std::move(tags);
      }
      if (!object.IsConnector()) grid_.Insert(h, object.bounds);
      continue;
    }
    RemoveRaw(h);
  }
  std::size_t i = 0;
  // Second pass: objects saved but absent are inserted after all removals, with index and grid
  // entries made afresh.
  for (const auto& [h, state] : saved) {
    const bool wasThere = present[i++].second;
    if (state && !wasThere) InsertRaw(h, CanvasObject(state->object));
  }
  // Lists saved alone are restored after the objects, so they take the place of the lists the
  // objects came back with.
  for (const auto& [h, list] : links) {
    if (auto live = objects_.find(h); live != objects_.end()) live->second.connectors = list;
  }
  // Connector bounds are recomputed once their ends are back in place.
  for (const auto& [h, state] : saved) {
    if (!state) continue;
    CanvasObject& object = objects_.at(h);
    if (object.IsConnector()) {
      UpdateConnectorBounds(object);
    } else {
      for (Handle c : object.connectors) UpdateConnectorBounds(objects_.at(c));
    }
  }
  if (selection) selection_ = *selection;
  // An object that is gone leaves the selection; one put back keeps its flag.
  for (auto it = selection_.begin(); it != selection_.end();) {
    // The restored selection loses handles of objects that no longer exist.
    it = Exists(*it) ? std::next(it) : selection_.erase(it);
  }
  if (IsRealHandle(current_) && !Exists(current_)) current_ = kNoObject;
  // Listeners are told only once the drawing is consistent again: Removed, Added, or all three
  // kinds of change for an object that stayed.
  for (const auto& [h, was] : present) {
    const bool is = Exists(h);
    if (was && !is) {
      Notify(Change::Kind::Removed, h);
    } else if (!was && is) {
      Notify(Change::Kind::Added, h);
    } else if (is) {
      Notify(Change::Kind::Geometry, h);
      Notify(Change::Kind::Attributes, h);
      Notify(Change::Kind::Tags, h);
    }
  }
  for (const auto& [h, list] : links) {
    if (!Exists(h)) continue;
    Notify(Change::Kind::Geometry, h);
    Notify(Change::Kind::Attributes, h);
    Notify(Change::Kind::Tags, h);
  }
  if (selection) Notify(Change::Kind::Selection, kNoObject);
}

}  // namespace ombreval::canvas
