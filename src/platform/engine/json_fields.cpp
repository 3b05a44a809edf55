/*
 * Moves described fields between C++ values and JSON, in both directions. On reading, a typed call
 * finds its JSON value through Lookup, checks its kind and range and then stores it; a missing key
 * leaves the field as it was, while a bad value adds a LoadError and reading goes on. Lookup also
 * notes what was read, so ReportUnknown has to run after the fields have been described.
 * References and checks that must wait go to lists that the readers of nested records share. On
 * writing, values pass through Put, which picks between a named key and the current list item.
 */
#include "platform/engine/json_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/engine/json_parse.h"

namespace engine {

using nlohmann::json;

namespace {

const char* KindName(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "an unknown value";
  }
}

// "#RRGGBB" or "#RRGGBBAA" as a colour.
bool ParseHexColour(const std::string& s, glm::vec4& out) {
  // Seven characters give i = 0 to 2 and leave alpha at its preset 255; nine also fill i = 3.
  // "#FF8000" becomes 255, 128, 0, 255, since "80" is 8 * 16 + 0, and then about (1, 0.502, 0, 1).
  // `out` is written only once all digits have been accepted.
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned value = 0;
    for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
      char c = s[k];
      value *= 16;
      if (c >= '0' && c <= '9')
        value += c - '0';
      else if (c >= 'a' && c <= 'f')
        value += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value += c - 'A' + 10;
      else
        return false;
    }
    channels[i] = value;
  }
  out = glm::vec4(channels[0], channels[1], channels[2], channels[3]) / 255.0f;
  return true;
}

}  // namespace

JsonFieldReader::JsonFieldReader(const json& object, std::string_view file,
                                 std::string_view object_path, std::vector<LoadError>& errors,
                                 std::vector<PendingReference>& references,
                                 std::string_view field_prefix)
    : Object(object),
      File(file),
      ObjectPath(object_path),
      Prefix(field_prefix),
      Errors(errors),
      References(references) {
  ObjectKeys.Index(&object);
}

void JsonFieldReader::KeyIndex::Index(const json* object) {
  Count = 0;
  // A null, a non-object or an object of more than 16 keys leaves the index empty and Indexed
  // false, which sends callers back to searching the JSON itself. The names are views of the
  // document's own keys, so the document must not change while the index is in use.
  Indexed = object && object->is_object() && object->size() <= kMaxKeys;
  if (!Indexed) return;
  for (auto it = object->begin(); it != object->end(); ++it) Keys[Count++] = {it.key(), &*it};
}

const json* JsonFieldReader::KeyIndex::Find(std::string_view name, bool& answered) const {
  // A null result means "no such key" only when `answered` is true; otherwise the caller still has
  // to search the object.
  answered = Indexed;
  for (size_t i = 0; i < Count; ++i)
    if (Keys[i].Name.size() == name.size() && Keys[i].Name == name) return Keys[i].Value;
  return nullptr;
}

std::string_view TextArena::Keep(std::string_view a, std::string_view b, std::string_view c) {
  const size_t size = a.size() + b.size() + c.size();
  // A text is never split over two chunks: with 16380 of 16384 bytes used, a text of 10 opens a
  // new chunk and the last 4 bytes stay unused. A text longer than 16384 gets a chunk of exactly
  // its size. Growing Chunks moves only the pointers, so earlier views still hold.
  if (Chunks.empty() || Size - Used < size) {
    Size = std::max<size_t>(size, 16384);
    // Left uninitialised: every byte is written before it is read.
    Chunks.push_back(std::unique_ptr<char[]>(new char[Size]));
    Used = 0;
  }
  char* at = Chunks.back().get() + Used;
  std::copy(a.begin(), a.end(), at);
  std::copy(b.begin(), b.end(), at + a.size());
  std::copy(c.begin(), c.end(), at + a.size() + b.size());
  Used += size;
  return {at, size};
}

void TextArena::Clear() {
  // Frees the characters behind every view that Keep has returned, so whatever holds such views
  // must be done with them first.
  Chunks.clear();
  Used = Size = 0;
}

JsonFieldReader::Label JsonFieldReader::ItemLabel() const {
  Label label;
  // Outside a list the label is empty, so an empty name then yields just the prefix.
  if (ItemIndex < 0) return label;
  label.Text[0] = '[';
  // The end passed to to_chars leaves one byte for the closing bracket. The longest index has 19
  // digits, which makes 21 of the 24 characters.
  char* end = std::to_chars(label.Text + 1, label.Text + sizeof label.Text - 1, ItemIndex).ptr;
  *end++ = ']';
  label.Size = static_cast<size_t>(end - label.Text);
  return label;
}

