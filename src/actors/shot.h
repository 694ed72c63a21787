#pragma once

namespace ink {

class GameObject;
class ObjectController;

/// Fires a shot: a copy of `shotTemplate` at `spawnPoint` (position and rotation), armed
/// (`canActive`, object activated, `ActiveMe`), with the shot sound. Returns the copy's actor, or
/// nullptr when there is no template. Without a spawn point the copy appears where the template
/// sits.
ObjectController* FireShot(ObjectController* shotTemplate, GameObject* spawnPoint);

}  // namespace ink
