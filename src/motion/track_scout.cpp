/*
 * Hands the runner's track position to the map's forward scan each frame tick and walks the
 * returned lists at once, before another scan can reuse their storage.
 */
#include "motion/track_scout.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace entourage {

void CTrackScout::Describe(engine::Fields& f) {
  f("Map", Map);
  f("Runner", Runner);
  f("LookAheadMeter", LookAheadMeter);
  f("Keys", Keys);
  f("HighlightColor", HighlightColor);
}

void CTrackScout::OnFrameTick() {
  if (!Map || !Runner || !Runner->IsSplineReady()) return;
  const CSplineScanResult& ahead = Map->ScanForward(Runner->Tf, LookAheadMeter, Keys);
  AheadCount = 0;
  for (const auto& [key, objects] : ahead) {
    for (CSplineObject* o : objects) {
      // An entry whose object is gone is not counted; one without a mesh is counted but not
      // tinted.
      if (!o->Object) continue;
      ++AheadCount;
      if (auto* mesh = o->Object->GetComponentInChildren<engine::MeshRenderer>())
        mesh->Color = HighlightColor;
    }
  }
  MostAhead = std::max(MostAhead, AheadCount);
}

}  // namespace entourage
