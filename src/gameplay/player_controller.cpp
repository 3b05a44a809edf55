/*
 * Drives the player's character from pointer or joystick input, and ties it to the app, the HUD,
 * the level and the pheromone emitter. Creation and the first frame gather references and
 * subscriptions; after that each tick reads input, tests for walls, then moves the body and picks
 * its animation. CanMove gates that path: a fall or the finish clears it and GetUp sets it again.
 * Partners are looked up through interfaces and may be absent, in which case the step that needs
 * them is skipped. The body swap runs beside the tick as a routine spread over many frames.
 */
#include "gameplay/player_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "app/game_manager_base.h"
#include "app/product_specific_app.h"
#include "app/scene_manager_base.h"
#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "gameplay/player_partners.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/virtual_joystick.h"

namespace entourage {

namespace {
// 180 / pi: atan2 gives radians, while the body's yaw is set in degrees.
constexpr float kRadiansToDegrees = 57.29578f;
constexpr glm::vec3 kWorldForward{0, 0, 1};
}  // namespace

void CPlayerController::Describe(engine::Fields& f) {
  CBaseCharacterController::Describe(f);
  f("Arrow", Arrow);
  f("WallLayer", WallLayer);
  f("FeromenSupplier", FeromenSupplier);
  f("CountText", CountText);
  f("IsFreeJoystick", IsFreeJoystick);
  f("WalkParticles", WalkParticles);
}

void CPlayerController::Operations(engine::OpTable& ops) {
  ops("GetUp", &CPlayerController::GetUp);
  ops("DisolveBodies", &CPlayerController::DisolveBodies);
  ops("DeactivateJoystick", &CPlayerController::DeactivateJoystick);
  ops("SetBodyToStarting", &CPlayerController::SetBodyToStarting);
}

// ---- lifecycle -------------------------------------------------------------------------------

void CPlayerController::OnCreate() {
  StartingPos = GetSceneObject().GetPosition();
  const int screen_height = std::max(engine::Screen::Get().GetHeight(), 1);
  // Equals 250 / height, so a drag over the same fraction of the screen gives the same total on
  // any display: 100 pixels of 1000 and 200 of 2000 both give 25. The minimum height of 1 above
  // keeps the division valid.
  DragDistanceToPixel = 1000.0f / (static_cast<float>(screen_height) * 4.0f);
  WallMask = engine::LayerMask::FromNames(
      GetWorld(), WallLayer,
      "CPlayerController on \"" + GetSceneObject().GetPath() + "\": field \"WallLayer\"");
  SubscribeTutorial();
}

void CPlayerController::OnFirstFrame() {
  PlayerJoystick = FindJoystick();
  SubscribeToApp();
  BuildWalkEffects();
  SubscribeToFall();
  SelectionRamp = CRampGeneric(GetWorld().GetTime());  // its timer starts now
  SelectionRamp.SetEnabled(true);
  SelectionRamp.RampRate = kSelectionRampRate;
}

void CPlayerController::OnFrameTick() {
  // ShowCount is set at the end of the first tick that can move, so the count first appears one
  // tick later. Nothing here clears it, so the number keeps updating while the character lies
  // fallen.
  if (ShowCount) RefreshCount();
  if (!CanMove) {
    ShowJoystickGraphics(false);
    return;
  }
  ReadInput();
  ShowJoystickGraphics(true);
  ShowCount = true;
}

engine::VirtualJoystick* CPlayerController::FindJoystick() const {
  if (const IPlayerHud* hud = FindPlayerPartner<IPlayerHud>(GetWorld()))
    if (engine::VirtualJoystick* joystick = hud->GetPlayerJoystick()) return joystick;
  // The game-session manager holds the same widget.
  if (const CGameManagerBase* manager = CGameManagerBase::Instance.Get())
    return manager->Joystick.Get();
  return nullptr;
}

void CPlayerController::SubscribeToApp() {
  CProductSpecificApp* app = CProductSpecificApp::CProductSpecificAppInstance.Get();
  if (!app) return;
  app->OnGameFinished.Add([this] { CheckGameState(); }, this);
  // Covers an app that did not exist yet at creation. If that earlier call succeeded, this one
  // does nothing.
  SubscribeTutorial();
}

void CPlayerController::SubscribeTutorial() {
  CProductSpecificApp* app = CProductSpecificApp::CProductSpecificAppInstance.Get();
  // Remembering the app prevents a double subscription, which would run PlayTutorial twice for one
  // game start.
  if (!app || TutorialSource == app) return;
  TutorialSource = app;
  app->OnGameStarted.Add([this] { PlayTutorial(); }, this);
}

void CPlayerController::SubscribeToFall() {
  IFeromenEmitter* emitter = Emitter();
  if (!emitter) {
    ReportField("FeromenSupplier", "no pheromone emitter; the character cannot fall");
    return;
  }
  emitter->GetOnFall().Add([this] { Fall(); }, this);
}

IFeromenEmitter* CPlayerController::Emitter() const {
  return PartnerOf<IFeromenEmitter>(FeromenSupplier);
}

// ---- walk effects ----------------------------------------------------------------------------

void CPlayerController::BuildWalkEffects() {
  const CRecipeSO* recipe = RecipeData.Get();
  engine::SceneObject* body = CharacterBody.Get();
  engine::SceneObject* inner = InnerBody.Get();
  // This runs once, at the first frame, so the recipe has to be assigned before then; a recipe set
  // later does not rebuild the effects.
  if (!recipe || !body || !inner) return;
  CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
  int k = 0;
  for (EItemType ingredient : recipe->Ingredients) {
    // Counted before the template check, so a skipped ingredient still uses up its place: if the
    // second of three has no template, the others emit at 1 and 1/3 of their rate.
    ++k;
    const size_t index = static_cast<size_t>(ingredient);
    engine::SceneObject* effect_template =
        index < WalkParticles.size() ? WalkParticles[index].Get() : nullptr;
    if (!effect_template) {
      ReportField("WalkParticles", "no walk effect for " +
                                       std::string(engine::EnumName(ingredient)) + " (index " +
                                       std::to_string(index) + ")");
      continue;
    }
    engine::SceneObject* copy = CCloneHelpers::Clone(effect_template, pool, true,
                                                     body->GetPosition(), glm::quat(1, 0, 0, 0));
    if (!copy) continue;
    copy->SetParent(inner, true);
    copy->SetLocalPosition(copy->GetLocalPosition() + glm::vec3(0, kWalkEffectHeight, 0));
    // Later items trail off: the k-th effect emits at 1/k of its authored rate.
    if (auto* particles = copy->GetComponentInChildren<engine::ParticleEffect>(true))
      particles->SetRateOverDistanceMultiplier(particles->GetRateOverDistanceMultiplier() /
                                               static_cast<float>(k));
    WalkEffects.emplace_back(copy);
  }
}

// ---- every frame -----------------------------------------------------------------------------

void CPlayerController::RefreshCount() {
  engine::Text* text = CountText.Get();
  if (!text) return;
  // The lookup is repeated on each refresh until a level is found, then the reference is kept. The
  // cast goes from the interface to the component because the reference stores components. Until
  // then the count shows 0.
  if (!LevelPartner)
    LevelPartner = dynamic_cast<engine::Component*>(FindPlayerPartner<IPlayerLevel>(GetWorld()));
  const IPlayerLevel* level = PartnerOf<IPlayerLevel>(LevelPartner);
  const int count = level ? level->GetFollowerCount() : 0;
  // Room for any 32-bit int, whose longest form has 11 characters. to_chars writes no terminator,
  // so the view below carries the length.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  text->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void CPlayerController::ShowJoystickGraphics(bool visible) {
  if (engine::VirtualJoystick* joystick = PlayerJoystick.Get())
    joystick->SetGraphicsVisible(visible);
}

void CPlayerController::ReadInput() {
  engine::VirtualJoystick* joystick = PlayerJoystick.Get();
  // No joystick reads as a stick at rest. Restricted mode ignores this value and takes its drag
  // straight from the pointer.
  direction = joystick ? joystick->Direction() : glm::vec2(0, 0);
  if (IsFreeJoystick) {
    FreeJoystick(direction);
    return;
  }
  if (joystick) joystick->SetEnabled(false);
  GetInputByX();
}

void CPlayerController::FreeJoystick(glm::vec2 input_direction) {
  const float angle = std::atan2(-input_direction.y, input_direction.x) * kRadiansToDegrees;
  // The threshold is on the squared length, so a stick below 0.00001 counts as rest. Leaving
  // before the turn keeps the last facing; atan2(0, 0) is 0 and would swing the body to the right.
  // A wall in the stick's direction also stops the move and the turn, with no sliding along it.
  if (glm::dot(input_direction, input_direction) < kRestThresholdSquared ||
      CheckSideWallCollision(glm::vec3(input_direction, 0))) {
    SetAnimState(EAnimationState::Idle);
    return;
  }
  // Every move turns the body, straight right (angle 0) included.
  TurnPlayerBody(angle);
  SetAnimState(EAnimationState::Walk);
  MovePlayer(input_direction);
}

void CPlayerController::GetInputByX() {
  const engine::Input& input = GetWorld().GetInput();
  float x = 0;
  // Restarts the drag at the new touch; otherwise the first difference would span the gap from
  // where the last drag ended.
  if (input.WasPointerPressed()) PreviousMousePos = glm::vec3(input.GetPointerPosition(), 0);
  if (input.IsPointerHeld()) {
    CurrentMousePos = glm::vec3(input.GetPointerPosition(), 0);
    // The target is this frame's movement, not the distance from the touch point, so a pointer
    // held still brings it back to 0. On a screen 1000 pixels high, 8 pixels in a frame give a
    // target of 2, and the ramp's output is then limited to 1.5.
    SelectionRamp.TargetVal = (CurrentMousePos.x - PreviousMousePos.x) * DragDistanceToPixel;
    x = std::clamp(SelectionRamp.Update(), -kMaxLateralInput, kMaxLateralInput);
    PreviousMousePos = CurrentMousePos;
  }
  // The release frame gets no sideways shift, whatever the held branch computed.
  if (input.WasPointerReleased()) x = 0;
  RestrictedJoystick({x, kRestrictedForward, 0});
}

void CPlayerController::RestrictedJoystick(glm::vec3 input_direction) {
  // The straight-ahead ray comes first because a wall there stops everything, sideways movement
  // included.
  if (CheckWallCollision(kWorldForward)) {
    SetAnimState(EAnimationState::Idle);
    return;
  }
  // This ray follows the combined move: x = 1.5 with 0.75 forward points about 63 degrees off
  // straight ahead. A hit drops only the sideways part, so the runner keeps advancing beside the
  // wall.
  if (CheckSideWallCollision(input_direction)) {
    MovePlayer({0, input_direction.y});
    return;
  }
  MovePlayer({input_direction.x, input_direction.y});
  SetAnimState(EAnimationState::Walk);
}

bool CPlayerController::CheckWallCollision(glm::vec3 ray_direction) {
  engine::PhysicsWorld* physics = GetWorld().GetService<engine::PhysicsWorld>();
  // Without a physics service nothing counts as a wall and movement is unrestricted.
  if (!physics) return false;
  return physics
      ->Raycast(GetSceneObject().GetPosition(), ray_direction, kWallCheckDistance, WallMask)
      .has_value();
}

bool CPlayerController::CheckSideWallCollision(glm::vec3 input_direction) {
  // Input y becomes world z, the same mapping MovePlayer uses, so the ray points where the step
  // would go.
  return CheckWallCollision({input_direction.x, 0, input_direction.y});
}

void CPlayerController::MovePlayer(glm::vec2 move_direction) {
  engine::SceneObject* body = CharacterBody.Get();
  if (!body) return;
  // The direction is not normalised, so its length scales the speed. With Speed 5 and a frame of
  // 0.02 s the step is 0.1, and a direction of (1.5, 0.75) moves 0.15 sideways and 0.075 forward.
  // Height is left alone.
  const float step = static_cast<float>(GetWorld().GetTime().GetDeltaTime()) * Speed;
  body->SetPosition(body->GetPosition() +
                    glm::vec3(move_direction.x * step, 0, move_direction.y * step));
}

void CPlayerController::TurnPlayerBody(float angle) {
  if (engine::SceneObject* inner = InnerBody.Get()) inner->SetLocalEulerAngles({0, angle, 0});
}

// ---- called by others ------------------------------------------------------------------------

void CPlayerController::SetCharacterData(CRecipeSO* character_data) {
  // Stored even when null, which clears the recipe but leaves the emitter's comparison items and
  // the dominant trait as they were.
  RecipeData = character_data;
  if (!character_data) return;
  if (IFeromenEmitter* emitter = Emitter()) emitter->SetComperationItems(character_data);
  if (const CCharacterSO* info = character_data->GetCharacterData()) {
    SetDominantAnim(info->GetDominantType());
  } else {
    ReportField("RecipeData", "recipe \"" + character_data->GetAssetName() +
                                  "\" has no CharacterInfo; the dominant trait is left as it is");
  }
}

void CPlayerController::SetFeromenStrength(float strength) {
  if (IFeromenEmitter* emitter = Emitter()) emitter->SetFeromenStrength(strength);
}

void CPlayerController::DeactivateJoystick() {
  CanMove = false;
  // Set here because the tick leaves the animation alone once CanMove is false; the walk would
  // otherwise go on in place.
  SetAnimState(EAnimationState::Idle);
}

void CPlayerController::SetBodyToStarting() {
  if (engine::SceneObject* body = CharacterBody.Get()) body->SetPosition(StartingPos);
}

void CPlayerController::GetUp() {
  if (const CGameManagerBase* manager = CGameManagerBase::Instance.Get();
      manager && manager->GetIsGameEnded())
    return;
  SetAnimState(EAnimationState::Idle);
  CanMove = true;
  if (IFeromenEmitter* emitter = Emitter()) emitter->SetReAtract();
}

void CPlayerController::Fall() {
  SetAnimState(EAnimationState::Fail);
  CanMove = false;
}

void CPlayerController::CheckGameState() {
  const CGameManagerBase* manager = CGameManagerBase::Instance.Get();
  // Every state other than Win takes the fail pose. Without a manager the current pose stays.
  if (manager && manager->GetEndGameState() != EEndGameState::Win)
    SetAnimState(EAnimationState::Fail);
}

void CPlayerController::PlayTutorial() {
  const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  // The hint shows while the count is 0 or 1.
  if (!scenes || scenes->GetTotalUniqueLevelPlayed() > 1) return;
  if (const IPlayerHud* hud = FindPlayerPartner<IPlayerHud>(GetWorld()))
    if (engine::SceneObject* tutorial = hud->GetTutorial()) tutorial->SetActive(true);
}

// ---- the dissolve ----------------------------------------------------------------------------

void CPlayerController::DisolveBodies() { StartRoutine(DissolveRoutine()); }

void CPlayerController::ShakeAndPulse() {
  if (CGameManagerBase* manager = CGameManagerBase::Instance.Get()) manager->ShakeCameraStrong();
  if (IPlayerHaptics* haptics = FindPlayerPartner<IPlayerHaptics>(GetWorld()))
    haptics->HapticLightImpact();
}

// Two phases follow each other, each about 0.8 s of game time: t raises the placeholder's dissolve
// from 0.2 towards 1, then i lowers the real body's from 0.8 towards 0. In the second phase s
// grows twice as fast as time, so the body reaches full scale after about 0.5 s and the clamp
// holds it there.
engine::Routine CPlayerController::DissolveRoutine() {
  float t = 0.2f;
  float i = 0.8f;
  float s = 0;
  engine::Ref<engine::Renderer> fake;
  if (engine::SceneObject* placeholder = PlaceHolderBody.Get())
    fake = placeholder->GetComponentInChildren<engine::Renderer>(true);
  engine::Ref<engine::SceneObject> real_body = ChangeBodies();
  // With no real body the routine ends here: no shake, and the placeholder is neither faded nor
  // switched off by it.
  if (!real_body) co_return;
  // Held as references and tested before each use, since objects can be destroyed while the
  // routine waits between frames.
  std::vector<engine::Ref<engine::Renderer>> reals;
  for (engine::Renderer* renderer : real_body->GetComponentsInChildren<engine::Renderer>(true))
    reals.emplace_back(renderer);
  ShakeAndPulse();

  const engine::Time& time = GetWorld().GetTime();
  while (t < 1) {
    if (engine::Renderer* renderer = fake.Get()) renderer->SetFloat(engine::Renderer::kDissolve, t);
    t += static_cast<float>(time.GetDeltaTime());
    co_await engine::NextFrame();
  }
  while (i > 0) {
    for (const engine::Ref<engine::Renderer>& renderer : reals)
      if (renderer) renderer->SetFloat(engine::Renderer::kDissolve, i);
    const float dt = static_cast<float>(time.GetDeltaTime());
    i -= dt;
    s += 2 * dt;
    if (engine::SceneObject* body = real_body.Get())
      body->SetLocalScale(glm::vec3(std::clamp(s, 0.0f, 1.0f)));
    // The second shake falls roughly 0.1 to 0.15 s into the growth. With frames of 0.03 s, s goes
    // 0.06, 0.12, 0.18, 0.24 and the fourth frame fires; HasShaked then stops the following frames
    // in the window from repeating it.
    if (s > 0.2f && s < 0.3f && !HasShaked) {
      ShakeAndPulse();
      HasShaked = true;
    }
    co_await engine::NextFrame();
  }
  // Fading alone leaves the placeholder active in the scene, so it is switched off once the real
  // body has finished appearing.
  if (engine::SceneObject* placeholder = PlaceHolderBody.Get()) placeholder->SetActive(false);
}

}  // namespace entourage
