/*
 * Keeps a table of clips by name and a mixer, and connects the mixer to an SDL output device on
 * request. Voice calls reach the mixer whether or not a device is open. Once one is, SDL pulls
 * sound through FillFromMixer on its own thread, using a raw pointer to the mixer, so the device
 * has to be closed before the mixer goes.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/ClipSynth.h"
#include "engine/audio/detail/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL asks in bytes, the mixer counts stereo frames of two floats: 4096 bytes are 512 frames.
void FillFromMixer(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<detail::Mixer*>(userdata);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

AudioSystem::AudioSystem(Scene& scene)
    : SceneSystem(scene), m_mixer(std::make_unique<detail::Mixer>(kSampleRate)) {
    for (auto& clip : SynthesiseDefaultClips(kSampleRate)) AddClip(std::move(clip));
}

// The body runs before the members are destroyed, so the callback has ended by the time m_mixer is
// freed.
AudioSystem::~AudioSystem() {
    CloseDevice();
}

// Calling it again with a device open changes nothing. m_subsystemUp records our one
// SDL_InitSubSystem, so that exactly one SDL_QuitSubSystem answers it.
bool AudioSystem::OpenDevice() {
    if (deviceOpen()) return true;
    if (!m_subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(fmt::format("Audio: no audio system ({}); running silently", SDL_GetError()));
            return false;
        }
        m_subsystemUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // ~12 ms: taps must feel immediate
    want.callback = FillFromMixer;
    want.userdata = m_mixer.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our format to whatever the device wants.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL reports failure as device 0. The subsystem is given back too, so a later call starts
    // from the beginning.
    if (m_device == 0) {
        Log::Info(fmt::format("Audio: no output device ({}); running silently", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemUp = false;
        return false;
    }
    // SDL opens a device paused, so old voices are cleared before the callback first runs.
    // Otherwise sounds started while there was no device would all be heard at once.
    m_mixer->StopAll();
    SDL_PauseAudioDevice(m_device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(fmt::format("Audio: output through '{}'", driver ? driver : "unknown"));
    return true;
}

// The device goes before the subsystem it belongs to. Both checks make a second call do nothing,
// as when the destructor follows an explicit close.
void AudioSystem::CloseDevice() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for the callback to finish
        m_device = 0;
    }
    if (m_subsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemUp = false;
    }
}

AudioClipPtr AudioSystem::GetClip(std::string_view name) const {
    auto it = m_clips.find(std::string(name));
    if (it != m_clips.end()) return it->second;
    Log::Warning(fmt::format("Audio: no clip named '{}'", name));
    return nullptr;
}

// Null is ignored. Replacing a clip only changes later lookups: whoever holds the old one keeps it
// alive through their own pointer.
void AudioSystem::AddClip(AudioClipPtr clip) {
    if (!clip) return;
    std::string name = clip->name();
    m_clips[name] = std::move(clip);
}

std::vector<std::string> AudioSystem::clipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : m_clips) names.push_back(name);
    // The hash map has no dependable order, so sorting gives callers the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

void AudioSystem::SetMuted(bool muted) {
    m_mixer->SetMuted(muted);
}
bool AudioSystem::muted() const {
    return m_mixer->muted();
}

void AudioSystem::SetMasterVolume(float volume) {
    // NaN would pass through std::clamp unchanged, so anything not finite becomes full volume
    // first.
    m_mixer->SetMasterVolume(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
}
float AudioSystem::masterVolume() const {
    return m_mixer->masterVolume();
}

uint64_t AudioSystem::StartVoice(AudioClipPtr clip, float volume, float pitch, bool loop) {
    return m_mixer->Start(std::move(clip), volume, pitch, loop);
}
void AudioSystem::StopVoice(uint64_t voice) {
    m_mixer->Stop(voice);
}
void AudioSystem::SetVoiceVolume(uint64_t voice, float volume) {
    m_mixer->SetVolume(voice, volume);
}
size_t AudioSystem::voiceCount() const {
    return m_mixer->voiceCount();
}

// This is the same mixer the callback uses, so a call with a device open moves the voices on an
// extra time.
void AudioSystem::Mix(float* out, int frames) {
    m_mixer->Mix(out, frames);
}

}  // namespace engine
