/*
 * Registers the opacity component and passes its one value to field visitors.
 */
#include "platform/render/alpha_group.h"

#include "platform/core/component_registry.h"

namespace ink {

INK_REGISTER_COMPONENT(AlphaGroup);

void AlphaGroup::Fields(FieldVisitor& v) {
  v.Field("alpha", alpha);
}

}  // namespace ink
