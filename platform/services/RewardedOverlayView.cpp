// Drawing state of the rewarded-video overlay and of the rating pop-up.
#include "platform/services/RewardedOverlayView.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/RewardedOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace rw {

// Puts two pop-ups on screen by polling the active services: the rewarded video's overlay, whose
// objects Create builds, and the rating pop-up, whose panel is assigned from outside. Neither view
// decides whether it shows: Update copies that from the service to the panel, and the buttons only
// pass the player's choice back. A panel therefore disappears at the Update after the service has
// changed its state, not in the click itself.
RW_COMPONENT(RewardedOverlayView) { t.Op("CloseAd", &RewardedOverlayView::CloseAd); }

RW_COMPONENT(RatingPopup) {
  t.Op("Rate", &RatingPopup::Rate);
  t.Op("Later", &RatingPopup::Later);
}

namespace {

constexpr int kOverlaySortingOrder = 1000;

GameObject* MakeRect(Scene& scene, const char* name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                     Vec2 position = Vec2(0)) {
  GameObject* go = scene.CreateObject(name, &parent.transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  return go;
}

Text* AddLabel(GameObject& go, const std::string& text, float size) {
  auto* label = go.AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = {1, 1, 1, 1};
  return label;
}

}  // namespace

RewardedOverlayView* RewardedOverlayView::Create(Scene& scene) {
  GameObject* root = scene.CreateObject("RewardedVideoOverlay");
  scene.DontDestroyOnLoad(*root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kOverlaySortingOrder;
  auto* view = root->AddComponent<RewardedOverlayView>();

  GameObject* panel = MakeRect(scene, "Panel", *root, {0, 0}, {1, 1}, {0, 0});
  // Opaque: the offer that started the video lies under it, and its words would read through the countdown's.
  panel->AddComponent<Image>()->color = {0.02f, 0.02f, 0.05f, 1};
  GameObject* title = MakeRect(scene, "Title", *panel, {0.1f, 0.6f}, {0.9f, 0.75f}, {0, 0});
  AddLabel(*title, "Rewarded video", 64)->bold = true;
  GameObject* count = MakeRect(scene, "Countdown", *panel, {0.1f, 0.42f}, {0.9f, 0.56f}, {0, 0});
  GameObject* track = MakeRect(scene, "ProgressTrack", *panel, {0.2f, 0.34f}, {0.8f, 0.36f}, {0, 0});
  track->AddComponent<Image>()->color = {1, 1, 1, 0.2f};
  // Both anchors start at the track's left edge, so the bar has no width until Update moves the
  // right one. With 1.5 s of a 3 s video left, Progress is 0.5 and the bar fills half the track.
  GameObject* bar = MakeRect(scene, "Progress", *track, {0, 0}, {0, 1}, {0, 0});
  auto* barImage = bar->AddComponent<Image>();
  barImage->color = {1.0f, 0.78f, 0.2f, 1};
  bar->GetComponent<RectTransform>()->pivot = {0, 0.5f};

  GameObject* close = MakeRect(scene, "CloseButton", *panel, {1, 1}, {1, 1}, {120, 120}, {-90, -90});
  auto* closeImage = close->AddComponent<Image>();
  closeImage->color = {1, 1, 1, 0.9f};
  // Half the button's side of 120, which rounds the square into a disc.
  closeImage->cornerRadius = 60;
  auto* button = close->AddComponent<Button>();
  // The handler is found by component and operation name, so both strings must match the
  // RW_COMPONENT registration above; a rename has to change both places.
  button->onClick.push_back({root, "RewardedOverlayView", "CloseAd", Json()});
  GameObject* cross = MakeRect(scene, "Label", *close, {0, 0}, {1, 1}, {0, 0});
  AddLabel(*cross, "X", 56)->color = {0.1f, 0.1f, 0.1f, 1};

  view->panel = panel;
  view->countdown = AddLabel(*count, "", 48);
  view->progress = barImage;
  panel->SetActive(false);
  return view;
}

void RewardedOverlayView::Update() {
  // Asked for anew at every update, as the advertising service may have no overlay at all; a null
  // one counts as not showing.
  RewardedOverlay* overlay = ActiveServices().ads->Overlay();
  const bool showing = overlay != nullptr && overlay->IsShowing();
  if (panel && panel->activeSelf() != showing) panel->SetActive(showing);
  if (!showing) return;
  // Rounded up, so 2.1 s left reads 3, and a video of positive length never reads 0 while it
  // plays.
  if (countdown) countdown->text = "Reward in " + std::to_string(overlay->RemainingWholeSeconds());
  if (progress) progress->GetComponent<RectTransform>()->anchorMax.x = static_cast<float>(overlay->Progress());
}

// CloseEarly acts only while the video is playing, so a click that arrives after its end cannot
// turn a watched video into a closed one and cost the player the reward.
void RewardedOverlayView::CloseAd() {
  if (RewardedOverlay* overlay = ActiveServices().ads->Overlay()) overlay->CloseEarly();
}

void RatingPopup::Update() {
  const bool showing = ActiveServices().rating->IsShowing();
  if (panel && panel->activeSelf() != showing) panel->SetActive(showing);
}

void RatingPopup::Rate() { ActiveServices().rating->Rate(); }
void RatingPopup::Later() { ActiveServices().rating->Later(); }

}  // namespace rw
