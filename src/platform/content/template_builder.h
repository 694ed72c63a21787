#pragma once

// content: JSON, resource lookup and caching, and the building of object trees from template
// and scene files. Uses base and core.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/json.h"

namespace ink {

class Engine;
class GameObject;
class Component;
class Scene;
class Transform;
class Object;

/// Builds object trees from template or scene JSON, and copies live trees.
/// Objects are built without running any hook; the caller activates them.
///
/// Object JSON: {"name", "tag", "layer" (number or name), "active", "position", "rotation"
/// (Euler degrees, or one number for z), "scale" (vector or number), "components": [{"type":
/// "Name", "enabled": bool, fields...}], "children": [...]}, or {"template": "path", ...} for a
/// copy of another template with its name, active flag and transform replaced. A component whose
/// own fields include one called "type" names its class with "component" instead.
/// Links in fields: "Child/Grandchild" (a path from the template's root; "." is the root),
/// {"template": "path"} (another template), {"scene": "Root/Child"} (an object of the scene
/// the template is copied into).
class TemplateBuilder {
 public:
  /// `engine` null builds template objects owned by `owned`; otherwise live objects.
  TemplateBuilder(Engine* engine, std::string file);
  /// Out of line: destroying the objects it still owns needs the whole `GameObject`.
  ~TemplateBuilder();

  /// Builds one tree under `parent` (nullptr for a root); returns its root or nullptr.
  GameObject* Build(const Json& node, Transform* parent);
  /// Resolves the links of everything built so far. `sceneRoots` are the objects that
  /// {"scene": ...} links search, and bare paths too when building a scene file.
  void ResolveLinks(const std::vector<GameObject*>* sceneRoots, bool sceneFile);

  /// Template objects built with a null engine; the caller takes them.
  std::vector<std::unique_ptr<GameObject>> TakeOwned();

  /// Copies a live or template object tree (fields copied, links inside the tree re-pointed
  /// to the copies, links outside kept). No hooks run.
  static GameObject* Clone(Engine* engine, GameObject* original, Transform* parent);

 private:
  struct Pending {
    Component* component;
    const Json* node;
    GameObject* root;
    std::string objectPath;
    /// Built from an included template: its links are paths from that template's root.
    bool inTemplate;
  };
  GameObject* BuildNode(const Json& node, Transform* parent, GameObject* root, int depth,
                        const std::string& file);
  GameObject* NewObject();
  void ReadObjectHeader(const Json& node, GameObject* go, const std::string& file);
  void Report(const std::string& file, const std::string& objectPath, const std::string& what);

  Engine* engine_;
  std::string file_;
  std::vector<Pending> pending_;
  int includeDepth_ = 0;
  std::vector<GameObject*> builtRoots_;
  std::vector<std::shared_ptr<const Json>> keepAlive_;
  std::vector<std::unique_ptr<GameObject>> owned_;
};

}  // namespace ink
