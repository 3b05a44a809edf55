/*
 * Exposes the tag's template reference to the engine's field description.
 */
#include "foundation/pooled_object_tag.h"

namespace entourage {

void CPooledObjectTag::Describe(engine::Fields& f) { f("SourceObject", SourceObject); }

}  // namespace entourage
