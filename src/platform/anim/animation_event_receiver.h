// Implemented by components that want the animation events of the animator on their own
// scene object: timed clip events (`function` as authored) and, at every end of a clip
// pass, "OnClipEnd". `state` names the state that played the clip.
#pragma once

#include <string_view>

namespace engine {

class AnimationEventReceiver {
 public:
  virtual void OnAnimationEvent(std::string_view function, std::string_view state) = 0;
  // Whether an event of this name can make OnAnimationEvent do anything; the answer for a
  // name never changes while the receiver lives. An animator whose clips send nothing its
  // receivers hear may sleep (see anim_service.h).
  virtual bool HearsEvent(std::string_view /*function*/) const { return true; }

 protected:
  ~AnimationEventReceiver() = default;
};

inline constexpr std::string_view kClipEndEvent = "OnClipEnd";

}  // namespace engine
