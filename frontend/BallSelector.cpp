// The chosen ball on its stand. It follows "SaveBikeValue", the ball the player confirmed in the ball selection.
#include "frontend/BallSelector.h"

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"

namespace {

// Start resolves the first four children once, then BallSelector_Func puts the stored ball at the
// fifth child's position; index 4 is that fifth child, right after balls 0 to 3.
constexpr int kPlaceChild = BallSelector::kBallCount;

}  // namespace

RW_COMPONENT(BallSelector) { t.Op("BallSelector_Func", &BallSelector::BallSelector_Func); }

void BallSelector::Start() {
  if (transform().childCount() <= kPlaceChild) {
    rw::Log::Warn("{}: BallSelector needs four balls and a place as its first five children; it has {}",
                  gameObject().Path(), transform().childCount());
    return;
  }
  rw::Ref<rw::GameObject>* const balls[] = {&Ball1, &Ball2, &Ball3, &Ball4};
  // The references are filled before BallSelector_Func runs, since it gives up on a ball whose
  // reference is unset.
  for (int i = 0; i < kBallCount; ++i) *balls[i] = &transform().GetChild(i)->gameObject();
  BallSelector_Func();
}

void BallSelector::BallSelector_Func() {
  const int chosen = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  const rw::Ref<rw::GameObject>* const balls[] = {&Ball1, &Ball2, &Ball3, &Ball4};
  // The range test comes before the array access, so a stored -1 or 4 leaves the scene unchanged.
  if (chosen < 0 || chosen >= kBallCount || !*balls[chosen]) return;
  rw::GameObject& ball = **balls[chosen];
  ball.SetActive(true);
  if (const rw::Transform* place = transform().GetChild(kPlaceChild)) ball.transform().SetPosition(place->position());
}