std::string_view JsonFieldReader::KeptFieldName(std::string_view name) {
  // The same naming as FieldName, but kept in the arena, because pending references, pending
  // checks and nested readers hold only views. With prefix "path", item 2 is "path[2]" and a field
  // "x" is "path.x".
  if (name.empty()) return Arena().Keep(Prefix, ItemLabel().View());
  if (Prefix.empty()) return Arena().Keep(name);
  return Arena().Keep(Prefix, ".", name);
}

std::string JsonFieldReader::FieldName(std::string_view name) const {
  if (name.empty()) return std::string(Prefix) + std::string(ItemLabel().View());
  if (Prefix.empty()) return std::string(name);
  std::string field;
  field.reserve(Prefix.size() + 1 + name.size());
  field += Prefix;
  field += '.';
  field += name;
  return field;
}

void JsonFieldReader::Fail(std::string_view name, std::string message) {
  Errors.push_back(
      {std::string(File), std::string(ObjectPath), FieldName(name), std::move(message)});
}

const json* JsonFieldReader::Lookup(std::string_view name) {
  // The empty name stands for the current list item and is null outside a list. Items are not
  // noted as consumed, as ReportUnknown looks only at the object's own keys.
  if (name.empty()) return Item;
  if (!Object.is_object()) return nullptr;
  const json* found = nullptr;
  bool answered = false;
  if (Overlay) {
    // The overlay is asked first, and the object only when the overlay lacks the key. A key
    // holding JSON null still counts as found, so it hides the object's value.
    found = OverlayKeys.Find(name, answered);
    if (!answered)
      if (auto it = Overlay->find(name); it != Overlay->end()) found = &*it;
  }
  if (!found) {
    found = ObjectKeys.Find(name, answered);
    if (!answered)
      if (auto it = Object.find(name); it != Object.end()) found = &*it;
    if (!found) return nullptr;
  }
  // Noting the address here is what keeps ReportUnknown from listing the key, even if the caller
  // then rejects the value for its kind.
  if (ConsumedCount < kInlineConsumed)
    Consumed[ConsumedCount++] = found;
  else
    ConsumedMore.push_back(found);
  return found;
}

const json* JsonFieldReader::Peek(std::string_view name) const {
  // Follows the same overlay-first order as Lookup but notes nothing as consumed, so a key that is
  // only peeked at is still reported as unknown unless it is reserved.
  if (!Object.is_object()) return nullptr;
  bool answered = false;
  if (Overlay) {
    const json* found = OverlayKeys.Find(name, answered);
    if (!answered)
      if (auto it = Overlay->find(name); it != Overlay->end()) found = &*it;
    if (found) return found;
  }
  const json* found = ObjectKeys.Find(name, answered);
  if (!answered)
    if (auto it = Object.find(name); it != Object.end()) found = &*it;
  return found;
}

template <class F>
void JsonFieldReader::Number(std::string_view name, F& v, bool integer) {
  const json* j = Lookup(name);
  if (!j) return;
  // Integer fields go by how the JSON number is stored, not by its value: 3 is accepted, while 3.0
  // is a float to the library and is refused.
  if (integer) {
    if (j->is_number_unsigned()) {
      // Read unsigned first: 2^64 - 1 read as a signed number would be -1.
      const auto value = j->get<unsigned long long>();
      if (value > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return Fail(name, "integer out of range; default kept");
      v = static_cast<F>(value);
      return;
    }
    if (j->is_number_integer()) {
      const auto value = j->get<long long>();
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return Fail(name, "integer out of range; default kept");
      v = static_cast<F>(value);
      return;
    }
    return Fail(name, std::string("expected an integer, found ") + KindName(*j) + "; default kept");
  }
  if (!j->is_number())
    return Fail(name, std::string("expected a number, found ") + KindName(*j) + "; default kept");
  const double value = j->get<double>();
  if (!std::isfinite(value)) return Fail(name, "number is not finite; default kept");
  // Checked while still a double, because converting an out-of-range value to float is undefined
  // behaviour. 1e39 is refused for a float field but accepted for a double one.
  if (std::is_same_v<F, float> && std::abs(value) > std::numeric_limits<float>::max())
    return Fail(name, "number out of range; default kept");
  v = static_cast<F>(value);
}

void JsonFieldReader::Value(std::string_view name, bool& v) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_boolean())
    return Fail(name,
                std::string("expected true or false, found ") + KindName(*j) + "; default kept");
  v = j->get<bool>();
}
void JsonFieldReader::Value(std::string_view name, int& v) { Number(name, v, true); }
void JsonFieldReader::Value(std::string_view name, float& v) { Number(name, v, false); }
void JsonFieldReader::Value(std::string_view name, double& v) { Number(name, v, false); }

