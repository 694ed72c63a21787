#pragma once

// particles: short bursts of small vector shapes (paper confetti, stars, dots) thrown from a
// point or a box, pulled by gravity and air drag, fading out at the end of their life. Uses
// base, core and the draw list of render; whoever owns the burst decides when it fires.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/render.h"

namespace ink {

/// How a burst throws its particles. Lengths are in the units of the emitting object's local
/// space (world units in the world, canvas units under a canvas), times in seconds.
struct BurstShape {
  /// Particles per burst; a burst never holds more than `kMaxCount`.
  int32_t count = 40;
  static constexpr int32_t kMaxCount = 600;
  /// Starting points are spread over a box of this size around the origin.
  Vec2 emitBox{0, 0};
  /// Mean direction of the throw in degrees (0 is +x, 90 straight up) and the whole width of
  /// the cone around it.
  float direction = 90;
  float spread = 120;
  /// Range of the starting speed.
  Vec2 speed{3, 7};
  /// Range of the life of a particle; a particle fades over the last `fade` part of it.
  Vec2 lifetime{1, 1.6f};
  float fade = 0.35f;
  /// Downward pull, and the share of its speed a particle loses per second to the air.
  float gravity = 9;
  float drag = 1.2f;
  /// Range of the size (the long side of a paper, the width of a star).
  Vec2 size{0.14f, 0.24f};
  /// Largest turning speed in degrees per second, either way.
  float spin = 540;
  /// The part of the particles that are stars; of the others, `dotShare` are dots and the
  /// rest are paper strips.
  float starShare = 0.3f;
  float dotShare = 0;
  /// Each particle takes one of these colours; none gives white.
  std::vector<Color> colors;
  /// The same seed throws the same burst.
  int32_t seed = 1;

  void Fields(FieldVisitor& v);
};

enum class ParticleShape : int32_t { kPaper, kStar, kDot };

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float angle = 0;  // degrees
  float spin = 0;   // degrees per second
  float age = 0;
  float life = 1;
  float size = 0.2f;
  /// Where a paper strip is in its tumble, so that strips do not flip in step.
  float phase = 0;
  ParticleShape shape = ParticleShape::kPaper;
  Color color;
};

/// The particles of bursts in flight; those whose life is over are dropped, and the memory goes
/// back when none is left.
class ParticleSet {
 public:
  /// Adds one burst's particles around `origin`.
  void Emit(const BurstShape& burst, Vec2 origin = {});
  /// Moves every particle on by `seconds` and drops those whose life is over.
  void Advance(float seconds, const BurstShape& burst);
  void Clear();

  std::span<const Particle> particles() const { return particles_; }
  bool empty() const { return particles_.empty(); }
  /// How many particles the set has room for without asking for memory.
  size_t capacity() const { return particles_.capacity(); }

  /// Opacity of `p`: full, then falling to 0 over the last `fade` part of its life.
  static float Opacity(const Particle& p, float fade);
  /// The outline `p` is drawn with this instant, in its local units (before size and turn).
  static std::span<const Vec2> Outline(const Particle& p);
  /// Width factor of a tumbling paper strip (1 face on, small edge on); 1 for other shapes.
  static float Tumble(const Particle& p);

 private:
  std::vector<Particle> particles_;
  uint64_t draws_ = 0;
};

/// A renderer that fires a burst when it is enabled (or when asked) and draws its particles in
/// the object's local space; with `destroyWhenDone` the object goes once the last particle has
/// faded.
///   {"type": "ParticleBurst", "count": 60, "speed": [4, 8], "colors": ["#E63946", ...],
///    "sortingOrder": 39}
class ParticleBurst : public Renderer {
  INK_COMPONENT(ParticleBurst)
 public:
  BurstShape burst;
  bool playOnEnable = true;
  /// Goes on while the game's time is stopped or slowed.
  bool unscaledTime = false;
  bool destroyWhenDone = false;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void OnEnable() override;
  void Update() override;
  void Draw(DrawList& list) override;

  /// Throws one burst from the object's origin.
  void Play();
  const ParticleSet& set() const { return set_; }

 private:
  ParticleSet set_;
  bool played_ = false;
};

}  // namespace ink
