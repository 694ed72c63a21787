/*
 * Keeps a list of the enabled cameras and converts between world units and pixels for an
 * orthographic view. OnEnable() and OnDisable() maintain the list, main() picks from it, and the
 * conversions and views share one pixels-per-unit factor taken from the target's height. The point
 * conversions have y up from the bottom left, while the views built here have y down from the top
 * left.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace ink {

INK_REGISTER_COMPONENT(Camera);

namespace {
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
INK_RUN_STATE_RESET([] { EnabledCameras().clear(); });

// Size 5 and a height of 1000 give 100 pixels per unit. The lower bound keeps a size of zero or
// less from dividing by zero.
float PixelsPerUnit(float orthographicSize, int height) {
  return float(height) / (2 * std::max(orthographicSize, 1e-4f));
}
}  // namespace

void Camera::Fields(FieldVisitor& v) {
  v.Field("orthographicSize", orthographicSize);
  v.Field("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
  EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
  std::erase(EnabledCameras(), this);
}

Camera* Camera::main() {
  auto& cams = EnabledCameras();
  for (Camera* c : cams)
    if (c->gameObject()->CompareTag("MainCamera"))
      return c;
  return cams.empty() ? nullptr : cams.front();
}

int Camera::pixelWidth() const {
  return Screen::width();
}

int Camera::pixelHeight() const {
  return Screen::height();
}

float Camera::aspect() const {
  return float(Screen::width()) / float(Screen::height());
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Vec3 cam = transform().position();
  float ppu = PixelsPerUnit(orthographicSize, Screen::height());
  return {cam.x + (screen.x - Screen::width() * 0.5f) / ppu,
          cam.y + (screen.y - Screen::height() * 0.5f) / ppu, cam.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 cam = transform().position();
  float ppu = PixelsPerUnit(orthographicSize, Screen::height());
  return {(world.x - cam.x) * ppu + Screen::width() * 0.5f,
          (world.y - cam.y) * ppu + Screen::height() * 0.5f, world.z - cam.z};
}

View Camera::MakeView(Vec2 position, float orthographicSize, int width, int height) {
  View v;
  v.pixelWidth = width;
  v.pixelHeight = height;
  v.pixelsPerUnit = PixelsPerUnit(orthographicSize, height);
  v.worldToPixels.m[0][0] = v.pixelsPerUnit;
  v.worldToPixels.m[1][1] = -v.pixelsPerUnit;
  // Puts `position` at the middle of the target: for x = 2, 100 pixels per unit and width 800 the
  // offset is 400 - 200 = 200, so world x = 2 lands on 400.
  v.worldToPixels.t = {width * 0.5f - position.x * v.pixelsPerUnit,
                       height * 0.5f + position.y * v.pixelsPerUnit, 0};
  return v;
}

View Camera::ViewFor(int width, int height) const {
  return MakeView(transform().position().xy(), orthographicSize, width, height);
}

View Camera::MainView(int width, int height) {
  if (Camera* c = main())
    return c->ViewFor(width, height);
  return MakeView({}, 5, width, height);
}

}  // namespace ink
