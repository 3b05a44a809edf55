/*
 * Implements item lists with one highlighted entry, and a tab bar that shows one such list at a
 * time. A click goes from the engine button to CRoadButton, which passes its Id to its callbacks;
 * the scroll view moves the highlight and tells its own listeners, and the tabbed view adds the
 * tab index and passes the item on. Ids double as vector indices throughout, so they must be
 * unique and run from 0. Callbacks hold a Ref to their owner and check it before use. Tabs are
 * collected at creation, items on first need.
 */
#include "ui/scroll_views.h"

#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/image.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/lang_model.h"

namespace entourage {

// ---- buttons -------------------------------------------------------------------------------

void CRoadButton::Describe(engine::Fields& f) { f("Id", Id); }

void CRoadButton::OnCreate() {
  // An Id of -1 means unset and becomes the position among the siblings: the third child gets 2.
  // An Id set beforehand is kept.
  if (Id == -1) Id = static_cast<int>(GetSceneObject().GetSiblingIndex());
  mButton = GetComponent<engine::Button>();
  if (engine::Button* button = mButton.Get()) {
    engine::Ref<CRoadButton> self(this);
    button->AddListener([self] {
      if (CRoadButton* me = self.Get()) me->OnClicked();
    });
  }
}

void CRoadButton::OnClicked() {
  for (const auto& callback : ButtonClickedDelegate) callback(Id);
}

void CMenuItemButton::Describe(engine::Fields& f) {
  CRoadButton::Describe(f);
  f("PriceText", PriceText);
  f("Price", Price);
  f("Unlocked", Unlocked);
  f("ItemImage", ItemImage);
  f("SelectedImage", SelectedImage);
  f("UnlockedImage", UnlockedImage);
  f("LockedObjects", LockedObjects);
}

// Pushes the described values to the widgets, which otherwise would keep whatever state and price
// text the prefab was saved with.
void CMenuItemButton::OnFirstFrame() {
  SetUnlocked(Unlocked);
  if (engine::Text* t = PriceText.Get()) t->SetText(std::to_string(Price));
}

// UnlockedImage and LockedObjects take opposite states, so exactly one side is active after the
// call.
void CMenuItemButton::SetUnlocked(bool unlocked) {
  Unlocked = unlocked;
  if (engine::SceneObject* o = UnlockedImage.Get()) o->SetActive(unlocked);
  for (const auto& locked : LockedObjects)
    if (engine::SceneObject* o = locked.Get()) o->SetActive(!unlocked);
}

void CMenuItemButton::SetInteractable(bool interactable) {
  if (engine::Button* button = mButton.Get()) button->SetInteractable(interactable);
}

const engine::Image* CMenuItemButton::GetTexture() const { return ItemImage.Get(); }

void CMenuItemButton::SetSelected(bool selected) {
  if (engine::SceneObject* o = SelectedImage.Get()) o->SetActive(selected);
}

void CTabButton::Describe(engine::Fields& f) {
  CRoadButton::Describe(f);
  f("ButtonText", ButtonText);
  f("DefaultImage", DefaultImage);
  f("SelectedImage", SelectedImage);
}

// A tab header that cannot be clicked is the selected one, so interactable false shows
// SelectedImage. DefaultImage is switched only when there is a SelectedImage to replace it;
// otherwise the header would lose its only picture.
void CTabButton::SetInteractable(bool interactable) {
  if (engine::SceneObject* selected = SelectedImage.Get()) {
    selected->SetActive(!interactable);
    if (engine::SceneObject* normal = DefaultImage.Get()) normal->SetActive(interactable);
  }
  if (engine::Button* button = mButton.Get()) button->SetInteractable(interactable);
}

// ---- scroll view ---------------------------------------------------------------------------

void CScrollView::Describe(engine::Fields& f) {
  f("ViewName", ViewName);
  f("Content", Content);
  f("InitialItem", InitialItem);
}

void CScrollView::Operations(engine::OpTable& ops) {
  ops("SetSelectedItem", [](CScrollView& self, int item) { self.SetSelectedItem(item); }, {"item"});
  ops("Show", &CScrollView::Show);
  ops("Hide", &CScrollView::Hide);
}

void CScrollView::OnCreate() {
  engine::RectTransform* content = Content.Get();
  // The fitter makes the content as tall as its items need. One already on the object keeps its
  // own settings.
  if (content && !content->GetSceneObject().GetComponent<engine::ContentSizeFitter>())
    content->GetSceneObject().AddComponent<engine::ContentSizeFitter>()->VerticalFit =
        engine::EFitMode::PreferredSize;
}

// The order matters: callbacks are attached to the buttons GetItems found, and the initial
// highlight needs the same list.
void CScrollView::OnFirstFrame() {
  GetItems();
  AddOnItemClickedCallbacks();
  SetSelectedItem(InitialItem);
}

// Builds the list once and returns the stored one afterwards, so children added later are not
// picked up. Without Content the list stays empty.
const std::vector<engine::Ref<CMenuItemButton>>& CScrollView::GetItems() {
  if (ItemsBuilt) return Items;
  ItemsBuilt = true;
  Items.clear();
  const engine::RectTransform* content = Content.Get();
  if (!content) return Items;
  const engine::SceneObject& holder = content->GetSceneObject();
  // One slot per child, placed by Id rather than by child order. With three children whose Ids are
  // 2, 0 and 0, slots 2 and 0 are filled, the third child is logged as a duplicate and slot 1
  // stays null.
  Items.resize(holder.GetChildCount());
  for (size_t i = 0; i < holder.GetChildCount(); ++i) {
    CMenuItemButton* button = holder.GetChild(i)->GetComponent<CMenuItemButton>();
    if (!button) continue;
    const int id = button->Id;
    if (id < 0 || id >= static_cast<int>(Items.size())) {
      engine::Log::Error("Button Id out of range: " + std::to_string(id) +
                         " , on tab: " + ViewName);
      continue;
    }
    if (Items[static_cast<size_t>(id)]) {
      engine::Log::Error("Duplicate button Id: " + std::to_string(id) + " , on tab: " + ViewName);
      continue;
    }
    Items[static_cast<size_t>(id)] = button;
  }
  return Items;
}

// Returns null for an index outside the list and for a slot that no button filled, so callers need
// a single check.
CMenuItemButton* CScrollView::Item(int item) const {
  if (item < 0 || item >= static_cast<int>(Items.size())) return nullptr;
  return Items[static_cast<size_t>(item)].Get();
}

void CScrollView::AddOnItemClickedCallbacks() {
  engine::Ref<CScrollView> self(this);
  for (const auto& ref : Items)
    if (CMenuItemButton* button = ref.Get())
      button->SetOnButtonClickedCallback([self](int id) {
        if (CScrollView* me = self.Get()) me->OnItemClickedHandler(id);
      });
}

void CScrollView::Show() { GetSceneObject().SetActive(true); }
void CScrollView::Hide() { GetSceneObject().SetActive(false); }

// Selects from code: it highlights the item without calling the OnItemSelected listeners. GetItems
// is called first because a view may be asked for a selection before its first frame.
void CScrollView::SetSelectedItem(int item) {
  GetItems();
  CMenuItemButton* button = Item(item);
  if (!button) return;
  SelectedItem = item;
  button->SetSelected(true);
}

void CScrollView::OnItemClickedHandler(int item) {
  CMenuItemButton* button = Item(item);
  if (!button) return;
  // The old highlight is cleared before the new one is set, so clicking the selected item again
  // leaves it highlighted. SelectedItem is already updated when the listeners run.
  if (CMenuItemButton* previous = Item(SelectedItem)) previous->SetSelected(false);
  SelectedItem = item;
  button->SetSelected(true);
  for (const auto& callback : OnItemSelected) callback(item);
  engine::Log::Debug(ViewName + " " + std::to_string(item) + " clicked.");
}

void CShowcasedScrollview::Describe(engine::Fields& f) {
  CScrollView::Describe(f);
  f("ShowcaseImage", ShowcaseImage);
}

void CShowcasedScrollview::ShowPicture(int item) {
  const CMenuItemButton* button = Item(item);
  engine::Image* showcase = ShowcaseImage.Get();
  const engine::Image* picture = button ? button->GetTexture() : nullptr;
  // If the item, its picture or the showcase is missing, the previous picture stays.
  if (!showcase || !picture) return;
  // The colour is copied with the sprite, so a tinted item looks the same in the showcase.
  showcase->SetSprite(picture->GetSprite());
  showcase->SetColor(picture->GetColor());
}

void CShowcasedScrollview::SetSelectedItem(int item) {
  CScrollView::SetSelectedItem(item);
  ShowPicture(item);
}

void CShowcasedScrollview::OnItemClickedHandler(int item) {
  // The base class calls the listeners, so they run before the showcase picture changes.
  CScrollView::OnItemClickedHandler(item);
  ShowPicture(item);
}

// ---- tabs ----------------------------------------------------------------------------------

void CTabbedScrollView::Describe(engine::Fields& f) {
  f("TabButtonTemplate", TabButtonTemplate);
  f("TabButtonContainer", TabButtonContainer);
  f("ScrollViewContainer", ScrollViewContainer);
  f("InitialTab", InitialTab);
  f("InitialItem", InitialItem);
}

void CTabbedScrollView::Operations(engine::OpTable& ops) {
  ops("OnTabSelectedHandler", &CTabbedScrollView::OnTabSelectedHandler, {"tab"});
  ops("SetSelectedTabItem", &CTabbedScrollView::SetSelectedTabItem, {"tab", "item"});
}

void CTabbedScrollView::OnCreate() {
  // A layout group is added only where the bar has none of this type, so spacing set up in the
  // scene is kept.
  if (engine::RectTransform* bar = TabButtonContainer.Get();
      bar && !bar->GetSceneObject().GetComponent<engine::HorizontalLayoutGroup>()) {
    auto* layout = bar->GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>();
    layout->Spacing = 10;
    layout->ChildControlWidth = layout->ChildControlHeight = true;
    layout->ChildForceExpandWidth = layout->ChildForceExpandHeight = true;
  }
  Tabs.clear();
  if (const engine::RectTransform* views = ScrollViewContainer.Get()) {
    const engine::SceneObject& holder = views->GetSceneObject();
    // A child without a CShowcasedScrollview still takes a null entry, which keeps tab index equal
    // to child index.
    for (size_t i = 0; i < holder.GetChildCount(); ++i)
      Tabs.emplace_back(holder.GetChild(i)->GetComponent<CShowcasedScrollview>());
  }
  engine::Ref<CTabbedScrollView> self(this);
  for (const auto& ref : Tabs)
    if (CShowcasedScrollview* tab = ref.Get()) {
      tab->SetOnItemSelectedCallback([self](int item) {
        if (CTabbedScrollView* me = self.Get()) me->OnTabItemSelectedHandler(item);
      });
      tab->Hide();
    }
  // Stays parallel to Tabs: an entry is null where no header was made, as with a single tab, which
  // needs no bar.
  TabButtons.assign(Tabs.size(), nullptr);
  const engine::SceneObject* templ = TabButtonTemplate.Get();
  engine::RectTransform* bar = TabButtonContainer.Get();
  if (templ && bar && Tabs.size() >= 2) {
    for (size_t i = 0; i < Tabs.size(); ++i) {
      engine::SceneObject* copy = GetWorld().Clone(*templ, &bar->GetSceneObject());
      if (!copy) continue;
      // Lets the template itself be kept inactive in the scene.
      copy->SetActive(true);
      CTabButton* header = copy->GetComponent<CTabButton>();
      if (!header) continue;
      // Set explicitly so that a click reports the tab index, whatever the copy's position among
      // the bar's children.
      header->Id = static_cast<int>(i);
      if (engine::Text* t = header->ButtonText.Get())
        if (const CShowcasedScrollview* tab = Tabs[i].Get())
          t->SetText(CTextManager::GetText(tab->ViewName));
      header->SetOnButtonClickedCallback([self](int tab) {
        if (CTabbedScrollView* me = self.Get()) me->OnTabSelectedHandler(tab);
      });
      TabButtons[i] = header;
    }
  }
  // Set last, because OnActivate may select a tab only once Tabs and TabButtons are filled.
  Created = true;
}

// Each activation after creation goes to the first tab; InitialTab is applied just once, on the
// first frame.
void CTabbedScrollView::OnActivate() {
  if (Created) OnTabSelectedHandler(0);
}

void CTabbedScrollView::OnFirstFrame() { OnTabSelectedHandler(InitialTab); }

CShowcasedScrollview* CTabbedScrollView::Tab(int tab) const {
  if (tab < 0 || tab >= static_cast<int>(Tabs.size())) return nullptr;
  return Tabs[static_cast<size_t>(tab)].Get();
}

// Call this after OnCreate has filled Tabs and before the view's own first frame, which is when
// InitialItem is read.
void CTabbedScrollView::SetInitialTabItem(int tab, int item) {
  if (Tabs.size() > 1)
    if (CShowcasedScrollview* view = Tab(tab)) view->InitialItem = item;
}

void CTabbedScrollView::SetSelectedTabItem(int tab, int item) {
  if (CShowcasedScrollview* view = Tab(tab)) view->SetSelectedItem(item);
}

// Leaves the old tab, then enters the new one. From tab 0 to 2, header 0 becomes clickable and
// view 0 is hidden, then view 2 is shown, header 2 is disabled and the listeners get 2. Choosing
// the current tab again hides and reshows it, so it ends up visible.
void CTabbedScrollView::OnTabSelectedHandler(int tab) {
  const bool several = Tabs.size() > 1;
  if (CShowcasedScrollview* previous = Tab(SelectedTab)) {
    if (several && SelectedTab < static_cast<int>(TabButtons.size()))
      if (CTabButton* header = TabButtons[static_cast<size_t>(SelectedTab)].Get())
        header->SetInteractable(true);
    previous->Hide();
  }
  CShowcasedScrollview* view = Tab(tab);
  if (!view) {
    engine::Log::Error("CTabbedScrollView on \"" + GetSceneObject().GetPath() + "\": no tab " +
                       std::to_string(tab));
    return;
  }
  SelectedTab = tab;
  view->Show();
  // A lone tab has no header to update, and its listeners are not told.
  if (!several) return;
  if (tab < static_cast<int>(TabButtons.size()))
    if (CTabButton* header = TabButtons[static_cast<size_t>(tab)].Get())
      header->SetInteractable(false);
  for (const auto& callback : OnTabSelected) callback(tab);
  engine::Log::Debug(view->ViewName + " Tab (" + std::to_string(tab) + ") selected.");
}

// The view reports only the item; SelectedTab supplies the tab it belongs to, since clicks come
// from the view being shown.
void CTabbedScrollView::OnTabItemSelectedHandler(int item) {
  for (const auto& callback : OnTabbedItemSelected) callback(SelectedTab, item);
}

}  // namespace entourage
