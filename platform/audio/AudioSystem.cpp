// The audio subsystem over SDL_mixer, with a silent stand-in for the device when there is none.
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipRecipes.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

constexpr int kDeviceRate = 44100;
// The game's sounds are mono and never panned: a mono device mixes half the samples and can play the clips'
// own buffers.
constexpr int kDeviceChannels = 1;
constexpr int kDeviceChunkSamples = 1024;
constexpr int kInitialMixChannels = 32;
// Synthesis shares the machine with the first frames' drawing: a few workers finish the music in time.
constexpr unsigned kMaxSynthesisThreads = 3;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV image, which SDL_mixer converts to whatever format the device was opened with.
std::vector<uint8_t> WavImage(const PcmClip& pcm) {
  const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  PutLe(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(pcm.sampleRate), 4);
  PutLe(out, static_cast<uint32_t>(pcm.sampleRate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  tag("data");
  PutLe(out, dataBytes, 4);
  for (int16_t s : pcm.samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace

AudioSystem::AudioSystem() {
  if (Engine* engine = Engine::Current()) engine->AddDumpContributor("audio", [this] { return Dump(); });
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->system_ = nullptr;
  CloseDevice();
}

AudioSystem& AudioSystem::Get() { return Engine::Get().Ensure<AudioSystem>(); }

bool AudioSystem::OpenDevice() {
  if (deviceOpen_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warn("no audio device ({}); the game carries on silent", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceChunkSamples) != 0) {
    Log::Warn("no audio device ({}); the game carries on silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  deviceOpen_ = true;
  int rate = 0;
  int channels = 0;
  Uint16 format = 0;
  deviceTakesPcm_ = Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == synth::kSampleRate &&
                    format == AUDIO_S16SYS && channels == 1;
  Mix_AllocateChannels(kInitialMixChannels);
  channelOwners_.assign(kInitialMixChannels, nullptr);
  for (auto& [name, clip] : clips_) {
    if (clip && clip->pcm) clip->chunk = MakeChunk(*clip->pcm);
  }
  RenderClipsAhead();
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio device open ({}, {} Hz, {} channel{}); the clips are synthesised in the background",
            driver != nullptr ? driver : "unknown", rate, channels, channels == 1 ? "" : "s");
  for (AudioSource* s : sources_) {
    if (s->playing_ && s->resolved_ != nullptr) StartChannel(*s, *s->resolved_);
  }
  return true;
}

void AudioSystem::RenderClipsAhead() {
  if (synthesis_) return;
  std::vector<std::string> unrendered;
  for (const std::string& name : ClipRecipes::Names()) {
    if (!CachedClip(name)) unrendered.push_back(name);
  }
  if (unrendered.empty()) return;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMaxSynthesisThreads);
  synthesis_ = std::make_unique<ClipSynthesis>(std::move(unrendered), static_cast<int>(threads));
}

void AudioSystem::CloseDevice() {
  if (!deviceOpen_) return;
  for (AudioSource* s : sources_) s->channel_ = -1;
  channelOwners_.clear();
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) {
    if (clip && clip->chunk != nullptr) {
      Mix_FreeChunk(clip->chunk);
      clip->chunk = nullptr;
    }
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen_ = false;
}

bool AudioSystem::HasClip(std::string_view name) { return ClipRecipes::Has(name); }

const AudioClip* AudioSystem::FindClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  std::unique_ptr<AudioClip> clip;
  if (synthesis_ && !deviceOpen_) {
    // Nothing is heard, but lengths and loops are: a clip not started yet is rendered here and now (the workers
    // may all be busy with long ones), one being rendered is waited for; the run goes as on demand.
    if (!synthesis_->Claim(name)) synthesis_->Wait(name);
  } else if (synthesis_ && synthesis_->Pending(name)) {
    synthesis_->Prefer(name);
    clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clips_.emplace(std::string(name), std::move(clip));
    // Finished between the question and now: taken over at once rather than a frame late.
    AdoptFinishedClips();
    return clips_.find(name)->second.get();
  }
  if (auto pcm = RenderCachedClip(name)) {
    clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->length = pcm->length();
    clip->pcm = std::move(pcm);
  }
  // Unknown names are remembered too, so a bad name costs one look-up.
  AudioClip* raw = clip.get();
  clips_.emplace(std::string(name), std::move(clip));
  if (raw != nullptr && deviceOpen_) raw->chunk = MakeChunk(*raw->pcm);
  return raw;
}

void AudioSystem::WaitForClips() {
  if (synthesis_) synthesis_->WaitAll();
  AdoptFinishedClips();
}

void AudioSystem::AdoptFinishedClips() {
  if (!synthesis_) return;
  std::vector<ClipSynthesis::Finished> finished = synthesis_->TakeFinished();
  if (!finished.empty() && !synthesis_->Pending()) {
    // The synthesisers' float tracks are freed by now; the heap hands their pages back rather than keep them.
    malloc_trim(0);
  }
  for (auto& [name, pcm] : finished) {
    const auto it = clips_.find(name);
    // A clip nobody has asked for yet is found in the cache when it is.
    if (it == clips_.end() || !it->second || it->second->pcm || !pcm) continue;
    AudioClip& clip = *it->second;
    clip.length = pcm->length();
    clip.pcm = std::move(pcm);
    if (deviceOpen_) clip.chunk = MakeChunk(*clip.pcm);
    // Looping sources asked for it while it was synthesised; they start from its beginning now.
    for (AudioSource* s : sources_) {
      if (s->playing_ && s->resolved_ == &clip) {
        s->position_ = 0;
        StartChannel(*s, clip);
      }
    }
  }
}

Mix_Chunk* AudioSystem::MakeChunk(const PcmClip& pcm) const {
  if (deviceTakesPcm_ && pcm.sampleRate == synth::kSampleRate) {
    // The mixer only reads the samples; the clip keeps them alive as long as its chunk.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.samples.data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm.samples.size() * sizeof(int16_t)));
    if (chunk == nullptr) Log::Warn("audio: cannot hand a clip to the device ({})", Mix_GetError());
    return chunk;
  }
  const std::vector<uint8_t> image = WavImage(pcm);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
  if (chunk == nullptr) Log::Warn("audio: cannot convert a clip for the device ({})", Mix_GetError());
  return chunk;
}

void AudioSystem::SetListenerPause(bool paused) {
  listenerPaused_ = paused;
  SyncAllChannels();
}

float AudioSystem::CheckedVolume(float volume, float current, const char* what) const {
  if (std::isfinite(volume) && volume >= 0 && volume <= 1) return volume;
  const float fixed = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : current;
  Log::Warn("audio {} volume {} is outside 0..1; using {}", what, volume, fixed);
  return fixed;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = CheckedVolume(volume, listenerVolume_, "listener");
  SyncAllChannels();
}

void AudioSystem::SetMusicVolume(float volume) {
  musicVolume_ = CheckedVolume(volume, musicVolume_, "music");
  SyncAllChannels();
}

void AudioSystem::SetSoundVolume(float volume) {
  soundVolume_ = CheckedVolume(volume, soundVolume_, "sound");
  SyncAllChannels();
}

void AudioSystem::Register(AudioSource& source) { sources_.push_back(&source); }

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::StartChannel(AudioSource& source, const AudioClip& clip) {
  if (!deviceOpen_ || clip.chunk == nullptr) return;
  const int loops = source.loop ? -1 : 0;
  int channel = Mix_PlayChannel(source.channel_, clip.chunk, loops);
  if (channel < 0 && source.channel_ < 0) {
    // Every channel is busy: make room and try again.
    const int count = static_cast<int>(channelOwners_.size()) * 2;
    Mix_AllocateChannels(count);
    channelOwners_.resize(static_cast<size_t>(count), nullptr);
    channel = Mix_PlayChannel(-1, clip.chunk, loops);
  }
  if (channel < 0) {
    Log::Warn("{}: the mixer cannot play '{}' ({})", source.gameObject().Path(), clip.name, Mix_GetError());
    source.channel_ = -1;
    return;
  }
  AudioSource*& owner = channelOwners_[static_cast<size_t>(channel)];
  // A free channel that still names another source means that source's clip ended on the device.
  if (owner != nullptr && owner != &source) {
    owner->channel_ = -1;
    owner->playing_ = false;
    owner->position_ = 0;
  }
  owner = &source;
  source.channel_ = channel;
  source.channelPaused_ = false;
  source.channelVolume_ = -1;
  SyncChannel(source);
}

void AudioSystem::StopChannel(AudioSource& source) {
  if (source.channel_ < 0) return;
  const auto index = static_cast<size_t>(source.channel_);
  if (deviceOpen_ && index < channelOwners_.size() && channelOwners_[index] == &source) {
    Mix_HaltChannel(source.channel_);
    channelOwners_[index] = nullptr;
  }
  source.channel_ = -1;
}

void AudioSystem::SyncChannel(AudioSource& source) {
  if (source.channel_ < 0) return;
  const bool held = source.IsHeldByPause();
  if (held != source.channelPaused_) {
    if (held) {
      Mix_Pause(source.channel_);
    } else {
      Mix_Resume(source.channel_);
    }
    source.channelPaused_ = held;
  }
  const int volume = static_cast<int>(std::lround(source.EffectiveVolume() * MIX_MAX_VOLUME));
  if (volume != source.channelVolume_) {
    Mix_Volume(source.channel_, volume);
    source.channelVolume_ = volume;
  }
}

void AudioSystem::SyncAllChannels() {
  for (AudioSource* s : sources_) SyncChannel(*s);
}

void AudioSystem::Tick(double realDelta) {
  AdoptFinishedClips();
  for (AudioSource* s : sources_) {
    if (!s->playing_) continue;
    // Waits at its start until its clip is synthesised.
    if (s->resolved_ != nullptr && !s->resolved_->pcm) continue;
    if (s->channel_ >= 0 && Mix_Playing(s->channel_) == 0) {
      // The device reached the end first.
      s->Stop();
      continue;
    }
    if (!s->IsHeldByPause()) s->position_ += realDelta;
    const double length = s->clipLength();
    if (s->position_ >= length) {
      if (s->loop && length > 0) {
        s->position_ = std::fmod(s->position_, length);
      } else {
        s->Stop();
        continue;
      }
    }
    SyncChannel(*s);
  }
}

std::optional<AudioSystem::ChannelState> AudioSystem::MixerState(const AudioSource& source) const {
  if (!deviceOpen_ || source.channel_ < 0) return std::nullopt;
  ChannelState state;
  state.channel = source.channel_;
  state.paused = Mix_Paused(source.channel_) != 0;
  state.volume = Mix_Volume(source.channel_, -1);
  return state;
}

nlohmann::json AudioSystem::Dump() const {
  nlohmann::json out = nlohmann::json::object();
  out["paused"] = listenerPaused_;
  out["volume"] = listenerVolume_;
  out["musicVolume"] = musicVolume_;
  out["soundVolume"] = soundVolume_;
  out["device"] = deviceOpen_;
  nlohmann::json heard = nlohmann::json::array();
  nlohmann::json playing = nlohmann::json::array();
  for (const AudioSource* s : sources_) {
    if (!s->isPlaying()) continue;
    const std::string entry = s->gameObject().Path() + " (" + s->clip + ")";
    playing.push_back(entry);
    if (s->IsHeard()) heard.push_back(entry);
  }
  out["playing"] = std::move(playing);
  out["heard"] = std::move(heard);
  return out;
}

}  // namespace rw
