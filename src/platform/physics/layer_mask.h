// A set of the 32 scene-object layers, as queries filter by it. Layers are named in
// content/layers.json (index = layer). A component authors a mask as a list of layer names
// (`std::vector<std::string> WallLayer;` read as "WallLayer": ["Wall", "Ground"]) and turns
// it into a LayerMask once, at creation, with FromNames; an unknown name is logged and left out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class World;

class LayerMask {
 public:
  constexpr LayerMask() = default;  // every layer
  static constexpr LayerMask All() { return LayerMask(); }
  static constexpr LayerMask None() { return FromBits(0); }
  static constexpr LayerMask FromBits(std::uint32_t bits) {
    LayerMask m;
    m.Bits = bits;
    return m;
  }
  static constexpr LayerMask Only(int layer) { return None().With(layer); }
  // `context` says who asked ("CFeromenSupplier on \"/Player\": field \"FeromenLayer\"") in the
  // log.
  static LayerMask FromNames(World& world, std::span<const std::string> names,
                             std::string_view context);
  static LayerMask FromNames(World& world, std::initializer_list<std::string_view> names,
                             std::string_view context);

  constexpr std::uint32_t GetBits() const { return Bits; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (Bits >> layer & 1u) != 0;
  }
  constexpr LayerMask With(int layer) const {
    return layer >= 0 && layer < 32 ? FromBits(Bits | (1u << layer)) : *this;
  }
  constexpr LayerMask Without(int layer) const {
    return layer >= 0 && layer < 32 ? FromBits(Bits & ~(1u << layer)) : *this;
  }
  constexpr bool operator==(const LayerMask&) const = default;

 private:
  std::uint32_t Bits = 0xFFFFFFFFu;
};

// The layer index of a name from content/layers.json; -1 when there is no such layer.
int NameToLayer(World& world, std::string_view name);
// The name of a layer; empty when the layer has none.
std::string LayerToName(World& world, int layer);

}  // namespace engine
