// CoinFlight: in real time, as the panels stop game time while they count.
#include "gameplay/CoinFlight.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/ShownCoins.h"

RW_COMPONENT(CoinFlight) {}

void CoinFlight::Update() {
  const bool counting = ShownCoins::HeldBack() > 0;
  const int count = transform().childCount();
  if (!counting) {
    if (!flying_) return;
    flying_ = false;
    for (int i = 0; i < count; ++i) transform().GetChild(i)->gameObject().SetActive(false);
    return;
  }
  if (!flying_) clock_ = 0;
  flying_ = true;
  clock_ += rw::Time::UnscaledDeltaTime();
  for (int i = 0; i < count; ++i) {
    // Set off one after another, each on its own turn of the flight.
    const float start = kFlightSeconds * static_cast<float>(i) / static_cast<float>(count);
    rw::GameObject& coin = transform().GetChild(i)->gameObject();
    if (clock_ < start) continue;
    coin.SetActive(true);
    Place(coin, std::fmod((clock_ - start) / kFlightSeconds, 1.0f));
  }
}

void CoinFlight::Place(rw::GameObject& coin, float along) const {
  auto* rect = coin.GetComponent<rw::RectTransform>();
  if (rect == nullptr) return;
  // Eased in: the coin leaves slowly and speeds into the balance.
  const float k = along * along;
  const rw::Vec2 anchor = fromAnchor + (toAnchor - fromAnchor) * k;
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->anchoredPosition = fromPosition + (toPosition - fromPosition) * k + rw::Vec2(0, kArc * 4 * k * (1 - k));
  coin.transform().SetLocalScale(rw::Vec3(1 - 0.35f * k));
}