void JsonFieldReader::Value(std::string_view name, std::string& v) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_string())
    return Fail(name, std::string("expected a text, found ") + KindName(*j) + "; default kept");
  v = j->get<std::string>();
}

template <int N, class V>
void JsonFieldReader::Vector(std::string_view name, V& v) {
  const json* j = Lookup(name);
  if (!j) return;
  // Only four-component vectors take a colour text, so a string given for a vec2 or vec3 ends in
  // the list error below.
  if (N == 4 && j->is_string()) {
    glm::vec4 c;
    if (ParseHexColour(j->get<std::string>(), c)) {
      for (int i = 0; i < N; ++i) v[i] = c[i];
      return;
    }
    return Fail(name, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"; default kept");
  }
  if (!j->is_array() || j->size() != N)
    return Fail(name, "expected a list of " + std::to_string(N) + " numbers; default kept");
  // Reads into a copy, so a bad element leaves the field whole: for [1, "a", 3] the copy already
  // holds the 1 when the second element fails, and `v` is untouched.
  V out = v;
  for (int i = 0; i < N; ++i) {
    if (!JsonToFloat((*j)[i], out[i]))
      return Fail(name, "expected a list of " + std::to_string(N) + " numbers; default kept");
  }
  v = out;
}

void JsonFieldReader::Value(std::string_view name, glm::vec2& v) { Vector<2>(name, v); }
void JsonFieldReader::Value(std::string_view name, glm::vec3& v) { Vector<3>(name, v); }
void JsonFieldReader::Value(std::string_view name, glm::vec4& v) { Vector<4>(name, v); }

void JsonFieldReader::Value(std::string_view name, glm::quat& v) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_array() || (j->size() != 4))
    return Fail(name, "expected a quaternion [x, y, z, w]; default kept");
  float e[4];
  for (int i = 0; i < 4; ++i)
    if (!JsonToFloat((*j)[i], e[i]))
      return Fail(name, "expected a quaternion [x, y, z, w]; default kept");
  // The file stores x, y, z, w, but this constructor takes w first: [0, 0, 0, 1] gives quat(1, 0,
  // 0, 0), which is no rotation.
  v = glm::quat(e[3], e[0], e[1], e[2]);
}

void JsonFieldReader::Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
                           std::string_view type_name) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_string())
    return Fail(name, "expected a name of " + std::string(type_name) + ", found " + KindName(*j) +
                          "; default kept");
  const std::string text = j->get<std::string>();
  // Names must match exactly, including case, and the first matching entry wins.
  for (const EnumEntry& e : entries)
    if (e.Name == text) {
      value = e.Value;
      return;
    }
  // Lists the accepted names in the error, separated by commas, so the author of the file can see
  // the choices.
  std::string known;
  for (const EnumEntry& e : entries) known += (known.empty() ? "" : ", ") + std::string(e.Name);
  Fail(name,
       "\"" + text + "\" is not a " + std::string(type_name) + " (" + known + "); default kept");
}

void JsonFieldReader::Reference(std::string_view name, RefAccess& ref) {
  const json* j = Lookup(name);
  if (!j) return;
  // An explicit null clears the reference, unlike a missing key, which leaves it alone.
  if (j->is_null()) {
    ref.Set(nullptr);
    return;
  }
  // Besides a text, a reference may be an object whose single key "$id" holds an unsigned integer,
  // such as {"$id": 5}. It skips the quick path, which takes only texts, and goes to the pending
  // list.
  const bool cloned =
      j->is_object() && j->size() == 1 && j->contains("$id") && (*j)["$id"].is_number_unsigned();
  if (!j->is_string() && !cloned)
    return Fail(name,
                std::string("expected a reference text, found ") + KindName(*j) + "; left empty");
  if (Quick && j->is_string()) {
    if (engine::Object* target = Quick(QuickContext, j->get_ref<const std::string&>());
        target && ref.Set(target))
      return;
  }
  // The entry outlives this call, so it takes its own clone of the access and a field name from
  // the arena. The JSON value and object path stay borrowed.
  References.push_back({nullptr, j, ObjectPath, KeptFieldName(name)});
  References.back().Access = ref.Clone();
}

