#include "platform/engine/content.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/json_parse.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"

namespace engine {

using nlohmann::json;

std::string LoadError::Format() const {
  std::string text = File;
  if (!ObjectPath.empty()) text += ": object \"" + ObjectPath + "\"";
  if (!Field.empty()) text += ": field \"" + Field + "\"";
  return text + ": " + Message;
}

// ---- registry ----------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
  auto it = Factories.find(name);
  if (it == Factories.end() || it->second.Is != Kind::Component) return nullptr;
  return std::unique_ptr<Component>(static_cast<Component*>(it->second.Make()));
}

std::unique_ptr<DataAsset> TypeRegistry::CreateAsset(std::string_view name) const {
  auto it = Factories.find(name);
  if (it == Factories.end() || it->second.Is != Kind::Asset) return nullptr;
  return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(it->second.Make()));
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  for (auto& [name, factory] : Factories) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

void TypeRegistry::SetOperations(std::string_view name, OperationsBuilder builder) {
  OperationBuilders[std::string(name)] = builder;
  OperationTables.erase(std::string(name));
}

const OpTable* TypeRegistry::Operations(std::string_view name) const {
  if (auto built = OperationTables.find(name); built != OperationTables.end())
    return built->second.get();
  auto it = OperationBuilders.find(name);
  if (it == OperationBuilders.end()) return nullptr;
  auto table = std::make_unique<OpTable>(it->first);
  it->second(*table);
  return OperationTables.emplace(it->first, std::move(table)).first->second.get();
}

std::vector<const OpTable*> TypeRegistry::AllOperations() const {
  std::vector<const OpTable*> tables;
  for (auto& [name, builder] : OperationBuilders) tables.push_back(Operations(name));
  return tables;
}

// ---- files -------------------------------------------------------------------------------

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Read at its size in one piece; a file that is not a regular one is read as a stream.
  const std::streamoff size = in.tellg();
  if (size > 0) {
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (in.read(text.data(), size) && in.gcount() == size && in.peek() == EOF) return text;
    in.clear();
  }
  in.seekg(0);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses a file; on failure adds one error naming the file and returns null json.
bool ParseFile(const std::string& path, const std::string& label, json& out,
               std::vector<LoadError>& errors) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    errors.push_back({label, "", "", "cannot read the file"});
    return false;
  }
  std::string problem;
  if (!ParseJson(*text, out, problem)) {
    errors.push_back({label, "", "", "not valid JSON: " + problem});
    return false;
  }
  return true;
}

// A JSON integer as an int in [low, high]; nothing when it is no integer or out of range
// (an unsigned 2^64 - 1 must not wrap to -1).
std::optional<int> IntIn(const json& value, long long low, long long high) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<unsigned long long>();
    if (n > static_cast<unsigned long long>(high)) return std::nullopt;
    return static_cast<int>(n);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto n = value.get<long long>();
  if (n < low || n > high) return std::nullopt;
  return static_cast<int>(n);
}

bool IsTextEqual(const json& object, const char* key, std::string_view text) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == text;
}

}  // namespace

Content::Content(World& world, std::string dir) : Owner(world), Dir(std::move(dir)) {}
Content::~Content() = default;

const std::vector<std::string>& Content::GetBuildList() {
  if (BuildListRead) return BuildList;
  BuildListRead = true;
  if (Dir.empty()) return BuildList;
  std::vector<LoadError> errors;
  json j;
  const std::string label = Dir + "/build.json";
  if (ParseFile(label, label, j, errors)) {
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
      errors.push_back({label, "", "scenes", "expected a list of scene names"});
    } else {
      for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& e = j["scenes"][i];
        if (e.is_string())
          BuildList.push_back(e.get<std::string>());
        else
          errors.push_back(
              {label, "", "scenes[" + std::to_string(i) + "]", "expected a scene name"});
      }
    }
  }
  for (auto& e : errors) {
    Log::Error(e.Format());
    AssetLoadErrors.push_back(e);
  }
  return BuildList;
}

