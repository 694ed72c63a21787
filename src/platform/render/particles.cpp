/*
 * Simulates and draws a short shower of paper, star and dot shapes. Play emits a batch of
 * particles from the burst's settings, Update moves and ages them and drops the dead, and Draw
 * works out opacity, growth and tumble afresh from each particle's age. Positions are in the
 * object's local space, so particles in flight follow its transform. Speed, size, colour and the
 * like are fixed at emission, while gravity, drag and fade are read from the burst as it is now
 * and so also affect live particles.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/core/time.h"

namespace ink {

INK_REGISTER_COMPONENT(ParticleBurst);

namespace {

// A burst has its own numbers: drawing from the game's stream would change what the game
// draws after a win (the same level must replay the same way with or without the show).
class SplitMix {
 public:
  explicit SplitMix(uint64_t seed) : state_(seed) {}
  // The top 24 bits fit a float exactly, so the result starts at 0 and never reaches 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  float Between(Vec2 range) { return range.x + (range.y - range.x) * Unit(); }

 private:
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// The outlines fit a unit square around the origin, so Draw can scale them by the particle's size
// alone.
constexpr std::array<Vec2, 4> kPaper{
    {{-0.5f, -0.28f}, {0.5f, -0.28f}, {0.5f, 0.28f}, {-0.5f, 0.28f}}};

constexpr std::array<Vec2, 10> MakeStar() {
  std::array<Vec2, 10> star{};
  // Five points, cos and sin of 90° + k·36°, outer radius 0.5 and inner 0.21.
  constexpr float c[10] = {0.0f, -0.58779f, -0.95106f, -0.95106f, -0.58779f,
                           0.0f, 0.58779f,  0.95106f,  0.95106f,  0.58779f};
  constexpr float s[10] = {1.0f,  0.80902f,  0.30902f,  -0.30902f, -0.80902f,
                           -1.0f, -0.80902f, -0.30902f, 0.30902f,  0.80902f};
  for (int i = 0; i < 10; ++i) {
    // Even corners are the tips and odd ones the notches; corner 0 points straight up.
    float r = i % 2 == 0 ? 0.5f : 0.21f;
    star[i] = {c[i] * r, s[i] * r};
  }
  return star;
}
constexpr std::array<Vec2, 10> kStar = MakeStar();

constexpr std::array<Vec2, 8> kDot{{{0.5f, 0},
                                    {0.35355f, 0.35355f},
                                    {0, 0.5f},
                                    {-0.35355f, 0.35355f},
                                    {-0.5f, 0},
                                    {-0.35355f, -0.35355f},
                                    {0, -0.5f},
                                    {0.35355f, -0.35355f}}};

// A particle grows to its size over its first moment, so a burst opens instead of appearing.
constexpr float kGrowSeconds = 0.08f;

}  // namespace

void BurstShape::Fields(FieldVisitor& v) {
  v.Field("count", count);
  v.Field("emitBox", emitBox);
  v.Field("direction", direction);
  v.Field("spread", spread);
  v.Field("speed", speed);
  v.Field("lifetime", lifetime);
  v.Field("fade", fade);
  v.Field("gravity", gravity);
  v.Field("drag", drag);
  v.Field("size", size);
  v.Field("spin", spin);
  v.Field("starShare", starShare);
  v.Field("dotShare", dotShare);
  v.Field("colors", colors);
  v.Field("seed", seed);
}

// ---------------------------------------------------------------------------------------------

void ParticleSet::Emit(const BurstShape& burst, Vec2 origin) {
  // The multiplier copies the 32-bit seed into both halves of the state. Adding draws_ makes a
  // second burst with the same seed scatter differently, yet a rerun repeats both.
  SplitMix random(static_cast<uint64_t>(static_cast<uint32_t>(burst.seed)) * 0x100000001ull +
                  draws_++);
  int count = std::clamp(burst.count, 0, BurstShape::kMaxCount);
  // The limit holds for old and new particles together, so a burst may add fewer than it asks for,
  // or none.
  count = std::min<int>(count, BurstShape::kMaxCount - static_cast<int>(particles_.size()));
  // The floor keeps life above zero, since Opacity divides by it.
  Vec2 life{std::max(burst.lifetime.x, 0.01f), std::max(burst.lifetime.y, 0.01f)};
  for (int i = 0; i < count; ++i) {
    Particle p;
    // The order of the random draws is part of the look: adding, removing or swapping one changes
    // what a given seed produces. Braces evaluate left to right, so x is drawn before y.
    p.position = origin + Vec2{(random.Unit() - 0.5f) * burst.emitBox.x,
                               (random.Unit() - 0.5f) * burst.emitBox.y};
    // Spread is the full angle: direction 90 with spread 40 gives headings from 70 to 110 degrees.
    float heading = (burst.direction + (random.Unit() - 0.5f) * burst.spread) * kDeg2Rad;
    float speed = random.Between(burst.speed);
    p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
    p.angle = random.Unit() * 360;
    p.spin = (random.Unit() * 2 - 1) * burst.spin;
    p.life = random.Between(life);
    p.size = random.Between(burst.size);
    p.phase = random.Unit() * 2 * kPi;
    float kind = random.Unit();
    // With starShare 0.2 and dotShare 0.3, a kind of 0.1 is a star, 0.4 a dot and 0.7 paper.
    // Shares that add up to 1 leave no paper.
    p.shape = kind < burst.starShare                    ? ParticleShape::kStar
              : kind < burst.starShare + burst.dotShare ? ParticleShape::kDot
                                                        : ParticleShape::kPaper;
    // With three colours a draw of 0.7 gives 2.1, so index 2. An empty list means white and takes
    // no draw.
    p.color =
        burst.colors.empty()
            ? Color{1, 1, 1, 1}
            : burst.colors[std::min(burst.colors.size() - 1,
                                    static_cast<size_t>(random.Unit() * burst.colors.size()))];
    particles_.push_back(p);
  }
}

void ParticleSet::Advance(float seconds, const BurstShape& burst) {
  if (seconds <= 0 || particles_.empty())
    return;
  // Exponential decay keeps drag independent of the frame rate: two steps of 0.1 s slow a particle
  // by the same factor as one of 0.2 s. Negative drag counts as none.
  float keep = std::exp(-std::max(burst.drag, 0.0f) * seconds);
  for (Particle& p : particles_) {
    p.velocity.y -= burst.gravity * seconds;
    p.velocity = p.velocity * keep;
    p.position = p.position + p.velocity * seconds;
    p.angle += p.spin * seconds;
    p.age += seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (particles_.empty())
    Clear();
}

void ParticleSet::Clear() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<Particle>().swap(particles_);
}

// Fade is the last share of the life: with life 2, age 1.8 and fade 0.25, a tenth is left and the
// opacity is 0.4. Without a fade the particle stays opaque until its end.
float ParticleSet::Opacity(const Particle& p, float fade) {
  float left = (p.life - p.age) / p.life;
  if (fade <= 0 || left >= fade)
    return left > 0 ? 1 : 0;
  return std::max(left / fade, 0.0f);
}

std::span<const Vec2> ParticleSet::Outline(const Particle& p) {
  switch (p.shape) {
    case ParticleShape::kStar:
      return kStar;
    case ParticleShape::kDot:
      return kDot;
    case ParticleShape::kPaper:
      break;
  }
  return kPaper;
}

float ParticleSet::Tumble(const Particle& p) {
  if (p.shape != ParticleShape::kPaper)
    return 1;
  // Narrowing the paper by a cosine of its age makes it seem to turn over. The floor keeps it
  // visible edge-on, and the random phase puts the pieces out of step.
  return std::max(std::abs(std::cos(p.age * 9 + p.phase)), 0.15f);
}

// ---------------------------------------------------------------------------------------------

void ParticleBurst::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  // Uses the same visitor, so the burst's fields sit beside the component's own and their names
  // must not clash.
  burst.Fields(v);
  v.Field("playOnEnable", playOnEnable);
  v.Field("unscaledTime", unscaledTime);
  v.Field("destroyWhenDone", destroyWhenDone);
}

bool ParticleBurst::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<ParticleBurst> table{{"Play", &ParticleBurst::Play}};
  return table.Call(*this, op, arg);
}

void ParticleBurst::OnEnable() {
  if (playOnEnable)
    Play();
}

void ParticleBurst::Play() {
  set_.Emit(burst);
  played_ = true;
}

void ParticleBurst::Update() {
  set_.Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(), burst);
  // Without played_, an object still waiting for its first Play would be destroyed for having no
  // particles.
  if (destroyWhenDone && played_ && set_.empty())
    Destroy(gameObject());
}

void ParticleBurst::Draw(DrawList& list) {
  if (set_.empty())
    return;
  Affine local = transform().LocalToWorld();
  for (const Particle& p : set_.particles()) {
    float alpha = ParticleSet::Opacity(p, burst.fade);
    if (alpha <= 0)
      continue;
    float grow = std::min(p.age / kGrowSeconds, 1.0f);
    float a = p.angle * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    float sx = p.size * grow * ParticleSet::Tumble(p), sy = p.size * grow;
    // Scales first, then turns, so the tumble narrows a particle along its own x axis whatever its
    // angle.
    Affine m;
    m.m[0][0] = c * sx;
    m.m[0][1] = s * sx;
    m.m[1][0] = -s * sy;
    m.m[1][1] = c * sy;
    m.t = {p.position.x, p.position.y, 0};
    Color color = p.color;
    color.a *= alpha;
    list.FillPolygon(local * m, ParticleSet::Outline(p), color);
  }
}

}  // namespace ink
