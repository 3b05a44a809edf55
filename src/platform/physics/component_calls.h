// Raising a physics hook on a scene object: every component on it hears it, enabled or not
// (a switched-off component may want to switch itself back on when something touches it),
// as long as the object is active and the component is alive. A hook that throws is logged and
// the others still run.
#pragma once

#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine {

template <class Call>
void CallComponents(SceneObject& object, const char* hook, Call&& call) {
  if (!object.IsActiveInHierarchy() || object.IsDestroyQueued()) return;
  // By index and re-reading the list: a hook may add components to the object.
  const size_t count = object.GetComponents().size();
  for (size_t i = 0; i < count && i < object.GetComponents().size(); ++i) {
    Component& c = *object.GetComponents()[i];
    if (!c.IsCreated() || c.IsDestroyQueued()) continue;
    try {
      call(c);
    } catch (const std::exception& e) {
      Log::Error(std::string(c.TypeName()) + " on \"" + object.GetPath() + "\": " + hook +
                 " failed: " + e.what());
    }
    if (!object.IsActiveInHierarchy()) return;
  }
}

}  // namespace engine