void JsonFieldReader::Record(std::string_view name, RecordAccess& record) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_object())
    return Fail(name, std::string("expected an object, found ") + KindName(*j) + "; default kept");
  // The nested reader keeps a view of this prefix, and its pending entries may outlive it. Its
  // names therefore go to this reader's arena below rather than to one that would die with it.
  const std::string_view prefix = KeptFieldName(name);
  JsonFieldReader nested(*j, File, ObjectPath, Errors, References, prefix);
  nested.Checks = Checks;
  nested.Texts = &Arena();
  // The nested reader gets no overlay: a record found in the overlay replaces the object's record
  // as a whole instead of being merged field by field.
  record.Describe(nested);
  // Each record reports its own leftover keys, since the outer reader sees only the record's key
  // as consumed.
  nested.ReportUnknown({});
}

void JsonFieldReader::List(std::string_view name, ListAccess& list) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_array())
    return Fail(name, std::string("expected a list, found ") + KindName(*j) + "; default kept");
  // Sized before any item is read, so an item that fails its check still has its place and the
  // list keeps the length of the JSON array.
  list.Resize(j->size());
  // Items are read by this same reader under the empty name, so its item state is saved for lists
  // within lists. The base name must be built before that state changes: for item 1 of "grid", an
  // inner list is based on "grid[1]" and its first item is "grid[1][0]".
  const json* saved_item = Item;
  const long long saved_index = ItemIndex;
  const std::string_view base = KeptFieldName(name);
  const std::string_view saved_prefix = Prefix;
  Prefix = base;  // outlives the items' reads
  for (size_t i = 0; i < j->size(); ++i) {
    Item = &(*j)[i];
    ItemIndex = static_cast<long long>(i);
    list.VisitItem(*this, i);
  }
  Prefix = saved_prefix;
  Item = saved_item;
  ItemIndex = saved_index;
}

void JsonFieldReader::Arguments(std::string_view name, std::vector<OpValue>& values) {
  const json* j = Lookup(name);
  if (!j) return;
  if (!j->is_array())
    return Fail(name, std::string("expected a list of arguments, found ") + KindName(*j) +
                          "; no arguments");
  // Collected apart and moved over at the end, so one bad argument leaves `values` as it was
  // rather than half filled.
  std::vector<OpValue> read;
  for (size_t i = 0; i < j->size(); ++i) {
    const json& a = (*j)[i];
    const std::string label = std::string(name) + "[" + std::to_string(i) + "]";
    if (a.is_boolean()) {
      read.emplace_back(a.get<bool>());
    } else if (a.is_number_integer() || a.is_number_unsigned()) {
      // An unsigned value above INT64_MAX is clamped to it instead of wrapping to a negative
      // number, so the range test below still refuses it.
      const long long value = a.is_number_unsigned()
                                  ? static_cast<long long>(std::min<unsigned long long>(
                                        a.get<unsigned long long>(), INT64_MAX))
                                  : a.get<long long>();
      if (value < INT32_MIN || value > INT32_MAX)
        return Fail(label, "integer out of range; no arguments");
      read.emplace_back(static_cast<int>(value));
    } else if (a.is_number()) {
      const double value = a.get<double>();
      if (!std::isfinite(value)) return Fail(label, "number is not finite; no arguments");
      read.emplace_back(value);
    } else if (a.is_string()) {
      read.emplace_back(a.get<std::string>());
    } else if (a.is_array() && a.size() >= 2 && a.size() <= 4 &&
               std::all_of(a.begin(), a.end(), [](const json& n) { return n.is_number(); })) {
      float n[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < a.size(); ++k) n[k] = a[k].get<float>();
      if (a.size() == 2)
        read.emplace_back(glm::vec2(n[0], n[1]));
      else if (a.size() == 3)
        read.emplace_back(glm::vec3(n[0], n[1], n[2]));
      else
        read.emplace_back(glm::vec4(n[0], n[1], n[2], n[3]));
    } else {
      return Fail(label, std::string("an argument is a boolean, a number, a text or a list of 2 "
                                     "to 4 numbers, found ") +
                             KindName(a) + "; no arguments");
    }
  }
  values = std::move(read);
}

void JsonFieldReader::Check(std::string_view name, std::function<std::string()> check) {
  if (Checks) Checks->push_back({std::move(check), ObjectPath, KeptFieldName(name)});
}

bool JsonFieldReader::WasConsumed(const json* value) const {
  // Only the first ConsumedCount slots hold noted values; the rest of the array is still null.
  const auto consumed_end = Consumed.begin() + static_cast<std::ptrdiff_t>(ConsumedCount);
  return std::find(Consumed.begin(), consumed_end, value) != consumed_end ||
         std::find(ConsumedMore.begin(), ConsumedMore.end(), value) != ConsumedMore.end();
}

