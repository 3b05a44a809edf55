#include "platform/ui/ui_particles.h"

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/render/particles.h"

namespace engine {

void UiParticles::Describe(Fields& f) {
  f("Color", Color);
  f("Sprite", Sprite);
  f("EndSizeFactor", EndSizeFactor);
  f("FadeOut", FadeOut);
}

void UiParticles::OnCreate() {
  if (ParticleEffect* effect = GetEffect()) effect->SetRandomSource(&Stream);
}

// The effect may outlive this component (removed on its own): it must not keep the stream.
void UiParticles::OnDestroy() {
  if (ParticleEffect* effect = GetEffect()) effect->SetRandomSource(nullptr);
}

ParticleEffect* UiParticles::GetEffect() const { return GetComponent<ParticleEffect>(); }

float UiParticles::SizeAt(float start_size, float life_left01) const {
  return start_size * (EndSizeFactor + (1 - EndSizeFactor) * life_left01);
}

}  // namespace engine
