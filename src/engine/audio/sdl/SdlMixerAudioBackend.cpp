/*
 * Plays clips on SDL_mixer channels and maps each voice id to the channel it occupies. CreateAudio
 * tries Open and falls back to NullAudioBackend; Start converts the clip through ChunkFor, picks a
 * channel and records a new id in its slot. m_channelVoice, m_channelVolume and m_held are indexed
 * by channel and must stay the same size. While paused, Start only notes the sound in m_held, and
 * SetPaused starts it on resume.
 */
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/log/Log.h"

namespace engine {

std::unique_ptr<Audio> CreateAudio(bool headless, Log& log) {
  if (!headless) {
    if (auto device = SdlMixerAudioBackend::Open(log)) {
      return std::make_unique<Audio>(std::move(device), true);
    }
  }
  return std::make_unique<Audio>(std::make_unique<NullAudioBackend>());
}

void SdlMixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(Log& log, const Options& options) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Warnf("No audio device ({}): the game runs silently", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames) != 0) {
    log.Warnf("No audio device ({}): the game runs silently", Mix_GetError());
    // Undoes the init above, as there is no backend yet whose destructor would.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend(log));
  const int channels = Mix_AllocateChannels(std::max(1, options.channels));
  // Sized by the count SDL_mixer reports as allocated, not by the count asked for.
  backend->m_channelVoice.assign(static_cast<std::size_t>(channels), kNoVoice);
  backend->m_channelVolume.assign(static_cast<std::size_t>(channels), 0.0F);
  backend->m_held.assign(static_cast<std::size_t>(channels), std::nullopt);
  Uint16 format = 0;
  // The device may have settled on another rate or layout than requested, so the real values are
  // read back.
  Mix_QuerySpec(&backend->m_frequency, &format, &backend->m_deviceChannels);
  log.Infof("Audio: {} at {} Hz, {} speaker channels, {} voices", SDL_GetCurrentAudioDriver(),
            backend->m_frequency, backend->m_deviceChannels, channels);
  return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  // Halt first: the mixer thread must be done with every chunk before it is freed.
  Mix_HaltChannel(-1);
  // Freed by hand: members are destroyed after this body, when the mixer would already be closed.
  m_chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClipPtr& clip) {
  if (auto it = m_chunks.find(clip.get()); it != m_chunks.end()) return it->second.chunk.get();
  // Loading a WAV image lets SDL_mixer convert rate and channels to whatever the device took.
  const std::vector<std::uint8_t> wav = EncodeWav(*clip);
  // The image is read in place; the load makes its own samples and, given 1, closes rw, so wav
  // need only outlive the next line.
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw == nullptr ? nullptr : Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) m_log.Warnf("Audio clip '{}' cannot be played: {}", clip->Name(), Mix_GetError());
  // A failed clip is cached too, so it is reported once.
  m_chunks.emplace(clip.get(), Cached{clip, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)});
  return chunk;
}

// Converts a clip ahead of its first Start, which then finds it in the cache.
bool SdlMixerAudioBackend::Preload(const AudioClipPtr& clip) {
  return clip && !clip->Empty() && ChunkFor(clip) != nullptr;
}

int SdlMixerAudioBackend::ChannelOf(VoiceId voice) const {
  // Idle slots hold kNoVoice, so searching for it would return a free channel.
  if (voice == kNoVoice) return -1;
  const auto it = std::ranges::find(m_channelVoice, voice);
  return it == m_channelVoice.end() ? -1 : static_cast<int>(it - m_channelVoice.begin());
}

int SdlMixerAudioBackend::FreeChannel() const {
  for (int channel = 0; channel < Channels(); ++channel) {
    // A held sound has not reached the mixer, which reports its channel as idle; without the
    // second test two sounds started during a pause would land on one channel.
    if (Mix_Playing(channel) == 0 && !m_held[static_cast<std::size_t>(channel)]) return channel;
  }
  return -1;
}

void SdlMixerAudioBackend::ApplyVolume(int channel) const {
  const float level =
      std::clamp(m_channelVolume[static_cast<std::size_t>(channel)] * m_masterVolume, 0.0F, 1.0F);
  // Source volume 0.5 under master volume 0.5 gives 0.25, which is 32 of SDL_mixer's 128 steps.
  Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

VoiceId SdlMixerAudioBackend::Start(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->Empty()) return kNoVoice;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (chunk == nullptr) return kNoVoice;
  // Choosing the channel here lets its volume be set before the first sample is mixed.
  const int channel = FreeChannel();
  if (channel < 0) return kNoVoice;
  const auto slot = static_cast<std::size_t>(channel);
  m_channelVolume[slot] = volume;
  if (m_paused) {
    m_held[slot] = Held{chunk, loop};
  } else {
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      m_log.Warnf("Audio clip '{}' did not start: {}", clip->Name(), Mix_GetError());
      return kNoVoice;
    }
  }
  // Overwrites the id of whatever finished on this channel, so that old id is found nowhere and
  // reads as not playing.
  m_channelVoice[slot] = m_nextId++;
  return m_channelVoice[slot];
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  // Halting does not touch a held sound; left in place, it would start on resume.
  m_held[static_cast<std::size_t>(channel)].reset();
  m_channelVoice[static_cast<std::size_t>(channel)] = kNoVoice;
}

void SdlMixerAudioBackend::StopAll() {
  Mix_HaltChannel(-1);
  std::ranges::fill(m_held, std::nullopt);
  std::ranges::fill(m_channelVoice, kNoVoice);
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  m_channelVolume[static_cast<std::size_t>(channel)] = volume;
  ApplyVolume(channel);
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && (m_held[static_cast<std::size_t>(channel)] || Mix_Playing(channel) != 0);
}

void SdlMixerAudioBackend::SetMasterVolume(float volume) {
  m_masterVolume = volume;
  for (int channel = 0; channel < Channels(); ++channel) ApplyVolume(channel);
}

void SdlMixerAudioBackend::SetPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
    for (std::size_t slot = 0; slot < m_held.size(); ++slot) {
      if (!m_held[slot]) continue;
      const int channel = static_cast<int>(slot);
      ApplyVolume(channel);
      if (Mix_PlayChannel(channel, m_held[slot]->chunk, m_held[slot]->loop ? -1 : 0) < 0) {
        m_log.Warnf("A held sound did not start: {}", Mix_GetError());
        // Start already handed this id out, so it is withdrawn here and IsPlaying turns false for
        // it.
        m_channelVoice[slot] = kNoVoice;
      }
      m_held[slot].reset();
    }
  }
}

}  // namespace engine
