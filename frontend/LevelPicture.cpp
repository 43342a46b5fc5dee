// LevelPicture: hands the button's image the picture of its level.
#include "frontend/LevelPicture.h"

#include "frontend/LevelPictures.h"
#include "frontend/LevelRecordLabel.h"
#include "frontend/MenuSteps.h"

RW_COMPONENT(LevelPicture) { t.SinglePerObject(); }

void LevelPicture::Awake() { MenuSteps::WarnUnsetReferences(*this); }

void LevelPicture::Update() {
  const LevelRecordLabel* label = GetComponent<LevelRecordLabel>();
  const LevelPictures* pictures = rw::Engine::Get().Find<LevelPictures>();
  if (!Picture || label == nullptr || pictures == nullptr) return;
  std::shared_ptr<const rw::ImagePixels> picture = pictures->Find(label->level);
  // Pointers are compared, not pixels, so an unchanged picture is not handed over every frame.
  // Find gives null for a level out of range or not yet loaded, and that null replaces an earlier
  // picture too.
  if (picture != Picture->pixels()) Picture->SetPixels(std::move(picture));
}
