// Menu widgets for choosing one item out of several (characters, skins): item buttons that
// report their id, a scroll view that keeps one selected, a showcase of the selected item's
// picture, and several showcased views behind a row of generated tab headers.
//
// Ids: a button without one takes its index among its siblings. Ids at or past the number of
// the content's children are skipped with an error, and so is a repeated id (the first one
// stays); selecting an id that no item has selects nothing.
//
// A picture is an image widget's sprite and colour (the showcase takes both).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace entourage {

class CRoadButton : public engine::Component {
  ENGINE_TYPE(CRoadButton)
 public:
  int Id = -1;
  engine::Ref<engine::Button> mButton;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  virtual void OnClicked();
  void SetOnButtonClickedCallback(std::function<void(int)> callback) {
    ButtonClickedDelegate.push_back(std::move(callback));
  }

 protected:
  std::vector<std::function<void(int)>> ButtonClickedDelegate;
};

class CMenuItemButton : public CRoadButton {
  ENGINE_TYPE(CMenuItemButton)
 public:
  engine::Ref<engine::Text> PriceText;
  int Price = 250;
  bool Unlocked = true;
  engine::Ref<engine::Image> ItemImage;
  engine::Ref<engine::SceneObject> SelectedImage;
  engine::Ref<engine::SceneObject> UnlockedImage;
  std::vector<engine::Ref<engine::SceneObject>> LockedObjects;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void SetUnlocked(bool unlocked);
  void SetInteractable(bool interactable);
  void SetSelected(bool selected);
  const engine::Image* GetTexture() const;
};

class CTabButton : public CRoadButton {
  ENGINE_TYPE(CTabButton)
 public:
  engine::Ref<engine::Text> ButtonText;
  engine::Ref<engine::SceneObject> DefaultImage;
  engine::Ref<engine::SceneObject> SelectedImage;

  void Describe(engine::Fields& f) override;
  void SetInteractable(bool interactable);
};

class CScrollView : public engine::Component {
  ENGINE_TYPE(CScrollView)
 public:
  std::string ViewName;
  engine::Ref<engine::RectTransform> Content;
  std::vector<engine::Ref<CMenuItemButton>> Items;
  int SelectedItem = -1;
  int InitialItem = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;

  const std::vector<engine::Ref<CMenuItemButton>>& GetItems();
  void Show();
  void Hide();
  void SetInitialItem(int item) { InitialItem = item; }
  virtual void SetSelectedItem(int item);
  virtual void OnItemClickedHandler(int item);
  void SetOnItemSelectedCallback(std::function<void(int)> callback) {
    OnItemSelected.push_back(std::move(callback));
  }

 protected:
  CMenuItemButton* Item(int item) const;
  void AddOnItemClickedCallbacks();
  std::vector<std::function<void(int)>> OnItemSelected;
  bool ItemsBuilt = false;
};

class CShowcasedScrollview : public CScrollView {
  ENGINE_TYPE(CShowcasedScrollview)
 public:
  engine::Ref<engine::Image> ShowcaseImage;

  void Describe(engine::Fields& f) override;
  void SetSelectedItem(int item) override;
  void OnItemClickedHandler(int item) override;

 private:
  void ShowPicture(int item);
};

class CTabbedScrollView : public engine::Component {
  ENGINE_TYPE(CTabbedScrollView)
 public:
  engine::Ref<engine::SceneObject> TabButtonTemplate;
  engine::Ref<engine::RectTransform> TabButtonContainer;
  engine::Ref<engine::RectTransform> ScrollViewContainer;
  std::vector<engine::Ref<CShowcasedScrollview>> Tabs;
  std::vector<engine::Ref<CTabButton>> TabButtons;
  int SelectedTab = -1;
  int InitialTab = 0;
  int InitialItem = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;

  void SetInitialTab(int tab) { InitialTab = tab; }
  void SetInitialTabItem(int tab, int item);
  void SetSelectedTabItem(int tab, int item);
  void OnTabSelectedHandler(int tab);
  void OnTabItemSelectedHandler(int item);
  void SetOnTabSelectedCallback(std::function<void(int)> callback) {
    OnTabSelected.push_back(std::move(callback));
  }
  void SetOnTabItemSelectedCallback(std::function<void(int, int)> callback) {
    OnTabbedItemSelected.push_back(std::move(callback));
  }

 private:
  CShowcasedScrollview* Tab(int tab) const;
  std::vector<std::function<void(int)>> OnTabSelected;
  std::vector<std::function<void(int, int)>> OnTabbedItemSelected;
  bool Created = false;
};

}  // namespace entourage
