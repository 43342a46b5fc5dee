// Drawing state of the link notice.
#include "platform/services/LinkNoticeView.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/ActiveServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace rw {

// Shows a short message whenever the device's count of failed links changes. Create builds a
// canvas that survives scene loads, with a hidden panel and its label. Update then polls the count
// and keeps the panel up until a deadline in real time, so the code that opens links needs to know
// nothing of this view.
RW_COMPONENT(LinkNoticeView) {}

namespace {

// Above the scenes' canvases, below the rewarded video's.
constexpr int kNoticeSortingOrder = 900;

}  // namespace

LinkNoticeView* LinkNoticeView::Create(Scene& scene) {
  GameObject* root = scene.CreateObject("LinkNotice");
  scene.DontDestroyOnLoad(*root);
  root->AddComponent<Canvas>()->sortingOrder = kNoticeSortingOrder;
  auto* view = root->AddComponent<LinkNoticeView>();

  GameObject* panel = scene.CreateObject("Panel", &root->transform());
  auto* rect = panel->AddComponent<RectTransform>();
  // Over the screens' headings, clear of the corners' buttons; taps pass through to what lies under it.
  rect->anchorMin = {0.5f, 1};
  rect->anchorMax = {0.5f, 1};
  rect->sizeDelta = {760, 100};
  rect->anchoredPosition = {0, -200};
  auto* box = panel->AddComponent<Image>();
  box->color = {0.05f, 0.06f, 0.1f, 1};
  box->cornerRadius = 28;
  box->raycastTarget = false;
  GameObject* label = scene.CreateObject("Message", &panel->transform());
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->anchorMin = {0, 0};
  labelRect->anchorMax = {1, 1};
  labelRect->sizeDelta = {-40, 0};
  auto* text = label->AddComponent<Text>();
  text->text = kMessage;
  text->fontSize = 40;
  text->color = {1, 1, 1, 1};
  text->raycastTarget = false;

  view->panel = panel;
  // Only the panel is hidden: the view sits on the root, which stays active so that Update can
  // show the panel again.
  panel->SetActive(false);
  return view;
}

void LinkNoticeView::Update() {
  const int failures = ActiveServices().device->FailedLinks();
  const double now = Time::RealNow();
  // A further failure while the notice is up restarts its time: failures seen at 10 s and 12 s
  // keep it up until 15 s. Several between two updates count as one.
  if (failures != failuresSeen_) {
    failuresSeen_ = failures;
    hideAt_ = now + kShownSeconds;
  }
  const bool shown = now < hideAt_;
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

}  // namespace rw
