// The second settings page: sliders and switches to the desktop settings, applied and saved on every change.
#include "frontend/MoreSettings.h"

#include <cmath>

#include "frontend/MenuSteps.h"
#include "platform/core/Log.h"
#include "platform/os/DisplayMode.h"
#include "platform/ui/Image.h"
#include "services/DesktopSettings.h"

// Keeps a page of controls in step with the active desktop settings. Each operation registered
// here writes one setting, then goes through Changed, which applies, saves and redraws. Sliders
// take their positions from the settings only when the page is enabled, while labels and switches
// are redrawn on every update, so a setting changed elsewhere shows on those as well.
RW_COMPONENT(MoreSettings) {
  t.SinglePerObject();
  t.Op("MusicVolumeChanged", &MoreSettings::MusicVolumeChanged);
  t.Op("SoundVolumeChanged", &MoreSettings::SoundVolumeChanged);
  t.Op("InterfaceScaleChanged", &MoreSettings::InterfaceScaleChanged);
  t.Op("ToggleFullscreen", &MoreSettings::ToggleFullscreen);
  t.Op("ToggleVsync", &MoreSettings::ToggleVsync);
  t.Op("ToggleColourSafe", &MoreSettings::ToggleColourSafe);
  t.Op("ToggleGhost", &MoreSettings::ToggleGhost);
  t.Op("NextAntiAliasing", &MoreSettings::NextAntiAliasing);
}

namespace {

// Rounds to the nearest whole percent, so 49.6 gives 50. Without a slider the fallback comes back,
// and a change handler then writes the setting's own value again.
int Percent(const rw::Ref<rw::Slider>& slider, int fallback) {
  return slider ? static_cast<int>(std::lround(slider->value)) : fallback;
}

void Show(const rw::Ref<rw::Slider>& slider, int percent) {
  // A slider under the player's finger keeps its position. Setting it without notifying keeps this
  // write from returning as a change, which would apply and save the settings again.
  if (slider && !slider->dragging()) slider->SetValueWithoutNotify(static_cast<float>(percent));
}

void Label(const rw::Ref<rw::Text>& label, const char* name, int percent) {
  if (label) label->text = rw::Format("{} {}%", name, percent);
}

// The image is looked up on the button's own object, the text among its children too; a button
// lacking either still shows the other.
void Look(const rw::Ref<rw::Button>& button, bool on, const rw::Color& onColor, const rw::Color& offColor) {
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<rw::Image>()) image->color = on ? onColor : offColor;
  if (auto* text = button->gameObject().GetComponentInChildren<rw::Text>()) text->text = on ? "ON" : "OFF";
}

const char* EdgesLabel(rw::AntiAliasing mode) {
  switch (mode) {
    case rw::AntiAliasing::Off: return "OFF";
    case rw::AntiAliasing::Fxaa: return "FXAA";
    case rw::AntiAliasing::Multisample: return "MSAA";
  }
  // Reached only by a value that matches none of the enumerators above, such as one cast from a
  // number.
  return "OFF";
}

}  // namespace

void MoreSettings::Awake() { MenuSteps::WarnUnsetReferences(*this); }

void MoreSettings::OnEnable() {
  const DesktopSettings& s = ActiveDesktopSettings();
  Show(musicSlider, s.musicVolume);
  Show(soundSlider, s.soundVolume);
  Show(scaleSlider, s.interfaceScale);
  // Fills the labels and switches at once instead of leaving old ones up until the next update.
  Update();
}

void MoreSettings::Update() {
  const DesktopSettings& s = ActiveDesktopSettings();
  // While a drag holds the interface scale back until the finger lifts, its label already tells where it is.
  Label(musicLabel, "Music", s.musicVolume);
  Label(soundLabel, "Sounds", s.soundVolume);
  Label(scaleLabel, "Interface", Percent(scaleSlider, s.interfaceScale));
  Look(fullscreenSwitch, s.fullscreen, onColor, offColor);
  Look(vsyncSwitch, s.vsync, onColor, offColor);
  Look(colourSafeSwitch, s.colourSafe, onColor, offColor);
  Look(ghostSwitch, s.ghost, onColor, offColor);
  Look(antiAliasingSwitch, s.antiAliasing != rw::AntiAliasing::Off, onColor, offColor);
  // Must come after Look, which has just written ON or OFF into the same text: with Fxaa the
  // switch takes the on colour and ends up reading "FXAA".
  if (antiAliasingSwitch) {
    if (auto* text = antiAliasingSwitch->gameObject().GetComponentInChildren<rw::Text>()) {
      text->text = EdgesLabel(s.antiAliasing);
    }
  }
}

// Call this after writing the setting, since all three steps work from the active settings.
void MoreSettings::Changed() {
  ApplyDesktopSettings();
  SaveDesktopSettings();
  Update();
}

void MoreSettings::MusicVolumeChanged() {
  ActiveDesktopSettings().musicVolume = Percent(musicSlider, ActiveDesktopSettings().musicVolume);
  Changed();
}

void MoreSettings::SoundVolumeChanged() {
  ActiveDesktopSettings().soundVolume = Percent(soundSlider, ActiveDesktopSettings().soundVolume);
  Changed();
}

void MoreSettings::InterfaceScaleChanged() {
  ActiveDesktopSettings().interfaceScale = Percent(scaleSlider, ActiveDesktopSettings().interfaceScale);
  Changed();
}

void MoreSettings::ToggleFullscreen() {
  DesktopSettings& s = ActiveDesktopSettings();
  s.fullscreen = !s.fullscreen;
  // Passes the flipped value, so it has to follow the flip.
  rw::SetWindowFullscreen(s.fullscreen);
  Changed();
}

void MoreSettings::ToggleVsync() {
  DesktopSettings& s = ActiveDesktopSettings();
  s.vsync = !s.vsync;
  rw::SetWindowVsync(s.vsync);
  Changed();
}

void MoreSettings::ToggleColourSafe() {
  DesktopSettings& s = ActiveDesktopSettings();
  s.colourSafe = !s.colourSafe;
  Changed();
}

void MoreSettings::ToggleGhost() {
  DesktopSettings& s = ActiveDesktopSettings();
  s.ghost = !s.ghost;
  Changed();
}

// Goes from Off to Fxaa to Multisample and back to Off, so three presses return to the start. A
// value outside these three is left as it is, yet still applied and saved.
void MoreSettings::NextAntiAliasing() {
  DesktopSettings& s = ActiveDesktopSettings();
  switch (s.antiAliasing) {
    case rw::AntiAliasing::Off: s.antiAliasing = rw::AntiAliasing::Fxaa; break;
    case rw::AntiAliasing::Fxaa: s.antiAliasing = rw::AntiAliasing::Multisample; break;
    case rw::AntiAliasing::Multisample: s.antiAliasing = rw::AntiAliasing::Off; break;
  }
  Changed();
}
