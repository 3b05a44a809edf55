/*
 * Runs the start-up steps when the component is created: clock zero first, then the bus, then
 * persistence of its own scene object.
 */
#include "foundation/c_subject_creator.h"

#include <memory>

#include "foundation/c_soa.h"
#include "foundation/c_subject.h"
#include "foundation/c_time.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CSubjectCreator::OnCreate() {
  CTime::Zeroize(GetWorld().GetTime());
  // Without this, AddSubject would keep the old subjects, observers included.
  CSOA::Reset();
  for (int key = 1; key <= CreatedSubjectCount; ++key)
    CSOA::AddSubject(key, std::make_shared<CSubject>());
  KeepAcrossLoads();
}

void CSubjectCreator::KeepAcrossLoads() { GetWorld().DontDestroyOnLoad(&GetSceneObject()); }

}  // namespace entourage
