// Content: the build list, scene and prefab files, data assets and the registry of types
// that data files may name. Everything under content/ is JSON:
//   build.json            {"scenes": ["Startup", "Level01", ...]}   index = build number
//   scenes/<name>.json    {"objects": [ <object>, ... ]}
//   prefabs/<name>.json   <object>
//   assets/<name>.json    {"type": "CRecipeSO", <field>: <value>, ...}
// An <object> is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "CFoo", "enabled": true, <field>: <value>}], "children": []}
// or {"prefab": "Name", ...overrides, "overrides": {"Child/Path": {...}}}.
// References are texts: "/A/B" (from the root of the file being loaded), "/A/B:CType" (a
// component of that type), "asset:Name", "prefab:Name", or null. They are resolved after
// the whole file is built. Every error names the file, the object path and the field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

namespace detail {
// Hashes a text key of an unordered map, looked up by a view of the text.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
}  // namespace detail

class Component;
class Fields;
class OpTable;
class SceneObject;
class World;

struct LoadError {
  std::string File;
  std::string ObjectPath;
  std::string Field;
  std::string Message;
  std::string Format() const;
};

// A design-time data record shared by every scene that names it, loaded once per run.
class DataAsset : public Object {
 public:
  std::string_view TypeName() const override { return "DataAsset"; }
  virtual void Describe(Fields&) {}
  const std::string& GetAssetName() const { return AssetName; }

 private:
  friend class Content;
  std::string AssetName;
};

// Every component and asset type a data file may name.
class TypeRegistry {
 public:
  // Makes a default T; `component` says whether it is a Component (else a DataAsset).
  using Factory = Object* (*)();
  static TypeRegistry& Global();

  using OperationsBuilder = void (*)(OpTable&);
  TypeRegistry();
  ~TypeRegistry();

  // Registers T's factory and, when T (or a base) has `static void Operations(OpTable&)`,
  // the builder of its operations table.
  template <class T>
  void Register() {
    constexpr bool component = std::is_base_of_v<Component, T>;
    constexpr bool asset = std::is_base_of_v<DataAsset, T>;
    Factories[std::string(T::kTypeName)] = {[]() -> Object* {
                                              auto* made = new T();
                                              if constexpr (component)
                                                made->TickHooks = Component::TickHooksOf<T>();
                                              return made;
                                            },
                                            component ? Kind::Component
                                            : asset   ? Kind::Asset
                                                      : Kind::Other};
    if constexpr (requires(OpTable & ops) { T::Operations(ops); })
      SetOperations(T::kTypeName, &T::Operations);
  }
  bool Has(std::string_view name) const { return Factories.find(name) != Factories.end(); }
  std::unique_ptr<Component> CreateComponent(std::string_view name) const;
  std::unique_ptr<DataAsset> CreateAsset(std::string_view name) const;
  std::vector<std::string> Names() const;

  // The operations of type `name`, built on first use; null when it offers none.
  const OpTable* Operations(std::string_view name) const;
  std::vector<const OpTable*> AllOperations() const;

 private:
  void SetOperations(std::string_view name, OperationsBuilder builder);
  enum class Kind : unsigned char { Component, Asset, Other };
  struct Entry {
    Factory Make = nullptr;
    Kind Is = Kind::Other;
  };
  // Looked up once per component and asset read: hashed, by the name as written.
  std::unordered_map<std::string, Entry, detail::TextHash, std::equal_to<>> Factories;
  std::map<std::string, OperationsBuilder, std::less<>> OperationBuilders;
  mutable std::map<std::string, std::unique_ptr<OpTable>, std::less<>> OperationTables;
};

class Content {
 public:
  // Objects deeper than this in one scene or prefab (prefab instances included) are refused
  // with an error; the documents themselves are limited to kMaxJsonDepth (json_parse.h).
  static constexpr int kMaxObjectDepth = 128;

  Content(World& world, std::string dir);
  ~Content();

  const std::string& GetDir() const { return Dir; }
  // The build list, read on first use.
  const std::vector<std::string>& GetBuildList();
  int BuildIndexOf(std::string_view scene);

  // Builds a scene into a new, inactive root (no hooks run yet). Null when the file cannot
  // be read or parsed; field-level errors are reported and their fields keep the defaults.
  // `readable` runs once the file is read and well formed, before the first object is made
  // (a scene load releases the outgoing scene there).
  std::unique_ptr<SceneObject> BuildScene(std::string_view name, std::vector<LoadError>& errors,
                                          const std::function<void()>& readable = {});
  // Builds a scene from a JSON text (tests and tools).
  std::unique_ptr<SceneObject> BuildSceneFromText(std::string_view file_label,
                                                  std::string_view json,
                                                  std::vector<LoadError>& errors,
                                                  const std::function<void()>& readable = {});

  // Run-long caches. Errors are logged once, at the first load.
  DataAsset* GetAsset(std::string_view name);
  // Calls `f` with every asset loaded so far (by name).
  template <class F>
  void ForEachLoadedAsset(F&& f) const {
    for (const auto& [name, asset] : Assets)
      if (asset) f(*asset);
  }
  SceneObject* GetPrefab(std::string_view name);  // an inactive template under the template root
  // Builds a fresh, detached copy of a prefab (inactive until attached).
  std::unique_ptr<SceneObject> InstantiatePrefab(std::string_view name,
                                                 std::vector<LoadError>& errors);

  // Copy of a live subtree: every described field; references into the subtree are remapped.
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& original);

  std::vector<std::string> ListFiles(std::string_view sub_dir) const;  // names without ".json"
  // Loads every scene, prefab and asset and returns every error (check-content).
  std::vector<LoadError> CheckAll();
  // A check of the layers above the engine, run by CheckAll on every built scene and prefab
  // (`file` is "scenes/<name>.json" or "prefabs/<name>.json").
  using ExtraCheckFn = std::function<void(const std::string& file, const SceneObject& root,
                                          std::vector<LoadError>& errors)>;
  void SetExtraCheck(ExtraCheckFn check) { ExtraCheck = std::move(check); }

  // Errors of the run-long files (build list, layers, assets, prefabs), each kept once.
  std::vector<LoadError>& AssetErrors() { return AssetLoadErrors; }

  // Named layers from layers.json ({"layers": ["Default", "Player", ...]}, index = layer).
  int LayerIndex(std::string_view name);  // -1 when there is no such layer
  std::string LayerName(int index);

 private:
  class Builder;
  World& Owner;
  std::string Dir;
  bool BuildListRead = false;
  std::vector<std::string> BuildList;
  std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> Assets;
  std::map<std::string, SceneObject*, std::less<>> Prefabs;
  std::vector<std::string> Loading;  // assets being loaded, to stop reference cycles
  std::vector<LoadError> AssetLoadErrors;
  // Prefab files as read, once per run: every instance of a prefab merges into a copy.
  struct PrefabFile;
  PrefabFile& ReadPrefabFile(std::string_view name);
  std::unordered_map<std::string, std::unique_ptr<PrefabFile>, detail::TextHash, std::equal_to<>>
      PrefabFiles;
  // The assets and prefabs loaded so far by their reference texts ("asset:Name"), as read
  // while a file is built (a text names one target for the run).
  std::unordered_map<std::string, Object*, detail::TextHash, std::equal_to<>> LoadedTargets;
  ExtraCheckFn ExtraCheck;
  bool LayersRead = false;
  std::vector<std::string> LayerNames;
};

}  // namespace engine
