// The app review prompt: asked at most once per installation (until all progress is reset),
// remembered under "AppRatedKey" (0 = may ask, 1 = asked). The asking is done by an
// implementor; the native one hands it to the platform's store-rating request.
#pragma once

#include <memory>

#include "app/app_flow_partners.h"
#include "foundation/i_observer.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class IAppReview {
 public:
  virtual ~IAppReview() = default;
  virtual void AskForReview() = 0;
  virtual void AskForReviewNow() = 0;
};

class CAppReview : public engine::Component,
                   public IAppReview,
                   public IFlowAppReview,
                   public IObserver {
  ENGINE_TYPE(CAppReview)
 public:
  static inline engine::Ref<CAppReview> Instance;
  engine::Ref<engine::Component> AppReviewComponent;
  static constexpr const char* AppRatedKey = "AppRatedKey";
  IAppReview* AppReview = nullptr;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDestroy() override;

  bool CanReview() const;
  void AskForReview() override;
  void AskForReviewNow() override;
  void OnAppReviewed();
  void ResetNonvolatileData();
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override;
};

class CNativeAppReviewImplementor : public engine::Component, public IAppReview {
  ENGINE_TYPE(CNativeAppReviewImplementor)
 public:
  void AskForReview() override { RequestStoreRating(); }
  void AskForReviewNow() override { RequestStoreRating(); }
  void RequestStoreRating();
};

}  // namespace entourage
