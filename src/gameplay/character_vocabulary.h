// The words every character is described in: the items a recipe is made of, the genders,
// the sixteen clothing pieces and the animation states. The numeric values are list indices
// (a character's bodies and walk effects are indexed by item) and animation parameter values,
// so they are fixed. The names are data too: a clothing object's tag is the name of its
// piece, and each animation state's name is a bool parameter of the character's controller.
#pragma once

#include <string_view>

#include "platform/engine/enum_info.h"

namespace entourage {

ENGINE_ENUM(EItemType, Money = 0, Guitar = 1, Book = 2, Weight = 3)
inline constexpr int kItemTypeCount = 4;

ENGINE_ENUM(EGender, Male = 0, Female = 1)

ENGINE_ENUM(EAnimationState, Idle = 0, Walk = 1, Run = 2, Win = 3, Fail = 4)

// One value per body region (head, body, hand, feet) and style (rich, nerd, fit, singer).
ENGINE_ENUM(EClothingPieces, HeadRich = 0, HeadNerd = 1, HeadFit = 2, HeadSinger = 3, BodyRich = 4,
            BodyNerd = 5, BodyFit = 6, BodySinger = 7, HandRich = 8, HandNerd = 9, HandFit = 10,
            HandSinger = 11, FeetRich = 12, FeetNerd = 13, FeetFit = 14, FeetSinger = 15)

// The animator parameters that carry numbers, not the state: SetAnimState leaves them alone.
inline constexpr std::string_view kDominantParameter = "Dominant";
inline constexpr std::string_view kGenderParameter = "Gender";

inline constexpr bool IsItemType(int value) { return value >= 0 && value < kItemTypeCount; }

}  // namespace entourage
