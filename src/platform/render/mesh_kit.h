// The game's low-poly kit: meshes built in code from boxes, faceted cylinders and spheres,
// with flat per-face normals and a few painted parts, so a prop reads as what it is.
// Each kind lives in the space of the primitive a prefab used before it:
//   Coin         Cylinder space: a disc facing +y with a raised rim and a stamped centre
//   Banknotes    about the unit box: bundles of notes with paper bands, stacked
//   Guitar       about the unit box, neck up (+y), its top facing -z (a prop seen from the front)
//   GuitarSide   the guitar fitted into the unit box, its top facing +x (held by a character)
//   Book         about the unit box, upright, its cover facing -z, the spine at -x
//   BookSide     the book fitted into the unit box, its cover facing +x
//   Dumbbell     about the unit box, its bar along x
//   DumbbellBar  the dumbbell fitted into Cylinder space, its bar along y
//   TopHat       Cylinder space: crown, band and a brim wider than the cylinder
//   Headband     Cylinder space: a ring with a stripe, thicker than the flat disc it replaces
//   Microphone   Cylinder space: a handle along y and a grille above it
//   HeadGlasses  Sphere space: a head looking along +x wearing round glasses
// The props (Banknotes, Guitar, Book, Dumbbell) are drawn about a third larger than the unit
// box, the guitar's neck reaching 1.85 above its bottom.
#pragma once

#include "platform/render/primitive_mesh.h"

namespace engine {

// The mesh of one of the kinds above; a Box for any other kind.
MeshData BuildKitMesh(MeshKind kind);

}  // namespace engine
