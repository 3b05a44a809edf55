/*
 * Builds layer masks from names and converts between layer names and indices through the world's
 * content. Both FromNames overloads share one template, so they handle names alike.
 */
#include "platform/physics/layer_mask.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

template <class Names>
LayerMask MaskOf(World& world, const Names& names, std::string_view context) {
  // An empty list, or one of unknown names only, matches no layer, unlike a default mask, which
  // holds all 32.
  LayerMask mask = LayerMask::None();
  for (const auto& name : names) {
    int layer = world.GetContent().LayerIndex(name);
    if (layer < 0) {
      Log::Error(std::string(context) + ": unknown layer \"" + std::string(name) +
                 "\"; left out of the mask");
      continue;
    }
    // With returns a new mask; layers 1 and 3 give bits 2 + 8 = 10.
    mask = mask.With(layer);
  }
  return mask;
}

}  // namespace

LayerMask LayerMask::FromNames(World& world, std::span<const std::string> names,
                               std::string_view context) {
  return MaskOf(world, names, context);
}

LayerMask LayerMask::FromNames(World& world, std::initializer_list<std::string_view> names,
                               std::string_view context) {
  return MaskOf(world, names, context);
}

int NameToLayer(World& world, std::string_view name) { return world.GetContent().LayerIndex(name); }

std::string LayerToName(World& world, int layer) { return world.GetContent().LayerName(layer); }

}  // namespace engine
