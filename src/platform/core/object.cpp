/*
 * Numbers objects from 1 and clears their shared token on destruction, emptying links.
 */
#include "platform/core/object.h"

namespace ink {

namespace {
uint64_t next_object_id = 1;
}

Object::Object() : id_(next_object_id++), token_(std::make_shared<LifeToken>()) {}

Object::~Object() {
  token_->alive = false;
}

}  // namespace ink
