// Records kept as XML files: the scene-info file, saved singletons, hierarchy snapshots.
//
// A record is any class with `void Describe(engine::Fields&)` and a static kTypeName; it is
// written through engine::XmlSerializer by its actual class (a record whose class has a
// virtual TypeName() names its root after that). Relative names live in the persistent
// data folder; Write and Read join them the same way, so what was written reads back.
//
// Reading never throws: a missing file, a file that is not XML or holds another record is
// "not loaded" (the latter two logged), and `is_loaded` is true only when a record is
// returned.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"
#include "platform/xml/xml_serializer.h"

namespace entourage {

template <class T>
class INonvolatileAccessor {
 public:
  virtual ~INonvolatileAccessor() = default;
  virtual bool Write(T& val, std::string_view path) = 0;
  virtual std::optional<T> Read(std::string_view path, bool& is_read) = 0;
  virtual bool IsExist(std::string_view path) = 0;
  virtual bool IsExistRelative(std::string_view rel_path) = 0;
};

namespace detail {

// Reports the record's actual class as the root name when the class can tell it.
template <class T>
class ActualClassRecord final : public engine::RecordAccess {
 public:
  explicit ActualClassRecord(T& record) : Rec(record) {}
  void Describe(engine::Fields& f) override { Rec.Describe(f); }
  std::string_view TypeName() const override {
    if constexpr (requires(const T& t) {
                    { t.TypeName() } -> std::convertible_to<std::string_view>;
                  })
      return Rec.TypeName();
    else
      return T::kTypeName;
  }

 private:
  T& Rec;
};

// Creates the folders above `path` so a write into a sub-folder of the data folder works.
bool EnsureParentFolder(const std::string& path);

}  // namespace detail

template <engine::Describable T>
class CNonvolatileAccessor : public INonvolatileAccessor<T> {
 public:
  bool IsExist(std::string_view abs_path) override {
    return engine::Folders::FileExists(std::string(abs_path));
  }

  bool IsExistRelative(std::string_view rel_path) override {
    const std::string path = InDataFolder(rel_path);
    engine::Log::Debug("Read Attempt: " + path);
    return IsExist(path);
  }

  bool Write(T& val, std::string_view file_name) override {
    return WriteAbsolute(val, InDataFolder(file_name));
  }

  // Creates the file or replaces its content, atomically. False (logged) when it cannot.
  bool WriteAbsolute(T& val, std::string_view absolute_path) {
    const std::string path(absolute_path);
    detail::ActualClassRecord<T> record(val);
    const std::string xml = engine::XmlSerializer::SerializeRecord(record);
    if (!detail::EnsureParentFolder(path)) return false;
    return engine::Folders::WriteFileAtomic(path, xml);
  }

  std::optional<T> Read(std::string_view file_name, bool& is_loaded) override {
    return ReadAbsoulte(InDataFolder(file_name), is_loaded);
  }

  std::optional<T> ReadAbsoulte(std::string_view absolute_path, bool& is_loaded) {
    const std::string path(absolute_path);
    is_loaded = false;
    engine::Log::Debug("Read Attempt: " + path);
    if (!engine::Folders::FileExists(path)) return std::nullopt;
    std::optional<std::string> text = engine::Folders::ReadTextFile(path);
    if (!text) return std::nullopt;
    return Parse(*text, path, is_loaded);
  }

  // Files shipped with the game are plain files in the package folder on every platform
  // this build targets, so they are read the way the persistent data folder is.
  std::optional<T> ReadAbsoulteFromStreamingAsset(std::string_view file_name, bool& is_loaded) {
    return Read(file_name, is_loaded);
  }

  // Reads a file shipped inside the application package (the package folder). The read is
  // a plain synchronous one, so it cannot stall the way a transfer could.
  std::optional<T> ReadOnAndroid(std::string_view file_name, bool& is_loaded) {
    is_loaded = false;
    engine::Folders& folders = engine::Folders::Global();
    const std::string path = engine::Folders::PathJoin(folders.GetPackageFolder(), file_name);
    engine::Log::Debug("Read Attempt On Android: " + path);
    if (!engine::Folders::FileExists(path))
      engine::Log::Debug("Read Attempt On Android Failed, File not exist: " + path);
    std::optional<std::string> bytes = folders.ReadPackageFile(file_name);
    if (!bytes) {
      engine::Log::Error("XYZW Read Attempt HTTP or Network Error");
      return std::nullopt;
    }
    engine::Log::Debug("XYZW Next step is load stream");
    if (!bytes->empty()) engine::Log::Debug("XYZW Stream Data is Ok");
    engine::Log::Debug("XYZW Deserialiazing Stream...");
    std::optional<T> record = Parse(*bytes, path, is_loaded);
    if (!record) {
      engine::Log::Debug("XYZW Deserialized Stream is null");
      return std::nullopt;
    }
    engine::Log::Debug("XYZW Deserialized Stream success");
    engine::Log::Debug("XYZW Deserialized Stream is ok");
    return record;
  }

 private:
  static std::string InDataFolder(std::string_view name) {
    return engine::Folders::PathJoin(engine::Folders::Global().GetDataFolder(), name);
  }

  static std::optional<T> Parse(const std::string& text, const std::string& label,
                                bool& is_loaded) {
    T record{};
    detail::ActualClassRecord<T> access(record);
    if (!engine::XmlSerializer::DeserializeRecord(text, access, label)) {
      is_loaded = false;
      return std::nullopt;
    }
    is_loaded = true;
    return record;
  }
};

}  // namespace entourage
