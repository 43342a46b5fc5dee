// Copies the chosen ball's picture to the image on its own object, in any of the three scenes.
#include "frontend/BGChanger.h"

#include "frontend/MainMenuGame.h"
#include "frontend/PurchasingSelection.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "services/PrefKeys.h"
#include "services/Catalogue.h"

namespace {

enum BuildIndex { kMainMenu = 0, kBallSelection = 1, kGamePlay = 2 };

// The controller's picture of ball `index`, or null when the scene has no controller.
template <class Controller>
rw::GameObject* PictureOf(const rw::Ref<Controller>& controller, int index) {
  if (!controller) return nullptr;
  const rw::Ref<rw::GameObject>* const pictures[Catalogue::kBallCount] = {&controller->Ball1Image, &controller->Ball2Image,
                                                               &controller->Ball3Image, &controller->Ball4Image};
  return pictures[index]->get();
}

rw::GameObject* PictureInScene(int buildIndex, int ball) {
  switch (buildIndex) {
    case kMainMenu: return PictureOf(MainMenuGame::Instance, ball);
    case kBallSelection: return PictureOf(PurchasingSelection::Instance, ball);
    case kGamePlay: return PictureOf(GamePlay::Instance, ball);
  }
  return nullptr;
}

}  // namespace

RW_COMPONENT(BGChanger) {}

void BGChanger::Start() {
  const int ball = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  if (ball < 0 || ball >= Catalogue::kBallCount) return;
  auto* own = GetComponent<rw::Image>();
  if (own == nullptr) {
    rw::Log::Warn("{}: BGChanger needs an Image on its own object", gameObject().Path());
    return;
  }
  const int buildIndex = rw::SceneManager::GetActiveScene().buildIndex();
  if (buildIndex != kMainMenu && buildIndex != kBallSelection && buildIndex != kGamePlay) return;
  const rw::GameObject* picture = PictureInScene(buildIndex, ball);
  const auto* image = picture != nullptr ? picture->GetComponent<rw::Image>() : nullptr;
  if (image == nullptr) {
    rw::Log::Warn("{}: BGChanger found no picture of ball {} in scene {} (its controller, Ball{}Image and an Image on it)",
                  gameObject().Path(), ball + 1, buildIndex, ball + 1);
    return;
  }
  // A picture is its sprite under its tint; a plain picture is its colour alone.
  own->sprite = image->sprite;
  own->color = image->color;
}