void JsonFieldReader::ReportUnknown(std::initializer_list<std::string_view> reserved) {
  if (!Object.is_object()) return;
  auto check = [&](std::string_view key, const json& value) {
    // Compares addresses, not names, so a value counts as read only if it is the very one Lookup
    // returned.
    if (WasConsumed(&value)) return;
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) return;
    Errors.push_back(
        {std::string(File), std::string(ObjectPath), FieldName(key), "unknown field; ignored"});
  };
  const bool overlay = Overlay && Overlay->is_object();
  // The indexes can stand in for the objects only if both are indexed; one object above 16 keys
  // sends the whole walk to the iterators below.
  if (ObjectKeys.Indexed && (!overlay || OverlayKeys.Indexed)) {
    // The same walk as below, over the indexes.
    const auto& b = ObjectKeys.Keys;
    const auto& o = OverlayKeys.Keys;
    const size_t b_end = ObjectKeys.Count, o_end = overlay ? OverlayKeys.Count : 0;
    size_t bi = 0, oi = 0;
    while (bi != b_end || oi != o_end) {
      // Merges two sorted key lists, relying on the JSON object keeping its keys in order. For an
      // object with a, c and an overlay with b, c it checks a, then b, then the overlay's c. The
      // object's own c is stepped over: it was never read, so checking it would report a known
      // field.
      if (oi == o_end || (bi != b_end && b[bi].Name < o[oi].Name)) {
        check(b[bi].Name, *b[bi].Value);
        ++bi;
      } else {
        if (bi != b_end && b[bi].Name == o[oi].Name) ++bi;
        check(o[oi].Name, *o[oi].Value);
        ++oi;
      }
    }
    return;
  }
  if (!overlay) {
    for (auto it = Object.begin(); it != Object.end(); ++it) check(it.key(), *it);
    return;
  }
  // The keys of both in order, each once: where both hold a key, the overlay's value is the
  // one read.
  auto b = Object.begin(), o = Overlay->begin();
  while (b != Object.end() || o != Overlay->end()) {
    if (o == Overlay->end() || (b != Object.end() && b.key() < o.key())) {
      check(b.key(), *b);
      ++b;
    } else {
      if (b != Object.end() && b.key() == o.key()) ++b;
      check(o.key(), *o);
      ++o;
    }
  }
}

// ---- writer ------------------------------------------------------------------------------

void JsonFieldWriter::Put(std::string_view name, json value) {
  // List sets Item so that a write under the empty name becomes the element itself; other writes
  // become keys of Out.
  if (name.empty() && Item)
    *Item = std::move(value);
  else
    Out[std::string(name)] = std::move(value);
}

void JsonFieldWriter::Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
                           std::string_view) {
  // The first entry with this value gives the name, so where two names share a value the earlier
  // one is written. A value without an entry is written as a plain integer.
  for (const EnumEntry& e : entries)
    if (e.Value == value) return Put(name, std::string(e.Name));
  Put(name, value);
}

void JsonFieldWriter::Record(std::string_view name, RecordAccess& record) {
  json nested = json::object();
  JsonFieldWriter writer(nested, Encode);
  record.Describe(writer);
  Put(name, std::move(nested));
}

void JsonFieldWriter::List(std::string_view name, ListAccess& list) {
  json items = json::array();
  for (size_t i = 0; i < list.Size(); ++i) {
    json element;
    // The writer needs an object to refer to, but the item lands in `element`; whatever is put
    // here under a real name is dropped. An item that writes nothing becomes null.
    json unused = json::object();
    JsonFieldWriter writer(unused, Encode);
    writer.Item = &element;
    list.VisitItem(writer, i);
    items.push_back(std::move(element));
  }
  Put(name, std::move(items));
}

void JsonFieldWriter::Arguments(std::string_view name, std::vector<OpValue>& values) {
  // An empty list writes no key at all, rather than an empty array.
  if (values.empty()) return;
  json items = json::array();
  for (const OpValue& v : values)
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // Vectors become arrays of 2, 3 or 4 numbers, and the reader tells them apart again by
          // that length. Other alternatives are stored as plain JSON values.
          if constexpr (std::is_same_v<T, glm::vec2>)
            items.push_back(json::array({x.x, x.y}));
          else if constexpr (std::is_same_v<T, glm::vec3>)
            items.push_back(json::array({x.x, x.y, x.z}));
          else if constexpr (std::is_same_v<T, glm::vec4>)
            items.push_back(json::array({x.x, x.y, x.z, x.w}));
          else
            items.push_back(x);
        },
        v);
  Put(name, std::move(items));
}

}  // namespace engine
