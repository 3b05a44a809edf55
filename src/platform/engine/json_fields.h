// Reading and writing described fields as JSON (scene, prefab and asset files; cloning).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/fields.h"

namespace engine {

// Texts kept end to end in chunks that never move, so that views of them stay valid until
// Clear: the object paths and field names of a file being built (one heap block per 16 KiB
// rather than one per text).
class TextArena {
 public:
  // `a`, `b` and `c` one after another.
  std::string_view Keep(std::string_view a, std::string_view b = {}, std::string_view c = {});
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> Chunks;
  size_t Used = 0, Size = 0;
};

// A reference seen while reading, kept until the whole file is built.
// `Value` points into the document read, `ObjectPath` at the reader's object path and `Field`
// into the reader's text arena, all of which its reader's caller keeps until the reference is
// resolved.
struct PendingReference {
  std::unique_ptr<RefAccess> Access;
  const nlohmann::json* Value = nullptr;
  std::string_view ObjectPath;
  std::string_view Field;
};

// A check seen while reading, run once the whole file is built (Fields::Check); the texts are
// kept as a PendingReference's are.
struct PendingCheck {
  std::function<std::string()> Run;
  std::string_view ObjectPath;
  std::string_view Field;
};

struct RefAccessHolder;

class JsonFieldReader final : public Fields {
 public:
  // Reads fields from `object` (a JSON object). Errors name `file`, `object_path` and the field;
  // the texts and `field_prefix` must outlive the reader (it keeps views of them).
  JsonFieldReader(const nlohmann::json& object, std::string_view file, std::string_view object_path,
                  std::vector<LoadError>& errors, std::vector<PendingReference>& references,
                  std::string_view field_prefix = {});

  void Value(std::string_view name, bool& v) override;
  void Value(std::string_view name, int& v) override;
  void Value(std::string_view name, float& v) override;
  void Value(std::string_view name, double& v) override;
  void Value(std::string_view name, std::string& v) override;
  void Value(std::string_view name, glm::vec2& v) override;
  void Value(std::string_view name, glm::vec3& v) override;
  void Value(std::string_view name, glm::vec4& v) override;
  void Value(std::string_view name, glm::quat& v) override;
  void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
            std::string_view type_name) override;
  void Reference(std::string_view name, RefAccess& ref) override;
  void Record(std::string_view name, RecordAccess& record) override;
  void List(std::string_view name, ListAccess& list) override;
  void Arguments(std::string_view name, std::vector<OpValue>& values) override;
  void Check(std::string_view name, std::function<std::string()> check) override;

  // Where checks go; without it they are dropped (the reader of a lone asset, say).
  void SetChecks(std::vector<PendingCheck>* checks) { Checks = checks; }
  // Where the field names of references and checks are kept; without it the reader keeps
  // them itself, and its references and checks must not outlive it.
  void SetTextArena(TextArena* texts) { Texts = texts; }
  // Resolves a reference text at once where that needs nothing the rest of the file builds
  // (an asset already loaded, say); when it returns null, or a target of the wrong type, the
  // reference is kept with the others.
  using QuickResolve = engine::Object* (*)(void* context, std::string_view text);
  void SetQuickResolve(QuickResolve resolve, void* context) {
    Quick = resolve;
    QuickContext = context;
  }
  // Fields of `overlay` (a JSON object) win over the object's: the reader then reads what the
  // two merged key by key would hold, without merging them.
  void SetOverlay(const nlohmann::json* overlay) {
    Overlay = overlay;
    OverlayKeys.Index(overlay);
  }

  // The value a field `name` would read (the overlay's first), without reading it.
  const nlohmann::json* Peek(std::string_view name) const;

  // Keys of the object that no field consumed, except the ones in `reserved`, are errors.
  void ReportUnknown(std::initializer_list<std::string_view> reserved);

