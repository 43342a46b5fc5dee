// The second page of the main menu's settings: the player's own settings beyond the three toggles (the volumes,
// the interface scale, fullscreen, vsync, the colour-safe palette, the ghost and smooth edges), each applied and saved at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class MoreSettings : public rw::Component {
 public:
  RW_FIELDS(MoreSettings);
  // Percent sliders: music and sound 0 to 100, the interface 75 to 150.
  RW_FIELD(rw::Ref<rw::Slider>, musicSlider);
  RW_FIELD(rw::Ref<rw::Slider>, soundSlider);
  RW_FIELD(rw::Ref<rw::Slider>, scaleSlider);
  // Their labels, which show the value ("Music 80%").
  RW_FIELD(rw::Ref<rw::Text>, musicLabel);
  RW_FIELD(rw::Ref<rw::Text>, soundLabel);
  RW_FIELD(rw::Ref<rw::Text>, scaleLabel);
  // Switches: a button whose image and "Label" text show on or off.
  RW_FIELD(rw::Ref<rw::Button>, fullscreenSwitch);
  RW_FIELD(rw::Ref<rw::Button>, vsyncSwitch);
  RW_FIELD(rw::Ref<rw::Button>, colourSafeSwitch);
  RW_FIELD(rw::Ref<rw::Button>, ghostSwitch);
  // Steps through the smooth-edge modes; its "Label" text names the one in force.
  RW_FIELD(rw::Ref<rw::Button>, antiAliasingSwitch);
  RW_FIELD(rw::Color, onColor, {0.153f, 0.682f, 0.376f, 1});
  RW_FIELD(rw::Color, offColor, {0.337f, 0.384f, 0.478f, 1});

  void MusicVolumeChanged();
  void SoundVolumeChanged();
  void InterfaceScaleChanged();
  void ToggleFullscreen();
  void ToggleVsync();
  void ToggleColourSafe();
  void ToggleGhost();
  // Off, then the post-process pass, then multisampling, then off again.
  void NextAntiAliasing();

  void Awake() override;
  // The sliders show the settings as they are when the page opens.
  void OnEnable() override;
  void Update() override;

 private:
  void Changed();
};
