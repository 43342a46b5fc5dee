// The chosen ball on its stand. It follows "SaveBikeValue", the ball the player confirmed in the ball selection.
#include "frontend/BallSelector.h"

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "services/Catalogue.h"

namespace {

constexpr int kPlaceChild = Catalogue::kBallCount;

}  // namespace

RW_COMPONENT(BallSelector) { t.Op("BallSelector_Func", &BallSelector::BallSelector_Func); }

void BallSelector::Start() {
  if (transform().childCount() <= kPlaceChild) {
    rw::Log::Warn("{}: BallSelector needs four balls and a place as its first five children; it has {}",
                  gameObject().Path(), transform().childCount());
    return;
  }
  rw::Ref<rw::GameObject>* const balls[] = {&Ball1, &Ball2, &Ball3, &Ball4};
  for (int i = 0; i < Catalogue::kBallCount; ++i) *balls[i] = &transform().GetChild(i)->gameObject();
  BallSelector_Func();
}

void BallSelector::BallSelector_Func() {
  const int stored = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  // A stored ball outside 0..3 shows the first, as the lobby's arrows and the levels take it (the menu names the
  // value in its log); showing none left the stand empty.
  const int chosen = stored >= 0 && stored < Catalogue::kBallCount ? stored : 0;
  const rw::Ref<rw::GameObject>* const balls[] = {&Ball1, &Ball2, &Ball3, &Ball4};
  if (!*balls[chosen]) return;
  rw::GameObject& ball = **balls[chosen];
  ball.SetActive(true);
  if (const rw::Transform* place = transform().GetChild(kPlaceChild)) ball.transform().SetPosition(place->position());
}
