// The audio subsystem over SDL_mixer, with a silent stand-in for the device when there is none.
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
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

// A loop played at its own speed: the mixer's effect on its channel replaces what the mixer would play with the
// clip read at `ratio` times its rate. Written from the main thread (the ratio) and read on the device's.
struct PitchShift {
  std::shared_ptr<const PcmClip> pcm;
  std::atomic<float> ratio{1};
  double position = 0;  // in the clip's samples
  double clipToDevice = 1;
  int channels = 1;
};

namespace {

void ShiftPitch(int /*channel*/, void* stream, int length, void* data) {
  auto& shift = *static_cast<PitchShift*>(data);
  const std::vector<int16_t>& samples = shift.pcm->samples;
  const size_t count = samples.size();
  if (count == 0) return;
  auto* out = static_cast<int16_t*>(stream);
  const double step = shift.clipToDevice * shift.ratio.load(std::memory_order_relaxed);
  const int frames = length / (2 * shift.channels);
  double at = shift.position;
  for (int f = 0; f < frames; ++f) {
    const auto i = static_cast<size_t>(at);
    const double k = at - static_cast<double>(i);
    const double a = samples[i];
    const double b = samples[(i + 1) % count];
    const auto value = static_cast<int16_t>(std::lround(a + (b - a) * k));
    for (int c = 0; c < shift.channels; ++c) out[f * shift.channels + c] = value;
    at += step;
    if (at >= static_cast<double>(count)) at = std::fmod(at, static_cast<double>(count));
  }
  shift.position = at;
}

void PitchShiftDone(int /*channel*/, void* data) { delete static_cast<PitchShift*>(data); }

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
  const bool known = Mix_QuerySpec(&rate, &format, &channels) != 0;
  deviceRate_ = known && rate > 0 ? rate : kDeviceRate;
  deviceChannelCount_ = known && channels > 0 ? channels : kDeviceChannels;
  deviceTakesPcm_ = known && rate == synth::kSampleRate &&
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
  for (AudioSource* s : sources_) {
    s->channel_ = -1;
    s->channelPitch_ = nullptr;
  }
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
  // Playing on the channel again has ended its effects, the pitch's among them.
  source.channelPitch_ = nullptr;
  AudioSource*& owner = channelOwners_[static_cast<size_t>(channel)];
  // A free channel that still names another source means that source's clip ended on the device.
  if (owner != nullptr && owner != &source) {
    owner->channel_ = -1;
    owner->channelPitch_ = nullptr;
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
  source.channelPitch_ = nullptr;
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
  SyncPitch(source);
  const int volume = static_cast<int>(std::lround(source.EffectiveVolume() * MIX_MAX_VOLUME));
  if (volume != source.channelVolume_) {
    Mix_Volume(source.channel_, volume);
    source.channelVolume_ = volume;
  }
}

// Only a loop whose pitch has left 1 is resampled: every other channel plays its chunk as the mixer does.
void AudioSystem::SyncPitch(AudioSource& source) {
  const float pitch = source.EffectivePitch();
  if (source.channelPitch_ != nullptr) {
    source.channelPitch_->ratio.store(pitch, std::memory_order_relaxed);
    return;
  }
  if (pitch == 1 || !source.loop || source.resolved_ == nullptr || !source.resolved_->pcm) return;
  auto shift = std::make_unique<PitchShift>();
  shift->pcm = source.resolved_->pcm;
  shift->ratio.store(pitch, std::memory_order_relaxed);
  shift->position = std::fmod(source.position_, std::max(source.clipLength(), 1e-3)) * shift->pcm->sampleRate;
  shift->clipToDevice = static_cast<double>(shift->pcm->sampleRate) / deviceRate_;
  shift->channels = deviceChannelCount_;
  if (Mix_RegisterEffect(source.channel_, ShiftPitch, PitchShiftDone, shift.get()) == 0) {
    Log::Warn("{}: the mixer cannot change the pitch of '{}' ({})", source.gameObject().Path(), source.clip,
              Mix_GetError());
    source.pitch = 1;
    return;
  }
  source.channelPitch_ = shift.release();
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
  nlohmann::json levels = nlohmann::json::object();
  for (const AudioSource* s : sources_) {
    if (!s->isPlaying()) continue;
    const std::string entry = s->gameObject().Path() + " (" + s->clip + ")";
    playing.push_back(entry);
    const bool isHeard = s->IsHeard();
    if (isHeard) heard.push_back(entry);
    levels[entry] = {{"volume", isHeard ? s->EffectiveVolume() : 0.0f}, {"pitch", s->EffectivePitch()}};
  }
  out["playing"] = std::move(playing);
  out["heard"] = std::move(heard);
  // How loud (0 when not heard) and how high each playing source is, for following a sound that varies.
  out["levels"] = std::move(levels);
  return out;
}

}  // namespace rw
