// The level's gates and hazards (gate, sacrifice gate, wet floor, finish, coin, countdown) and
// the character-creation area (showroom, fusing station, item props), for scene files.
#pragma once

namespace entourage {

// Registers CDoorController, CScariceDoor, CSlipperyFloor, CFinishLine, CPickableCoin,
// CTimeCounter, CCharacterCreator, CFuser and CCombinableItem, with the character types and
// the engine types their scenes are built from. Idempotent.
void RegisterGatesAndCreationTypes();

}  // namespace entourage
