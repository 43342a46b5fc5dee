// The global listener's facade over the running engine's audio system, which outlives scene loads.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace rw {

void AudioListener::SetPause(bool paused) { AudioSystem::Get().SetListenerPause(paused); }
bool AudioListener::pause() { return AudioSystem::Get().listenerPaused(); }
void AudioListener::SetVolume(float volume) { AudioSystem::Get().SetListenerVolume(volume); }
float AudioListener::volume() { return AudioSystem::Get().listenerVolume(); }
void AudioListener::SetMusicVolume(float volume) { AudioSystem::Get().SetMusicVolume(volume); }
float AudioListener::musicVolume() { return AudioSystem::Get().musicVolume(); }
void AudioListener::SetSoundVolume(float volume) { AudioSystem::Get().SetSoundVolume(volume); }
float AudioListener::soundVolume() { return AudioSystem::Get().soundVolume(); }

}  // namespace rw
