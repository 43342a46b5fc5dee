// TimerSoundStopper: the listener volume held at 0 every frame.
#include "actors/TimerSoundStopper.h"

#include "platform/audio/AudioListener.h"

RW_COMPONENT(TimerSoundStopper) {}

void TimerSoundStopper::Update() { rw::AudioListener::SetVolume(0); }