 private:
  const nlohmann::json* Lookup(std::string_view name);
  void Fail(std::string_view name, std::string message);
  std::string FieldName(std::string_view name) const;
  // The field name kept in the text arena.
  std::string_view KeptFieldName(std::string_view name);
  TextArena& Arena() { return Texts ? *Texts : OwnTexts; }
  template <class F>
  void Number(std::string_view name, F& v, bool integer);
  template <int N, class V>
  void Vector(std::string_view name, V& v);

  bool WasConsumed(const nlohmann::json* value) const;

  // The keys of a small JSON object side by side, so that a field's lookup compares lengths
  // first instead of walking the object's tree; a larger object is searched as it is.
  struct KeyIndex {
    static constexpr size_t kMaxKeys = 16;
    struct Key {
      std::string_view Name;
      const nlohmann::json* Value;
    };
    void Index(const nlohmann::json* object);
    // Null when the object has no such key; `found` says whether the index answered.
    const nlohmann::json* Find(std::string_view name, bool& answered) const;
    std::array<Key, kMaxKeys> Keys;
    size_t Count = 0;
    bool Indexed = false;
  };
  KeyIndex ObjectKeys, OverlayKeys;

  const nlohmann::json& Object;
  const nlohmann::json* Overlay = nullptr;
  const nlohmann::json* Item = nullptr;  // the list item being read (name "")
  // The index of the list item being read, -1 outside a list: it is named "[index]".
  long long ItemIndex = -1;
  struct Label {
    char Text[24];
    size_t Size = 0;
    std::string_view View() const { return {Text, Size}; }
  };
  Label ItemLabel() const;
  std::string_view File;
  std::string_view ObjectPath;
  std::string_view Prefix;  // viewed: the caller's text, or a List's own while it reads
  std::vector<LoadError>& Errors;
  std::vector<PendingReference>& References;
  std::vector<PendingCheck>* Checks = nullptr;
  TextArena* Texts = nullptr;
  TextArena OwnTexts;
  QuickResolve Quick = nullptr;
  void* QuickContext = nullptr;
  // The values the component read, by address (cheaper than copying each name it asked for);
  // the first kInlineConsumed in place, the rest in ConsumedMore.
  static constexpr size_t kInlineConsumed = 24;
  std::array<const nlohmann::json*, kInlineConsumed> Consumed{};
  size_t ConsumedCount = 0;
  std::vector<const nlohmann::json*> ConsumedMore;
};

class JsonFieldWriter final : public Fields {
 public:
  using RefEncoder = std::function<nlohmann::json(Object*)>;
  JsonFieldWriter(nlohmann::json& out, RefEncoder encode) : Out(out), Encode(std::move(encode)) {}

  void Value(std::string_view name, bool& v) override { Put(name, v); }
  void Value(std::string_view name, int& v) override { Put(name, v); }
  void Value(std::string_view name, float& v) override { Put(name, v); }
  void Value(std::string_view name, double& v) override { Put(name, v); }
  void Value(std::string_view name, std::string& v) override { Put(name, v); }
  void Value(std::string_view name, glm::vec2& v) override {
    Put(name, nlohmann::json::array({v.x, v.y}));
  }
  void Value(std::string_view name, glm::vec3& v) override {
    Put(name, nlohmann::json::array({v.x, v.y, v.z}));
  }
  void Value(std::string_view name, glm::vec4& v) override {
    Put(name, nlohmann::json::array({v.x, v.y, v.z, v.w}));
  }
  void Value(std::string_view name, glm::quat& v) override {
    Put(name, nlohmann::json::array({v.x, v.y, v.z, v.w}));
  }
  void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
            std::string_view type_name) override;
  void Reference(std::string_view name, RefAccess& ref) override { Put(name, Encode(ref.Get())); }
  void Record(std::string_view name, RecordAccess& record) override;
  void List(std::string_view name, ListAccess& list) override;
  void Arguments(std::string_view name, std::vector<OpValue>& values) override;

 private:
  void Put(std::string_view name, nlohmann::json value);
  nlohmann::json& Out;
  nlohmann::json* Item = nullptr;
  RefEncoder Encode;
};

}  // namespace engine
