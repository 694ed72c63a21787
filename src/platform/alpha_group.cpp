/*
 * Walks from the object up its parent chain on each call, multiplying clamped alphas: two enabled
 * groups at 0.5 give 0.25. A null object gives 1.
 */
#include "platform/alpha_group.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/game_object.h"

namespace ink {

INK_REGISTER_COMPONENT(AlphaGroup);

void AlphaGroup::Fields(FieldVisitor& v) {
  v.Field("alpha", alpha);
}

float AlphaGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    for (AlphaGroup* g : t->gameObject()->GetComponents<AlphaGroup>())
      if (g->enabled())
        a *= std::clamp(g->alpha, 0.0f, 1.0f);
  return a;
}

}  // namespace ink
