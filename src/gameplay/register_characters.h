// The character and player types for scene files, prefabs and data assets.
#pragma once

namespace entourage {

// Registers the character vocabulary's assets (CRecipeSO, CCharacterSO,
// CCreatedCharacterDataHolderSO) and components (CBaseCharacterController,
// CPlayerController, CNeutorChanger, CAnimationEventRelay), and the engine, pool and
// emitter types the character templates are built from. Idempotent.
void RegisterCharacterTypes();

}  // namespace entourage
