/*
 * Stands in for a sound device by appending an event for each play, one-shot, stop and refresh,
 * then answers queries by filtering that list in order. Each event copies the source's name,
 * volume and mute flag when the request arrives, so later changes to the source leave earlier
 * events as they were.
 */
#include "platform/audio/audio_recorder.h"

namespace ink {

AudioRecorder& AudioRecorder::Install() {
  auto recorder = std::make_unique<AudioRecorder>();
  // Taken before the move hands ownership to `Audio`; the reference dangles once another back-end
  // is installed.
  AudioRecorder& ref = *recorder;
  Audio::Install(std::move(recorder));
  return ref;
}

void AudioRecorder::Record(AudioEvent::Kind kind, const AudioSource& source, std::string clip,
                           float scale) {
  // A source at volume 0.5 with a one-shot scale of 0.5 is recorded at 0.25. Only a main-voice
  // play can carry the loop flag.
  events_.push_back({kind, source.name(), std::move(clip), source.volume() * scale, source.mute(),
                     kind == AudioEvent::Kind::kPlay && source.loop()});
}

void AudioRecorder::Play(const AudioSource& source, const AudioClip& clip) {
  Record(AudioEvent::Kind::kPlay, source, clip.path(), 1);
}

void AudioRecorder::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                float volumeScale) {
  Record(AudioEvent::Kind::kOneShot, source, clip.path(), volumeScale);
}

void AudioRecorder::Stop(const AudioSource& source) {
  Record(AudioEvent::Kind::kStop, source, {}, 1);
}

void AudioRecorder::Refresh(const AudioSource& source) {
  Record(AudioEvent::Kind::kRefresh, source, {}, 1);
}

std::vector<std::string> AudioRecorder::Clips(const std::string& source, bool audibleOnly) const {
  std::vector<std::string> out;
  for (const AudioEvent& e : events_) {
    bool play = e.kind == AudioEvent::Kind::kPlay || e.kind == AudioEvent::Kind::kOneShot;
    if (!play || (!source.empty() && e.source != source))
      continue;
    // Judged by the state at the start: unmuting later adds a refresh event but does not make this
    // play count as heard.
    if (audibleOnly && (e.muted || e.volume <= 0))
      continue;
    out.push_back(e.clip);
  }
  return out;
}

std::vector<std::string> AudioRecorder::Played(const std::string& source) const {
  return Clips(source, false);
}

std::vector<std::string> AudioRecorder::Heard(const std::string& source) const {
  return Clips(source, true);
}

}  // namespace ink
