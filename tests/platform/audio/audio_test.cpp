/*
 * Tests sound at two levels. With AudioRecorder installed, an AudioSource's calls become a list of
 * events that can be compared without a sound device. With a real device open, the tests ask
 * SDL_mixer itself what is playing and how loud, and decode the game's clips to measure their
 * peaks. In both cases the harness comes first, then the back-end, then the sources, since a
 * source plays through whatever is installed. The remaining tests cover clip loading, fields read
 * from JSON, a missing device and haptic pulses.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/audio/haptics.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/host/harness.h"

namespace ink {
namespace {

using Kind = AudioEvent::Kind;

// Clips are then looked up in the test fixtures, where "tone" exists, and not in the game's
// resources.
HarnessOptions Fixtures() {
  HarnessOptions o;
  o.resourceRoots = {INK_TEST_FIXTURES};
  return o;
}

// The game object owns the source. Its name is what AudioRecorder::Played filters by.
AudioSource* MakeSource(const std::string& name) {
  return GameObject::Create(name)->AddComponent<AudioSource>();
}

TEST(AudioClip, LoadsByPathUnderSoundsAndReportsAMissingClipOnce) {
  Harness h(Fixtures());
  auto tone = AudioClip::Load("tone");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->file().filename(), "tone.wav");
  EXPECT_EQ(AudioClip::Load("tone"), tone) << "cached";

  Log::Capture log;
  // Five requests but four distinct paths, as "nothing" comes twice. "../sounds/tone" would lead
  // back to the clip loaded above and is still refused, as are absolute and empty paths.
  for (const char* path : {"nothing", "nothing", "../sounds/tone", "/tmp/tone", ""})
    EXPECT_FALSE(AudioClip::Load(path)) << path;
  EXPECT_EQ(log.lines().size(), 4u) << "one line per distinct path";
}

TEST(AudioSource, PlayRestartsTheMainVoiceAndOneShotsLeaveItsClip) {
  Harness h(Fixtures());
  AudioRecorder& rec = AudioRecorder::Install();
  AudioSource* src = MakeSource("Jingles");
  src->SetClip("tone");
  src->SetVolume(0.5f);
  src->Play();
  src->PlayOneShot("tone", 0.5f);
  src->Play();
  EXPECT_EQ(src->clip(), "tone");
  // SetClip records nothing, so the volume change is event 0 and the first Play is event 1.
  ASSERT_EQ(rec.events().size(), 4u);  // the volume change, then three plays
  EXPECT_EQ(rec.events()[1].kind, Kind::kPlay);
  EXPECT_EQ(rec.events()[2].kind, Kind::kOneShot);
  EXPECT_FLOAT_EQ(rec.events()[1].volume, 0.5f);
  // A one-shot's own volume multiplies that of its source: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(rec.events()[2].volume, 0.25f);
  EXPECT_EQ(rec.Played("Jingles"), (std::vector<std::string>{"tone", "tone", "tone"}));
  EXPECT_TRUE(rec.Played("Other").empty());
}

TEST(AudioSource, MuteKeepsPlayingSilentlyAndVolumeIsClamped) {
  Harness h(Fixtures());
  AudioRecorder& rec = AudioRecorder::Install();
  AudioSource* src = MakeSource("Music");
  src->SetClip("tone");
  src->SetMute(true);
  src->Play();
  src->SetMute(false);
  // Played lists what was started, muted or not; Heard leaves out what started muted or at volume
  // 0.
  EXPECT_EQ(rec.Played(), (std::vector<std::string>{"tone"}));
  EXPECT_TRUE(rec.Heard().empty()) << "started muted";
  for (const AudioEvent& e : rec.events())
    EXPECT_NE(e.kind, Kind::kStop) << "muting never stops the source";
  EXPECT_FALSE(rec.events().back().muted);

  src->SetVolume(3);
  EXPECT_FLOAT_EQ(src->volume(), 1);
  src->SetVolume(-1);
  EXPECT_FLOAT_EQ(src->volume(), 0);
  src->PlayOneShot("tone");
  EXPECT_TRUE(rec.Heard().empty()) << "volume 0 is not heard";
}

TEST(AudioSource, NothingPlaysWithoutClipOrWhenInactiveAndDisablingStops) {
  Harness h(Fixtures());
  AudioRecorder& rec = AudioRecorder::Install();
  AudioSource* src = MakeSource("Effects");
  src->Play();
  src->SetClip("missing");
  src->Play();
  src->SetClip("tone");
  src->gameObject()->SetActive(false);
  // Neither Play above left an event, the first for lack of a clip and the second because its clip
  // does not exist. The one event is the stop.
  ASSERT_EQ(rec.events().size(), 1u);
  EXPECT_EQ(rec.events()[0].kind, Kind::kStop) << "deactivation stops the source";
  // Capture begins after the missing clip was tried, so the two lines come from the two calls on
  // the inactive source.
  Log::Capture log;
  src->Play();
  src->PlayOneShot("tone");
  EXPECT_TRUE(rec.Played().empty());
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(AudioSource, FieldsLoadFromSceneJson) {
  Harness h;
  AudioSource* src = MakeSource("Music");
  auto doc = ParseJson(R"({"clip": "music_menu", "volume": 0.7, "mute": true, "loop": true,
                           "stream": true})");
  ASSERT_TRUE(doc);
  JsonFieldReader reader(*doc);
  // Runs the same Fields description that scene loading uses; ok() then tells whether every value
  // had a fitting type.
  src->Fields(reader);
  EXPECT_TRUE(reader.ok());
  EXPECT_EQ(src->clip(), "music_menu");
  EXPECT_FLOAT_EQ(src->volume(), 0.7f);
  EXPECT_TRUE(src->mute() && src->loop() && src->stream());
}

// The real back-end, on the driver the environment names (the dummy driver in tests).
TEST(AudioDevice, PlaysStreamsMutesAndClosesOnTheSoundDevice) {
  Harness h(Fixtures());
  Log::Capture log;
  auto device = Audio::OpenDevice();
  ASSERT_TRUE(device) << (log.lines().empty() ? "" : log.lines().front());
  Audio::Install(std::move(device));

  AudioSource* music = MakeSource("Music");
  music->SetClip("tone");
  music->SetLoop(true);
  music->SetStream(true);
  music->Play();
  AudioSource* jingles = MakeSource("Jingles");
  jingles->SetClip("tone");
  jingles->Play();
  EXPECT_TRUE(Mix_PlayingMusic());
  // Mix_Playing counts mixer channels. Streamed music has no channel, so the 1 is the jingle
  // alone.
  EXPECT_EQ(Mix_Playing(-1), 1);
  // Passing -1 asks for the level without changing it. It is kept so that unmuting can be checked
  // to restore exactly this value.
  const int audibleMusicLevel = Mix_VolumeMusic(-1);
  EXPECT_GT(audibleMusicLevel, 0);

  // Far more one-shots than channels: the oldest one-shots give way, the jingle never does.
  for (int i = 0; i < 40; ++i)
    jingles->PlayOneShot("tone");
  constexpr int kPlayingAtMost = 1 + 24;  // the jingle's own channel and the one-shot pool
  EXPECT_EQ(Mix_Playing(-1), kPlayingAtMost);
  // The jingle was the first sound to take a channel, so it holds channel 0 and must still be
  // there after 40 one-shots.
  EXPECT_TRUE(Mix_Playing(0));
  jingles->SetMute(true);
  music->SetMute(true);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  for (int ch = 0; ch < 32; ++ch) {
    if (Mix_Playing(ch)) {
      EXPECT_EQ(Mix_Volume(ch, -1), 0) << "channel " << ch;
    }
  }
  EXPECT_TRUE(Mix_PlayingMusic()) << "muted, still playing";
  EXPECT_EQ(Mix_Playing(-1), kPlayingAtMost);
  music->SetMute(false);
  EXPECT_EQ(Mix_VolumeMusic(-1), audibleMusicLevel);

  // Stopping a source ends its one-shots as well as its main voice, so all 25 channels fall silent
  // while the music goes on.
  jingles->Stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(Mix_PlayingMusic());
  Destroy(music->gameObject());
  // Destroy takes effect during a frame, so the music stops only after this step.
  h.Step();
  EXPECT_FALSE(Mix_PlayingMusic()) << "a destroyed source stops";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  // Leaves no back-end installed for the tests that follow.
  Audio::Install(nullptr);
}

TEST(AudioDevice, EveryGameClipDecodes) {
  Harness h;
  Log::Capture log;
  ScopedAudioDevice device;
  AudioSource* src = MakeSource("Check");
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(INK_DEFAULT_RESOURCES "/sounds")) {
    // Clips are named without extension, hence the stem. A clip that cannot be decoded shows up as
    // a log line, checked below.
    src->PlayOneShot(entry.path().stem().string());
    ++clips;
  }
  // Guards against a wrong or nearly empty folder, where the loop would prove nothing.
  EXPECT_GT(clips, 10);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The highest sample of a decoded sound, as a share of full scale.
double Peak(const Mix_Chunk& chunk) {
  // Right only for 16-bit samples in native byte order, the format that the peak test below
  // asserts. Channels are interleaved, so the peak is taken over all of them.
  const auto* samples = reinterpret_cast<const int16_t*>(chunk.abuf);
  int top = 0;
  // alen counts bytes, so it is divided by the sample size. Each sample is widened to int first,
  // because the absolute value of -32768 does not fit in 16 bits.
  for (size_t i = 0; i < chunk.alen / sizeof(int16_t); ++i)
    top = std::max(top, std::abs(int{samples[i]}));
  return top / 32768.0;
}

// A share of 1 gives 0 dB and 0.5 gives about -6. Silence gives minus infinity, which passes any
// upper limit.
double DecibelsFullScale(double share) {
  return 20 * std::log10(share);
}

std::filesystem::path GameSound(const std::string& clip) {
  return std::filesystem::path(INK_DEFAULT_RESOURCES "/sounds") / (clip + ".ogg");
}

// The clip of `clips` with the highest peak, decoded as the mixer does.
std::pair<std::string, double> Loudest(std::initializer_list<const char*> clips) {
  // Starts at -1 so that even a silent clip, with peak 0, is chosen over no clip. On equal peaks
  // the earlier one stays.
  std::pair<std::string, double> loudest{"", -1};
  for (const char* clip : clips) {
    // Needs an open device, since the mixer converts the clip to the device's format while
    // loading.
    Mix_Chunk* chunk = Mix_LoadWAV(GameSound(clip).c_str());
    EXPECT_TRUE(chunk) << clip;
    if (!chunk)
      continue;
    if (double peak = Peak(*chunk); peak > loudest.second)
      loudest = {clip, peak};
    Mix_FreeChunk(chunk);
  }
  return loudest;
}

TEST(AudioDevice, EveryGameClipPeaksThreeDecibelsBelowFullScaleOrLower) {
  Harness h;
  ScopedAudioDevice device;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
  ASSERT_EQ(format, AUDIO_S16SYS);
  for (const auto& entry : std::filesystem::directory_iterator(INK_DEFAULT_RESOURCES "/sounds")) {
    Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str());
    ASSERT_TRUE(chunk) << entry.path();
    // -3 dB is a peak of about 0.708 of full scale.
    EXPECT_LE(DecibelsFullScale(Peak(*chunk)), -3.0) << entry.path().filename();
    Mix_FreeChunk(chunk);
  }
}

// SDL_mixer clips the sum of its voices at full scale. The loudest music, jingle, sting and
// click, all at full volume and started together, are added here at the levels the mixer gives
// them; their peaks added up bound every moment of that mix, however the clips line up.
TEST(AudioDevice, TheLoudestClipsPlayingTogetherStayBelowFullScale) {
  Harness h;
  Log::Capture log;
  ScopedAudioDevice device;
  const auto music = Loudest({"music_menu", "music_play"});
  const auto jingle = Loudest({"jingle_win_0", "jingle_win_1", "jingle_lose_0", "jingle_lose_1",
                               "jingle_lose_2", "popup_win_0", "popup_win_1"});
  const auto sting = Loudest({"sting_win", "sting_lose"});

  AudioSource* musicSource = MakeSource("Music");
  musicSource->SetStream(true);
  musicSource->SetLoop(true);
  musicSource->SetClip(music.first);
  musicSource->Play();
  AudioSource* other = MakeSource("SoundOther");
  other->SetClip(jingle.first);
  other->Play();
  other->PlayOneShot(sting.first);
  MakeSource("SoundBtnClick")->PlayOneShot("click");
  ASSERT_TRUE(Mix_PlayingMusic());
  // Jingle, sting and click take one channel each; the music is streamed and is not counted.
  ASSERT_EQ(Mix_Playing(-1), 3);

  // Volumes run from 0 to MIX_MAX_VOLUME, which is 128, so a peak of 0.7 at volume 64 adds 0.35.
  // The music's peak comes from Loudest, because a stream has no chunk to measure.
  double sum = music.second * Mix_VolumeMusic(-1) / MIX_MAX_VOLUME;
  for (int ch = 0; ch < 32; ++ch)
    if (Mix_Playing(ch))
      sum += Peak(*Mix_GetChunk(ch)) * Mix_Volume(ch, -1) / MIX_MAX_VOLUME;
  EXPECT_LT(sum, 1.0) << music.first << " + " << jingle.first << " + " << sting.first
                      << " + click peak at " << DecibelsFullScale(sum) << " dBFS";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(AudioDevice, WithoutADeviceTheGameIsSilentAndSaysSoOnce) {
  Harness h(Fixtures());
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Log::Capture log;
  auto device = Audio::OpenDevice();
  // Put back before the first check, so that a failing ASSERT cannot leave the false driver set
  // for later tests.
  if (saved)
    setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(device);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("plays silently"), std::string::npos);
  Audio::Install(std::move(device));
  // With an empty back-end installed, playing must simply do nothing.
  MakeSource("Music")->PlayOneShot("tone");
}

TEST(Haptics, APulseReachesTheRecorderAndWithoutControllerDoesNothing) {
  Harness h;
  int pulses = 0;
  Haptics::SetPulseRecorderForTests([&] { ++pulses; });
  Haptics::PulseMedium();
  Haptics::PulseMedium();
  EXPECT_EQ(pulses, 2);
  // The recorder refers to the local `pulses`, so it has to be removed before the test returns.
  Haptics::SetPulseRecorderForTests(nullptr);
  Haptics::PulseMedium();
  EXPECT_EQ(pulses, 2);
}

}  // namespace
}  // namespace ink