int Content::BuildIndexOf(std::string_view scene) {
  const auto& list = GetBuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == scene) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> Content::ListFiles(std::string_view sub_dir) const {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(Dir) / sub_dir;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int Content::LayerIndex(std::string_view name) {
  if (!LayersRead) {
    LayersRead = true;
    LayerNames = {"Default"};
    json j;
    std::vector<LoadError> errors;
    const std::string path = Dir + "/layers.json";
    if (!Dir.empty() && std::filesystem::exists(path) &&
        ParseFile(path, "layers.json", j, errors)) {
      if (j.is_object() && j.contains("layers") && j["layers"].is_array() &&
          j["layers"].size() <= 32) {
        LayerNames.clear();
        for (const json& n : j["layers"])
          LayerNames.push_back(n.is_string() ? n.get<std::string>() : "");
      } else {
        errors.push_back(
            {"layers.json", "", "layers", "expected a list of at most 32 layer names"});
      }
    }
    for (auto& e : errors) {
      Log::Error(e.Format());
      AssetLoadErrors.push_back(e);
    }
  }
  for (size_t i = 0; i < LayerNames.size(); ++i)
    if (!name.empty() && LayerNames[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Content::LayerName(int index) {
  LayerIndex("");
  return index >= 0 && index < static_cast<int>(LayerNames.size()) ? LayerNames[index]
                                                                   : std::string();
}

// ---- building ----------------------------------------------------------------------------

namespace {

// The keys of an object entry that its builder reads; the others are known keys it ignores
// ("name", "prefab", "overrides") or unknown ones.
enum EntrySlot {
  kTagSlot,
  kLayerSlot,
  kActiveSlot,
  kOutsideDigestSlot,
  kPositionSlot,
  kScaleSlot,
  kRotationSlot,
  kSrcSlot,
  kComponentsSlot,
  kChildrenSlot,
  kPrefabMarkSlot,
  kSlotCount,
  kIgnoredSlot,
  kUnknownSlot,
};

// Which slot a key of an object entry fills (asked for every key of every object built).
EntrySlot SlotOf(std::string_view key) {
  switch (key.size()) {
    case 3:
      return key == "tag" ? kTagSlot : kUnknownSlot;
    case 4:
      return key == "name" ? kIgnoredSlot : key == "$src" ? kSrcSlot : kUnknownSlot;
    case 5:
      return key == "layer" ? kLayerSlot : key == "scale" ? kScaleSlot : kUnknownSlot;
    case 6:
      return key == "active" ? kActiveSlot : key == "prefab" ? kIgnoredSlot : kUnknownSlot;
    case 7:
      return key == "$prefab" ? kPrefabMarkSlot : kUnknownSlot;
    case 8:
      return key == "position"   ? kPositionSlot
             : key == "rotation" ? kRotationSlot
             : key == "children" ? kChildrenSlot
                                 : kUnknownSlot;
    case 9:
      return key == "overrides" ? kIgnoredSlot : kUnknownSlot;
    case 10:
      return key == "components" ? kComponentsSlot : kUnknownSlot;
    case 13:
      return key == "outsideDigest" ? kOutsideDigestSlot : kUnknownSlot;
    default:
      return kUnknownSlot;
  }
}

// The entry an object is built from: a JSON object, or the root of a prefab file read in
// place under the plain keys of an instance of it (its name, place, tag, ...), so that such an
// instance does not copy its prefab. Its keys are sorted into slots in one walk, in the order
// the merged entry would hold them; the unknown ones are kept, in that order, for the report.
struct EntryView {
  EntryView(const json& base, const json* overlay) : Base(base), Overlay(overlay) {
    auto take = [&](const std::string& key, const json& value, const json** slots) {
      const EntrySlot slot = SlotOf(key);
      if (slot < kSlotCount)
        slots[slot] = &value;
      else if (slot == kUnknownSlot)
        Unknown.push_back(&key);
    };
    if (!Overlay) {
      for (auto it = Base.begin(); it != Base.end(); ++it) take(it.key(), *it, InBase);
      return;
    }
    // The keys of both, in order and each once, as the merged entry would hold them.
    auto b = Base.begin(), o = Overlay->begin();
    while (b != Base.end() || o != Overlay->end()) {
      if (o == Overlay->end() || (b != Base.end() && b.key() < o.key())) {
        take(b.key(), *b, InBase);
        ++b;
      } else {
        if (b != Base.end() && b.key() == o.key()) {
          if (const EntrySlot slot = SlotOf(b.key()); slot < kSlotCount) InBase[slot] = &*b;
          ++b;
        }
        take(o.key(), *o, InOverlay);
        ++o;
      }
    }
  }

  const json* Find(EntrySlot slot) const {
    return InOverlay[slot] ? InOverlay[slot] : InBase[slot];
  }
  const json* FindInBase(EntrySlot slot) const { return InBase[slot]; }

  const json& Base;
  const json* Overlay = nullptr;
  const json* InBase[kSlotCount] = {};
  const json* InOverlay[kSlotCount] = {};
  std::vector<const std::string*> Unknown;
};

}  // namespace

// Builds object trees from JSON entries and resolves their references once all are built.
class Content::Builder {
 public:
  struct Scope {
    SceneObject* Root = nullptr;  // what "/" means for references read in this scope
    Scope* Outer = nullptr;
  };

  Builder(Content& content, std::string file, std::vector<LoadError>& errors)
      : Owner(content), File(std::move(file)), Errors(errors) {}

  // Fills `object` from `entry` and builds its children; `path` names it in errors.
  void Fill(SceneObject& object, const json& entry, std::string_view path, Scope& scope);
  std::unique_ptr<SceneObject> Build(const json& entry, SceneObject* parent,
                                     std::string_view parent_path, Scope& scope);
  void ResolveAll();

  // Whether every object is whole when the checks run. A prefab built on its own (a template,
  // a spawn, a clone's copy) may be completed by whoever instances it (the HUD's buttons call
  // the application its scene adds to the HUD's root), so its checks bind but report nothing;
  // the scenes that instance it report them.
  bool CompleteObjects = false;

  // Clone mode: "$id" references map through here first.
  std::unordered_map<ObjectId, Object*> CloneMap;
  std::unordered_map<ObjectId, Object*> CloneOriginals;

 private:
  struct ScopedRef {
    PendingReference Ref;
    Scope* In;
  };
  Object* Resolve(const json& value, Scope* scope, RefAccess& access, std::string& error);
  void Transform(SceneObject& object, const EntryView& entry, std::string_view path);
  // The prefab root an instance reads in place (see EntryView), or null when the instance
  // must be expanded into a copy: it adds components, children or overrides, its prefab
  // instances another, or something is wrong (Expand reports it).
  const json* PlainInstanceBase(const json& entry);
  // `over` is an instance's list of components merged into `list` (its prefab's): a component
  // of a type the prefab has is read with the instance's fields over the prefab's, one of a new
  // type is added after the prefab's.
  void Components(SceneObject& object, const json& list, std::string_view path, Scope& scope,
                  const json* over = nullptr);
  // `type_name` is c's "type" text (null when it has none).
  void ReadComponent(SceneObject& object, const json& c, const std::string* type_name,
                     const json* over, size_t index, std::string_view path, Scope& scope);
  std::vector<const std::string*> ListTypes, OverTypes;  // Components' scratch
  // The entry of a prefab instance with its prefab merged in; `names` receives the prefab
  // names expanded on the way (an instance of a prefab whose root instances another).
  json Expand(const json& entry, std::string_view path, std::vector<std::string_view>& names);
  // The expansion of a prefab file whose root instances another prefab (Expand of its root),
  // from the file's cache where it holds one.
  json ExpandRoot(PrefabFile& file, std::string_view path, std::vector<std::string_view>& names);
  std::string CycleText(std::string_view name) const;
  // An asset or prefab a reference text names when it is loaded already (see
  // JsonFieldReader::SetQuickResolve): what resolving it after the build would find.
  static Object* LoadedTarget(void* content, std::string_view text);
  // The entry an "overrides" key names, below `entry`; prefab instances on the way are
  // expanded in place so that an override can reach inside them. Null when there is none.
  json* FindOverrideTarget(json& entry, std::string_view child_path, std::string_view path);

  Content& Owner;
  std::string File;
  std::vector<LoadError>& Errors;
  std::vector<ScopedRef> Pending;
  std::vector<PendingReference> ComponentRefs;  // one component's, reused
  // Expanded instances and object paths, which the pending references point into.
  std::deque<json> Expanded;
  // Object paths and the field names of references and checks, which they view.
  TextArena Texts;
  std::string_view KeepPath(std::string_view parent_path, std::string_view name);
  std::vector<PendingCheck> Checks;
  std::deque<Scope> Scopes;  // in chunks, and never moved: references keep pointers
  // Prefabs being built around the current entry; the names view the entries (and prefab
  // files) that name them, which outlive the build.
  std::vector<std::string_view> Chain;
  std::vector<std::string_view> Names;    // a stack: each Fill's prefab names on top
  std::vector<std::string_view> Touched;  // every prefab expanded, in order (see ExpandRoot)
  int Depth = 0;
  bool DepthReported = false;
};

namespace {

// A child entry of an expanded instance that stands in for the entry of a prefab file it was
// expanded from: a binary value (which no JSON text holds) whose subtype is the entry's
// address. Prefab files (and the roots cached from them) outlive every build, so an instance
// copies only the entries its keys and overrides change, not the whole tree of its prefab.
json StandIn(const json& entry) {
  if (entry.is_binary()) return entry;
  return json::binary({}, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&entry)));
}

// The entry a child of an expanded instance is: itself, or the one it stands in for.
const json& InPlace(const json& child) {
  if (!child.is_binary()) return child;
  return *reinterpret_cast<const json*>(static_cast<std::uintptr_t>(child.get_binary().subtype()));
}

// A copy of an entry of a prefab file whose children stand in for the file's.
json ShallowCopy(const json& entry) {
  if (!entry.is_object()) return entry;
  auto children = entry.find("children");
  if (children == entry.end() || !children->is_array()) return entry;
  json copy = json::object();
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (it != children) copy.emplace(it.key(), *it);
  json& list = copy["children"] = json::array();
  list.get_ref<json::array_t&>().reserve(children->size());
  for (const json& child : *children) list.push_back(StandIn(child));
  return copy;
}

void MergeEntry(json& base, const json& over) {
  for (auto it = over.begin(); it != over.end(); ++it) {
    const std::string& key = it.key();
    if (key == "prefab" || key == "overrides") continue;
    if (key == "components" && it->is_array() && base.contains("components") &&
        base["components"].is_array()) {
      for (const json& oc : *it) {
        bool merged = false;
        if (oc.is_object() && oc.contains("type") && oc["type"].is_string())
          for (json& bc : base["components"])
            if (IsTextEqual(bc, "type", oc["type"].get_ref<const std::string&>())) {
              for (auto f = oc.begin(); f != oc.end(); ++f) bc[f.key()] = *f;
              merged = true;
              break;
            }
        if (!merged) base["components"].push_back(oc);
      }
    } else if (key == "children" && it->is_array() && base.contains("children") &&
               base["children"].is_array()) {
      for (const json& child : *it) base["children"].push_back(child);
    } else {
      base[key] = *it;
    }
  }
}

}  // namespace

std::string Content::Builder::CycleText(std::string_view name) const {
  std::string text;
  for (std::string_view n : Chain) {
    text += n;
    text += " -> ";
  }
  return text += name;
}

struct Content::PrefabFile {
  bool Parsed = false;
  json Value;
  std::vector<LoadError> Errors;
  // A root that instances another prefab, as expanded once without an error: every instance
  // starts from a copy of it. `RootNames` are the prefab names the expansion adds to an
  // instance's names, `RootTouched` every prefab it expanded (a cycle through one of them is
  // an error the cached root would hide, so then it is expanded anew).
  // Whether an instance may read the root in place: an object that instances no prefab.
  bool PlainRoot = false;
  bool RootCached = false;
  json Root;
  std::vector<std::string_view> RootNames;
  std::vector<std::string_view> RootTouched;
};

Content::PrefabFile& Content::ReadPrefabFile(std::string_view name) {
  if (auto it = PrefabFiles.find(name); it != PrefabFiles.end()) return *it->second;
  auto file = std::make_unique<PrefabFile>();
  const std::string label = "prefabs/" + std::string(name) + ".json";
  file->Parsed = ParseFile(Dir + "/" + label, label, file->Value, file->Errors);
  file->PlainRoot = file->Parsed && file->Value.is_object() && !file->Value.contains("prefab") &&
                    !file->Value.contains("$prefab");
  return *PrefabFiles.emplace(std::string(name), std::move(file)).first->second;
}

json Content::Builder::Expand(const json& entry, std::string_view path,
                              std::vector<std::string_view>& names) {
  if (!entry["prefab"].is_string()) {
    Errors.push_back({File, std::string(path), "prefab", "expected a prefab name"});
    return json::object();
  }
  const std::string& name = entry["prefab"].get_ref<const std::string&>();
  if (std::find(Chain.begin(), Chain.end(), name) != Chain.end()) {
    Errors.push_back({File, std::string(path), "prefab",
                      "prefab cycle " + CycleText(name) + "; the instance is skipped"});
    return json::object();
  }
  const std::string label = "prefabs/" + name + ".json";
  PrefabFile& file = Owner.ReadPrefabFile(name);
  if (!file.Parsed) {
    for (const LoadError& e : file.Errors)
      Errors.push_back({File, std::string(path), "prefab",
                        "prefab \"" + name + "\" cannot be used: " + e.File + ": " + e.Message});
    return json::object();
  }
  if (!file.Value.is_object()) {
    Errors.push_back(
        {File, std::string(path), "prefab",
         "prefab \"" + name + "\" cannot be used: " + label + ": a prefab file holds one object"});
    return json::object();
  }
  names.push_back(name);
  Chain.push_back(name);
  Touched.push_back(name);
  // Prefabs may instance prefabs.
  json prefab =
      file.Value.contains("prefab") ? ExpandRoot(file, path, names) : ShallowCopy(file.Value);
  MergeEntry(prefab, entry);
  if (entry.contains("overrides") && entry["overrides"].is_object()) {
    for (auto it = entry["overrides"].begin(); it != entry["overrides"].end(); ++it) {
      json* target = FindOverrideTarget(prefab, it.key(), path);
      if (!target || !it->is_object()) {
        Errors.push_back({File, std::string(path), "overrides." + it.key(),
                          "no such child in prefab \"" + name + "\""});
        continue;
      }
      MergeEntry(*target, *it);
    }
  }
  Chain.pop_back();
  prefab["$prefab"] = name;
  return prefab;
}

json Content::Builder::ExpandRoot(PrefabFile& file, std::string_view path,
                                  std::vector<std::string_view>& names) {
  auto in_chain = [&](std::string_view n) {
    return std::find(Chain.begin(), Chain.end(), n) != Chain.end();
  };
  if (file.RootCached && std::none_of(file.RootTouched.begin(), file.RootTouched.end(), in_chain)) {
    names.insert(names.end(), file.RootNames.begin(), file.RootNames.end());
    Touched.insert(Touched.end(), file.RootTouched.begin(), file.RootTouched.end());
    return file.Root;
  }
  const size_t errors_before = Errors.size(), names_before = names.size();
  const size_t touched_before = Touched.size();
  json root = Expand(file.Value, path, names);
  if (!file.RootCached && Errors.size() == errors_before) {
    file.Root = root;
    file.RootNames.assign(names.begin() + static_cast<std::ptrdiff_t>(names_before), names.end());
    file.RootTouched.assign(Touched.begin() + static_cast<std::ptrdiff_t>(touched_before),
                            Touched.end());
    file.RootCached = true;
  }
  return root;
}

json* Content::Builder::FindOverrideTarget(json& entry, std::string_view child_path,
                                           std::string_view path) {
  json* current = &entry;
  std::string at(path);
  while (!child_path.empty()) {
    const size_t slash = child_path.find('/');
    const std::string part(child_path.substr(0, slash));
    child_path =
        slash == std::string_view::npos ? std::string_view{} : child_path.substr(slash + 1);
    if (part.empty()) continue;
    if (!current->contains("children") || !(*current)["children"].is_array()) return nullptr;
    at += "/" + part;
    json* next = nullptr;
    for (json& child : (*current)["children"]) {
      const json& seen = InPlace(child);
      if (!seen.is_object()) continue;
      // An instance that keeps its prefab's name shows it only once expanded.
      std::vector<std::string_view> names;
      if (!seen.contains("name") && seen.contains("prefab")) child = Expand(seen, at, names);
      if (IsTextEqual(InPlace(child), "name", part)) next = &child;
    }
    if (!next) return nullptr;
    // The target is changed: it becomes a copy of its own (whose children still stand in).
    if (next->is_binary()) *next = ShallowCopy(InPlace(*next));
    std::vector<std::string_view> names;
    if (next->contains("prefab")) *next = Expand(*next, at, names);
    current = next;
  }
  return current;
}

namespace {

const std::string* TypeOf(const json& component) {
  if (!component.is_object()) return nullptr;
  auto it = component.find("type");
  return it != component.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

const json* Content::Builder::PlainInstanceBase(const json& entry) {
  const auto prefab = entry.find("prefab");
  if (prefab == entry.end() || !prefab->is_string()) return nullptr;
  for (const char* key : {"children", "overrides", "$prefab"})
    if (entry.contains(key)) return nullptr;
  // Components merge by type; two of one type in the instance go the long way.
  if (auto components = entry.find("components"); components != entry.end()) {
    if (!components->is_array()) return nullptr;
    std::vector<const std::string*>& types = ListTypes;  // Components' scratch, free here
    types.clear();
    for (const json& c : *components) {
      const std::string* t = TypeOf(c);
      if (t && std::any_of(types.begin(), types.end(),
                           [&](const std::string* seen) { return seen && *seen == *t; }))
        return nullptr;
      types.push_back(t);
    }
  }
  const std::string& name = prefab->get_ref<const std::string&>();
  if (std::find(Chain.begin(), Chain.end(), name) != Chain.end()) return nullptr;
  const PrefabFile& file = Owner.ReadPrefabFile(name);
  if (!file.PlainRoot) return nullptr;
  return &file.Value;
}

void Content::Builder::Transform(SceneObject& object, const EntryView& entry,
                                 std::string_view path) {
  auto vec3 = [&](const char* key, EntrySlot slot, glm::vec3& out) {
    const json* found = entry.Find(slot);
    if (!found) return;
    const json& v = *found;
    glm::vec3 read;
    if (!v.is_array() || v.size() != 3 || !JsonToFloat(v[0], read.x) ||
        !JsonToFloat(v[1], read.y) || !JsonToFloat(v[2], read.z)) {
      Errors.push_back(
          {File, std::string(path), key, "expected a list of 3 numbers; default kept"});
      return;
    }
    out = read;
  };
  glm::vec3 p = object.LocalPosition, s = object.LocalScale;
  vec3("position", kPositionSlot, p);
  vec3("scale", kScaleSlot, s);
  object.LocalPosition = p;
  object.LocalScale = s;
  object.MarkWorldDirty();
  if (const json* rotation = entry.Find(kRotationSlot)) {
    const json& r = *rotation;
    float e[4] = {0, 0, 0, 0};
    bool numbers = r.is_array() && r.size() <= 4;
    for (size_t i = 0; numbers && i < r.size(); ++i) numbers = JsonToFloat(r[i], e[i]);
    const glm::quat q(e[3], e[0], e[1], e[2]);
    if (numbers && r.size() == 3) {
      object.SetLocalRotation(QuatFromEuler({e[0], e[1], e[2]}));
    } else if (numbers && r.size() == 4 && std::isfinite(glm::dot(q, q)) && glm::dot(q, q) > 0) {
      object.SetLocalRotation(glm::normalize(q));
    } else {
      Errors.push_back(
          {File, std::string(path), "rotation",
           "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]; default kept"});
    }
  }
}

void Content::Builder::Components(SceneObject& object, const json& list, std::string_view path,
                                  Scope& scope, const json* over) {
  if (!list.is_array()) {
    Errors.push_back({File, std::string(path), "components", "expected a list of components"});
    return;
  }
  // The types of both lists, looked up once (not a reader's field: "type" names what reads).
  std::vector<const std::string*>& types = ListTypes;
  std::vector<const std::string*>& over_types = OverTypes;
  types.clear();
  over_types.clear();
  for (const json& c : list) types.push_back(TypeOf(c));
  if (over)
    for (const json& oc : *over) over_types.push_back(TypeOf(oc));
  // The instance's component of a type merges into the prefab's first of that type.
  auto first_of_type = [&](const std::string& type) -> size_t {
    for (size_t k = 0; k < types.size(); ++k)
      if (types[k] && *types[k] == type) return k;
    return types.size();
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string* type = types[i];
    const json* merged = nullptr;
    if (over && type && first_of_type(*type) == i)
      for (size_t k = 0; k < over_types.size(); ++k)
        if (over_types[k] && *over_types[k] == *type) merged = &(*over)[k];
    ReadComponent(object, list[i], type, merged, i, path, scope);
  }
  if (!over) return;
  size_t index = list.size();
  for (size_t k = 0; k < over_types.size(); ++k) {
    const std::string* type = over_types[k];
    if (type && first_of_type(*type) < types.size()) continue;
    ReadComponent(object, (*over)[k], type, nullptr, index++, path, scope);
  }
}

void Content::Builder::ReadComponent(SceneObject& object, const json& c,
                                     const std::string* type_name, const json* over, size_t index,
                                     std::string_view path, Scope& scope) {
  if (!type_name) {
    Errors.push_back({File, std::string(path), "components[" + std::to_string(index) + "]",
                      "a component needs a \"type\""});
    return;
  }
  const std::string& type = *type_name;
  std::unique_ptr<Component> component = TypeRegistry::Global().CreateComponent(type);
  if (!component) {
    Errors.push_back({File, std::string(path), "components[" + std::to_string(index) + "]",
                      "unknown component type \"" + type + "\"; skipped"});
    return;
  }
  ComponentRefs.clear();
  JsonFieldReader reader(c, File, path, Errors, ComponentRefs, type);
  reader.SetOverlay(over);
  reader.SetChecks(&Checks);
  reader.SetTextArena(&Texts);
  reader.SetQuickResolve(&Builder::LoadedTarget, &Owner);
  if (const json* enabled = reader.Peek("enabled")) {
    if (enabled->is_boolean())
      component->Enabled = enabled->get<bool>();
    else
      Errors.push_back(
          {File, std::string(path), type + ".enabled", "expected true or false; default kept"});
  }
  component->Describe(reader);
  reader.ReportUnknown({"type", "enabled", "$src"});
  for (auto& r : ComponentRefs) Pending.push_back({std::move(r), &scope});
  if (const json* src = reader.Peek("$src"); src && src->is_number_unsigned())
    CloneMap[src->get<ObjectId>()] = component.get();
  component->Owner = &object;
  object.Components.push_back(std::move(component));
}

void Content::Builder::Fill(SceneObject& object, const json& raw_entry, std::string_view path,
                            Scope& outer) {
  // A plain entry is read in place, so a deep tree costs its own size, not a copy of each
  // subtree; so is the prefab of an instance that only sets plain keys. Any other instance is
  // copied, to merge its prefab in.
  // An expanded instance is kept until the references read from it are resolved.
  const json* expanded = nullptr;
  // This entry's prefab names go on top of Names until it is built.
  struct NamesRestore {
    std::vector<std::string_view>& Stack;
    size_t Size;
    ~NamesRestore() { Stack.resize(Size); }
  } names_restore{Names, Names.size()};
  const size_t names_from = Names.size();
  std::vector<std::string_view>& names = Names;
  const bool instance = raw_entry.contains("prefab");
  const json* base = instance ? PlainInstanceBase(raw_entry) : nullptr;
  if (base)
    names.push_back(raw_entry["prefab"].get_ref<const std::string&>());
  else if (instance)
    expanded = &Expanded.emplace_back(Expand(raw_entry, path, names));
  const EntryView entry(base       ? *base
                        : instance ? *expanded
                                   : raw_entry,
                        base ? &raw_entry : nullptr);
  const json* own_prefab = base ? nullptr : entry.Find(kPrefabMarkSlot);
  if (names.size() == names_from && own_prefab && own_prefab->is_string())
    names.push_back(own_prefab->get_ref<const std::string&>());
  Scope* scope = &outer;
  if (base || own_prefab) {
    scope = &Scopes.emplace_back(Scope{&object, &outer});
  }
  auto text = [&](const char* key, EntrySlot slot, auto setter) {
    const json* found = entry.Find(slot);
    if (!found) return;
    if (found->is_string())
      setter(found->get<std::string>());
    else
      Errors.push_back({File, std::string(path), key, "expected a text; default kept"});
  };
  text("tag", kTagSlot, [&](std::string t) { object.Tag = std::move(t); });
  if (const json* layer = entry.Find(kLayerSlot)) {
    const json& l = *layer;
    if (std::optional<int> number = IntIn(l, 0, 31))
      object.Layer = *number;
    else if (l.is_string() && Owner.LayerIndex(l.get_ref<const std::string&>()) >= 0)
      object.Layer = Owner.LayerIndex(l.get_ref<const std::string&>());
    else
      Errors.push_back({File, std::string(path), "layer",
                        "expected a layer number 0..31 or a layer name; default kept"});
  }
  if (const json* active = entry.Find(kActiveSlot)) {
    if (active->is_boolean())
      object.ActiveSelf = active->get<bool>();
    else
      Errors.push_back({File, std::string(path), "active", "expected true or false; default kept"});
  }
  if (const json* outside = entry.Find(kOutsideDigestSlot)) {
    if (outside->is_boolean())
      object.OutsideDigest = outside->get<bool>();
    else
      Errors.push_back(
          {File, std::string(path), "outsideDigest", "expected true or false; default kept"});
  }
  Transform(object, entry, path);
  if (const json* src = entry.Find(kSrcSlot); src && src->is_number_unsigned())
    CloneMap[src->get<ObjectId>()] = &object;
  if (const json* components = entry.Find(kComponentsSlot)) {
    // An instance's list merges into its prefab's where both are lists, and replaces it
    // otherwise.
    const json* over = nullptr;
    if (entry.Overlay && components->is_array()) {
      if (const json* own = entry.FindInBase(kComponentsSlot);
          own && own->is_array() && own != components) {
        over = components;
        components = own;
      }
    }
    if (components->is_array())
      object.Components.reserve(components->size() + (over ? over->size() : 0));
    Components(object, *components, path, *scope, over);
  }
  if (const json* children = entry.Find(kChildrenSlot)) {
    if (!children->is_array()) {
      Errors.push_back({File, std::string(path), "children", "expected a list of objects"});
    } else {
      const size_t chain_size = Chain.size();
      Chain.insert(Chain.end(), names.begin() + static_cast<std::ptrdiff_t>(names_from),
                   names.end());
      object.Children.reserve(children->size());
      for (const json& child : *children) {
        auto built = Build(InPlace(child), &object, path, *scope);
        if (built) object.Children.push_back(std::move(built));
      }
      Chain.resize(chain_size);
    }
  }
  for (const std::string* key : entry.Unknown)
    Errors.push_back({File, std::string(path), *key, "unknown object field; ignored"});
}

std::unique_ptr<SceneObject> Content::Builder::Build(const json& entry, SceneObject* parent,
                                                     std::string_view parent_path, Scope& scope) {
  if (!entry.is_object()) {
    Errors.push_back({File, std::string(parent_path), "children", "expected an object entry"});
    return nullptr;
  }
  if (Depth >= kMaxObjectDepth) {
    if (!DepthReported)
      Errors.push_back({File, std::string(parent_path), "children",
                        "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                            " levels; the deeper ones are skipped"});
    DepthReported = true;
    return nullptr;
  }
  std::string name = "Object";
  const auto name_value = entry.find("name");
  const bool has_name = name_value != entry.end();
  const bool named = has_name && name_value->is_string();
  if (named) {
    name = name_value->get_ref<const std::string&>();
  } else if (auto prefab = entry.find("prefab"); prefab != entry.end() && prefab->is_string()) {
    name = prefab->get_ref<const std::string&>();
  }
  // Kept until the references read below it are resolved (they name it).
  const std::string_view path = KeepPath(parent_path, name);
  if (has_name && !named)
    Errors.push_back({File, std::string(path), "name", "expected a text; default kept"});
  auto object = std::make_unique<SceneObject>(Owner.Owner, std::move(name));
  object->Parent = parent;
  object->MarkWorldDirty();
  if (parent) object->Persistent = parent->Persistent;
  ++Depth;
  Fill(*object, entry, path, scope);
  --Depth;
  return object;
}

std::string_view Content::Builder::KeepPath(std::string_view parent_path, std::string_view name) {
  if (parent_path == "/") parent_path = {};
  return Texts.Keep(parent_path, "/", name);
}

Object* Content::Builder::Resolve(const json& value, Scope* scope, RefAccess& access,
                                  std::string& error) {
  if (value.is_object()) {
    const auto id_value = value.find("$id");
    if (id_value == value.end() || !id_value->is_number_unsigned()) {
      error = "expected a reference text";
      return nullptr;
    }
    ObjectId id = id_value->get<ObjectId>();
    if (auto it = CloneMap.find(id); it != CloneMap.end()) return it->second;
    if (auto it = CloneOriginals.find(id); it != CloneOriginals.end()) return it->second;
    error = "the cloned reference points at an object that is gone";
    return nullptr;
  }
  if (!value.is_string()) {
    error = "expected a reference text";
    return nullptr;
  }
  std::string_view text = value.get_ref<const std::string&>();
  if (text.empty()) return nullptr;
  if (text.starts_with("asset:")) {
    DataAsset* asset = Owner.GetAsset(text.substr(6));
    if (!asset) error = "no data asset \"" + std::string(text.substr(6)) + "\"";
    return asset;
  }
  if (text.starts_with("prefab:")) {
    SceneObject* prefab = Owner.GetPrefab(text.substr(7));
    if (!prefab) error = "no prefab \"" + std::string(text.substr(7)) + "\"";
    return prefab;
  }
  std::string_view component_type;
  if (size_t colon = text.find(':'); colon != std::string_view::npos) {
    component_type = text.substr(colon + 1);
    text = text.substr(0, colon);
  }
  SceneObject* found = nullptr;
  for (Scope* s = scope; s && !found; s = s->Outer) {
    if (text == "/")
      found = s->Root;
    else
      found = s->Root ? s->Root->Find(text) : nullptr;
  }
  if (!found) found = Owner.Owner.FindByPath(text);
  if (!found) {
    error = "no object at \"" + std::string(text) + "\"";
    return nullptr;
  }
  if (!component_type.empty()) {
    for (auto& c : found->GetComponents())
      if (c->TypeName() == component_type) return c.get();
    error = "object \"" + std::string(text) + "\" has no " + std::string(component_type);
    return nullptr;
  }
  if (access.Set(found)) return found;
  for (auto& c : found->GetComponents())
    if (access.Set(c.get())) return c.get();
  error = "object \"" + std::string(text) + "\" has no " + std::string(access.TargetTypeName());
  return nullptr;
}

Object* Content::Builder::LoadedTarget(void* content, std::string_view text) {
  Content& owner = *static_cast<Content*>(content);
  if (auto known = owner.LoadedTargets.find(text); known != owner.LoadedTargets.end())
    return known->second;
  Object* target = nullptr;
  if (text.starts_with("asset:")) {
    if (auto it = owner.Assets.find(text.substr(6)); it != owner.Assets.end())
      target = it->second.get();
  } else if (text.starts_with("prefab:")) {
    if (auto it = owner.Prefabs.find(text.substr(7)); it != owner.Prefabs.end())
      target = it->second;
  }
  if (target) owner.LoadedTargets.emplace(std::string(text), target);
  return target;
}

void Content::Builder::ResolveAll() {
  for (ScopedRef& pending : Pending) {
    PendingReference& r = pending.Ref;
    std::string error;
    Object* target = Resolve(*r.Value, pending.In, *r.Access, error);
    if (!error.empty()) {
      Errors.push_back(
          {File, std::string(r.ObjectPath), std::string(r.Field), error + "; left empty"});
      continue;
    }
    if (!r.Access->Set(target))
      Errors.push_back(
          {File, std::string(r.ObjectPath), std::string(r.Field),
           "expected a reference to " + std::string(r.Access->TargetTypeName()) + "; left empty"});
  }
  Pending.clear();
  Expanded.clear();
  // Checks see the resolved references (a binding looks at its target's operations).
  for (PendingCheck& check : Checks)
    if (std::string error = check.Run(); !error.empty() && CompleteObjects)
      Errors.push_back({File, std::string(check.ObjectPath), std::string(check.Field), error});
  Checks.clear();
  Texts.Clear();
}

std::unique_ptr<SceneObject> Content::BuildSceneFromText(std::string_view file_label,
                                                         std::string_view text,
                                                         std::vector<LoadError>& errors,
                                                         const std::function<void()>& readable) {
  json j;
  std::string problem;
  if (!ParseJson(text, j, problem)) {
    errors.push_back({std::string(file_label), "", "", "not valid JSON: " + problem});
    return nullptr;
  }
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    errors.push_back(
        {std::string(file_label), "", "objects", "a scene file holds a list \"objects\""});
    return nullptr;
  }
  if (readable) readable();
  auto root = std::make_unique<SceneObject>(Owner, "Scene");
  root->RootFlag = true;
  root->ActiveSelf = false;
  root->ActiveInHierarchy = false;
  Builder builder(*this, std::string(file_label), errors);
  builder.CompleteObjects = true;
  Builder::Scope scope{root.get(), nullptr};
  for (const json& entry : j["objects"]) {
    auto built = builder.Build(entry, root.get(), "/", scope);
    if (built) root->Children.push_back(std::move(built));
  }
  builder.ResolveAll();
  return root;
}

std::unique_ptr<SceneObject> Content::BuildScene(std::string_view name,
                                                 std::vector<LoadError>& errors,
                                                 const std::function<void()>& readable) {
  const std::string label = "scenes/" + std::string(name) + ".json";
  std::optional<std::string> text = ReadFile(Dir + "/" + label);
  if (!text) {
    errors.push_back({label, "", "", "cannot read the scene file"});
    return nullptr;
  }
  return BuildSceneFromText(label, *text, errors, readable);
}

// ---- assets and prefabs ------------------------------------------------------------------

DataAsset* Content::GetAsset(std::string_view name) {
  if (auto it = Assets.find(name); it != Assets.end()) return it->second.get();
  if (std::find(Loading.begin(), Loading.end(), name) != Loading.end()) return nullptr;
  const std::string label = "assets/" + std::string(name) + ".json";
  std::vector<LoadError> errors;
  json j;
  DataAsset* result = nullptr;
  if (ParseFile(Dir + "/" + label, label, j, errors)) {
    std::string type = j.is_object() && j.contains("type") && j["type"].is_string()
                           ? j["type"].get<std::string>()
                           : "";
    std::unique_ptr<DataAsset> asset = TypeRegistry::Global().CreateAsset(type);
    if (!asset) {
      errors.push_back(
          {label, "", "type",
           type.empty() ? "an asset needs a \"type\"" : "unknown asset type \"" + type + "\""});
    } else {
      Loading.emplace_back(name);
      asset->AssetName = std::string(name);
      asset->SetName(std::string(name));
      std::vector<PendingReference> refs;
      JsonFieldReader reader(j, label, "", errors, refs);
      asset->Describe(reader);
      reader.ReportUnknown({"type"});
      result = asset.get();
      Assets.emplace(std::string(name), std::move(asset));
      for (auto& r : refs) {
        if (!r.Value->is_string()) continue;
        std::string text = r.Value->get<std::string>();
        Object* target = nullptr;
        if (text.rfind("asset:", 0) == 0)
          target = GetAsset(text.substr(6));
        else if (text.rfind("prefab:", 0) == 0)
          target = GetPrefab(text.substr(7));
        if (!target || !r.Access->Set(target))
          errors.push_back({label, "", std::string(r.Field),
                            "cannot resolve \"" + text +
                                "\" (assets reference assets and prefabs only); left empty"});
      }
      Loading.pop_back();
    }
  }
  for (auto& e : errors) {
    Log::Error(e.Format());
    AssetLoadErrors.push_back(e);
  }
  return result;
}

std::unique_ptr<SceneObject> Content::InstantiatePrefab(std::string_view name,
                                                        std::vector<LoadError>& errors) {
  const std::string label = "prefabs/" + std::string(name) + ".json";
  Builder builder(*this, label, errors);
  Builder::Scope scope{nullptr, nullptr};
  json entry = {{"prefab", std::string(name)}};
  auto object = builder.Build(entry, nullptr, "", scope);
  builder.ResolveAll();
  return object;
}

SceneObject* Content::GetPrefab(std::string_view name) {
  if (auto it = Prefabs.find(name); it != Prefabs.end()) return it->second;
  Prefabs[std::string(name)] = nullptr;  // a prefab naming itself resolves to none
  std::vector<LoadError> errors;
  std::unique_ptr<SceneObject> object = InstantiatePrefab(name, errors);
  for (auto& e : errors) {
    Log::Error(e.Format());
    AssetLoadErrors.push_back(e);
  }
  SceneObject* raw = nullptr;
  if (object) {
    SceneObject& templates = Owner.GetTemplateRoot();
    raw = object.get();
    object->Parent = &templates;
    object->MarkWorldDirty();
    templates.Children.push_back(std::move(object));
    raw->RefreshActiveInHierarchy();
  }
  Prefabs[std::string(name)] = raw;
  return raw;
}

// ---- cloning -----------------------------------------------------------------------------

namespace {

json WriteEntry(const SceneObject& object, std::unordered_map<ObjectId, Object*>& referenced) {
  json entry;
  entry["name"] = object.GetName();
  entry["tag"] = object.GetTag();
  entry["layer"] = object.GetLayer();
  entry["active"] = object.IsActiveSelf();
  if (object.IsOutsideDigest()) entry["outsideDigest"] = true;
  glm::vec3 p = object.GetLocalPosition(), s = object.GetLocalScale();
  glm::quat q = object.GetLocalRotation();
  entry["position"] = {p.x, p.y, p.z};
  entry["rotation"] = {q.x, q.y, q.z, q.w};
  entry["scale"] = {s.x, s.y, s.z};
  entry["$src"] = object.GetId();
  JsonFieldWriter::RefEncoder encode = [&](Object* target) -> json {
    if (!target) return nullptr;
    referenced[target->GetId()] = target;
    return json{{"$id", target->GetId()}};
  };
  json components = json::array();
  for (const auto& c : object.GetComponents()) {
    if (c->IsDestroyQueued()) continue;
    json cj = json::object();
    JsonFieldWriter writer(cj, encode);
    c->Describe(writer);
    cj["type"] = std::string(c->TypeName());
    cj["enabled"] = c->IsEnabled();
    cj["$src"] = c->GetId();
    components.push_back(std::move(cj));
  }
  entry["components"] = std::move(components);
  json children = json::array();
  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    const SceneObject& child = *object.GetChild(i);
    if (!child.IsDestroyQueued()) children.push_back(WriteEntry(child, referenced));
  }
  entry["children"] = std::move(children);
  return entry;
}

}  // namespace

std::unique_ptr<SceneObject> Content::CloneTree(const SceneObject& original) {
  std::unordered_map<ObjectId, Object*> referenced;
  json entry = WriteEntry(original, referenced);
  std::vector<LoadError> errors;
  Builder builder(*this, "clone of \"" + original.GetName() + "\"", errors);
  builder.CloneOriginals = std::move(referenced);
  Builder::Scope scope{nullptr, nullptr};
  auto copy = builder.Build(entry, nullptr, "", scope);
  builder.ResolveAll();
  for (auto& e : errors) Log::Error(e.Format());
  return copy;
}

std::vector<LoadError> Content::CheckAll() {
  // The run-long files (build list, layers, assets, prefabs) keep their errors from their
  // first load, whoever loaded them, so every one is counted here once, whichever scene
  // loaded it first. The log is off: the caller prints what this returns.
  const bool was = Log::IsEnabled();
  Log::SetEnabled(false);
  std::vector<LoadError> errors;
  const auto& build = GetBuildList();
  if (build.empty())
    errors.push_back({"build.json", "", "scenes", "the build list is empty or missing"});
  std::vector<std::string> scenes = ListFiles("scenes");
  for (const std::string& name : build)
    if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
      errors.push_back({"build.json", "", "scenes",
                        "scene \"" + name + "\" has no file scenes/" + name + ".json"});
  for (const std::string& name : scenes) {
    std::unique_ptr<SceneObject> root = BuildScene(name, errors);
    if (root && ExtraCheck) ExtraCheck("scenes/" + name + ".json", *root, errors);
  }
  for (const std::string& name : ListFiles("prefabs")) {
    std::unique_ptr<SceneObject> root = InstantiatePrefab(name, errors);
    if (root && ExtraCheck) ExtraCheck("prefabs/" + name + ".json", *root, errors);
  }
  for (const std::string& name : ListFiles("assets")) GetAsset(name);
  LayerIndex("");
  Log::SetEnabled(was);
  errors.insert(errors.end(), AssetLoadErrors.begin(), AssetLoadErrors.end());
  return errors;
}

}  // namespace engine
