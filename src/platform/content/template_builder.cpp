/*
 * Turns JSON trees into game objects in two passes, and copies existing objects. Build creates
 * objects and components, reads plain fields and leaves a pending entry per component;
 * ResolveLinks then reads the links, once the objects they may point to exist. With an engine the
 * objects are handed to it; without one the builder owns them until TakeOwned. Pending entries
 * point into the JSON, so the tree given to Build must stay in place until ResolveLinks has run.
 * Clone rebuilds from stored JSON where the original has a source, and otherwise copies object by
 * object.
 */
#include "platform/content/template_builder.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace ink {

namespace {
// A level of children takes two levels of JSON nesting, an object and a list, so one file read
// with the default limit of 64 ends near level 31. Deeper trees come from templates that include
// templates.
constexpr int kMaxTreeDepth = 48;
constexpr const char* kCloneSuffix = "(Clone)";

// Template paths being expanded right now, to refuse a template that includes itself.
std::vector<std::string>& ExpandingTemplates() {
  // One stack serves all builders, because loading a template runs another builder inside the
  // current one.
  static std::vector<std::string> stack;
  return stack;
}

// Every number must be one a float holds: a far value read as infinity would send whatever
// moves towards it on an endless trip.
bool ReadVec3(const Json& j, Vec3& out) {
  // A lone number sets z and leaves x and y as the caller had them.
  if (j.is_number())
    return ReadFloat(j, out.z);
  if (!j.is_array() || j.size() < 2 || j.size() > 3)
    return false;
  // Parts are gathered here first, so a bad one leaves `out` unchanged. With two numbers z becomes
  // 0.
  float c[3] = {0, 0, 0};
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], c[i]))
      return false;
  out = {c[0], c[1], c[2]};
  return true;
}

// The first part of the path names a root and the rest is searched below it: "A/B/C" looks for
// "B/C" under root "A". Roots may share a name, so a failed search goes on to the next match.
Transform* FindAmong(const std::vector<GameObject*>& roots, const std::string& path) {
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r && r->name == first) {
      if (slash == std::string::npos)
        return &r->transform();
      if (Transform* t = r->transform().Find(path.substr(slash + 1)))
        return t;
    }
  }
  return nullptr;
}

bool SetFrom(GameObject* go, const RefSlot& slot, const std::string& what, std::string& error) {
  Object* target = slot.select(go);
  if (!target) {
    error = what + " has no component of the linked type";
    return false;
  }
  if (!slot.set(target)) {
    error = what + " is not of the linked type";
    return false;
  }
  return true;
}
}  // namespace

TemplateBuilder::TemplateBuilder(Engine* engine, std::string file)
    : engine_(engine), file_(std::move(file)) {}

// The file is a parameter because nodes of an included template come from another file than
// `file_`.
void TemplateBuilder::Report(const std::string& file, const std::string& objectPath,
                             const std::string& what) {
  LogError("{}: object '{}': {}", file, objectPath, what);
}

TemplateBuilder::~TemplateBuilder() = default;

// Pending entries hold plain pointers to the components, so ResolveLinks may still follow this
// call as long as the caller keeps the objects alive.
std::vector<std::unique_ptr<GameObject>> TemplateBuilder::TakeOwned() {
  return std::move(owned_);
}

GameObject* TemplateBuilder::NewObject() {
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject* raw = go.get();
  if (engine_) {
    engine_->RegisterObject(std::move(go));
  } else {
    raw->templateObject_ = true;
    owned_.push_back(std::move(go));
  }
  return raw;
}

// May be called for several roots before one ResolveLinks, so that a scene file's links can reach
// from one root to another.
GameObject* TemplateBuilder::Build(const Json& node, Transform* parent) {
  GameObject* root = BuildNode(node, parent, nullptr, 0, file_);
  if (root)
    builtRoots_.push_back(root);
  return root;
}

// Absent members keep their values and bad ones are reported and skipped. That lets BuildNode run
// this a second time, to lay an including node's header over the template's own. The name is read
// first, so later reports show it.
void TemplateBuilder::ReadObjectHeader(const Json& node, GameObject* go, const std::string& file) {
  auto report = [&](const std::string& what) { Report(file, go->Path(), what); };
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string())
      go->name = it->get<std::string>();
    else
      report("'name' must be a string");
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string())
      go->SetTag(it->get<std::string>());
    else
      report("'tag' must be a string");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    // Stays -1 for a value that is neither an integer nor a string, so the range check below
    // refuses it.
    int layer = -1;
    if (it->is_number_integer())
      layer = it->get<int>();
    if (it->is_string())
      layer = Layers::NameToLayer(it->get<std::string>());
    if (layer >= 0 && layer < Layers::kCount)
      go->layer_ = layer;
    else
      report("unknown layer " + it->dump());
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      go->activeSelf_ = it->get<bool>();
    else
      report("'active' must be true or false");
  }
  Transform& t = go->transform();
  if (auto it = node.find("position"); it != node.end()) {
    Vec3 p = t.localPosition();
    // ReadVec3 accepts a lone number as z, which suits a rotation but not a position, so numbers
    // are refused here. `p` is a copy, so the transform is untouched then.
    if (ReadVec3(*it, p) && !it->is_number())
      t.SetLocalPosition(p);
    else
      report("'position' must be 2 or 3 numbers within the float range");
  }
  if (auto it = node.find("rotation"); it != node.end()) {
    // Starting from the present angles lets a lone number turn about z only: 90 on (10, 20, 0)
    // gives (10, 20, 90).
    Vec3 r = t.localEulerAngles();
    if (ReadVec3(*it, r))
      t.SetLocalEulerAngles(r);
    else
      report("'rotation' must be a number or 2 or 3 numbers within the float range");
  }
  if (auto it = node.find("scale"); it != node.end()) {
    Vec3 s = t.localScale();
    float k = 0;
    if (ReadFloat(*it, k)) {
      t.SetLocalScale({k, k, k});
    } else if (it->is_array() && ReadVec3(*it, s)) {
      // ReadVec3 left z at 0, which would flatten the object: [2, 3] becomes (2, 3, 1).
      if (it->size() == 2)
        s.z = 1;
      t.SetLocalScale(s);
    } else {
      report("'scale' must be a number or 2 or 3 numbers within the float range");
    }
  }
}

// `root` is null at the top of a tree and of an included template; the object made there then
// becomes the root from which its components' links are searched. Null is returned when the node
// itself fails, while a failing child is just left out of its parent.
GameObject* TemplateBuilder::BuildNode(const Json& node, Transform* parent, GameObject* root,
                                       int depth, const std::string& file) {
  if (!node.is_object()) {
    Report(file, parent ? parent->gameObject()->Path() + "/?" : "?",
           "an object must be a JSON object");
    return nullptr;
  }
  if (depth > kMaxTreeDepth) {
    Report(file, parent ? parent->gameObject()->Path() : "?", "objects nested too deeply");
    return nullptr;
  }

  if (auto it = node.find("template"); it != node.end()) {
    std::string where = parent ? parent->gameObject()->Path() + "/" : "";
    if (!it->is_string()) {
      Report(file, where + "?", "'template' must be a path");
      return nullptr;
    }
    std::string path = it->get<std::string>();
    auto& expanding = ExpandingTemplates();
    // The guard in LoadTemplate ends once a template is cached, so without this check a cached
    // template that contains itself would be expanded again and again down to the depth limit.
    if (std::find(expanding.begin(), expanding.end(), path) != expanding.end()) {
      Report(file, where + path, "template '" + path + "' includes itself");
      return nullptr;
    }
    // The cached object serves only to reach its source; the tree is built afresh below, so this
    // place gets objects and links of its own.
    GameObject* proto = Resources::LoadTemplate(path);
    auto source = proto ? Resources::SourceOf(proto) : nullptr;
    if (!source) {
      Report(file, where + path, "no template '" + path + "'");
      return nullptr;
    }
    // Pending entries will point into this tree, so it is held here in case the cache is cleared
    // before ResolveLinks.
    keepAlive_.emplace_back(source, &source->tree);
    expanding.push_back(path);
    // Marks the components built below as part of a template, so their path links start at the
    // template's root even inside a scene file.
    ++includeDepth_;
    GameObject* go = BuildNode(source->tree, parent, nullptr, depth + 1, source->file);
    --includeDepth_;
    expanding.pop_back();
    // Read last, so the including node wins: a template at [0, 0] included with position [5, 1]
    // ends at (5, 1, 0). Only header members are taken from that node.
    if (go)
      ReadObjectHeader(node, go, file);
    return go;
  }

  GameObject* go = NewObject();
  if (!root)
    root = go;
  // Attached before the header is read, so reports can show the full path.
  if (parent)
    go->transform().SetParent(parent, false);
  ReadObjectHeader(node, go, file);

  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) {
      Report(file, go->Path(), "'components' must be a list");
    } else {
      for (const Json& cj : *it) {
        // "component" names the type where the component has a field called "type" itself.
        auto type = cj.end();
        if (cj.is_object()) {
          type = cj.find("component");
          if (type == cj.end())
            type = cj.find("type");
        }
        if (!cj.is_object() || type == cj.end() || !type->is_string()) {
          Report(file, go->Path(), "a component needs a \"type\" (or \"component\")");
          continue;
        }
        std::string typeName = type->get<std::string>();
        std::unique_ptr<Component> c = ComponentRegistry::Create(typeName);
        if (!c) {
          Report(file, go->Path(), "unknown component '" + typeName + "'");
          continue;
        }
        if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean())
          c->enabled_ = en->get<bool>();
        // The owner is set after this read, so a component's Fields must not rely on its game
        // object.
        JsonFieldReader reader(cj);
        c->Fields(reader);
        for (const auto& e : reader.errors())
          Report(file, go->Path(), "component '" + typeName + "': " + e);
        Component* raw = c.get();
        raw->owner_ = go;
        go->components_.push_back(std::move(c));
        if (engine_)
          engine_->RegisterComponent(raw);
        // The path is stored as text now, so a name that an including node sets later does not
        // appear in it.
        pending_.push_back({raw, &cj, root, go->Path(), includeDepth_ > 0});
      }
    }
  }

  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      Report(file, go->Path(), "'children' must be a list");
    } else {
      for (const Json& child : *it)
        BuildNode(child, &go->transform(), root, depth + 1, file);
    }
  }
  return go;
}

// `sceneRoots` is null for a template that stands alone, and `sceneFile` tells whether plain paths
// start among the built roots. A broken link is reported and the remaining ones are still tried.
void TemplateBuilder::ResolveLinks(const std::vector<GameObject*>* sceneRoots, bool sceneFile) {
  for (const Pending& p : pending_) {
    GameObject* root = p.root;
    JsonFieldReader::RefResolver resolver = [&](const Json& value, const RefSlot& slot,
                                                std::string& error) {
      if (value.is_string()) {
        std::string path = value.get<std::string>();
        Transform* t = nullptr;
        // In a scene file a path begins with the name of a root, as in "Canvas/Button"; within a
        // template it is relative to the template's root, so the same link is just "Button".
        if (sceneFile && !p.inTemplate)
          t = FindAmong(builtRoots_, path);
        else if (root)
          t = root->transform().Find(path);
        if (!t) {
          error = "no object at path '" + path + "'";
          return false;
        }
        return SetFrom(t->gameObject(), slot, "object '" + path + "'", error);
      }
      if (value.is_object() && value.size() == 1) {
        if (auto it = value.find("template"); it != value.end() && it->is_string()) {
          std::string path = it->get<std::string>();
          // The link goes to the cached template object itself, not to a copy.
          GameObject* proto = Resources::LoadTemplate(path);
          if (!proto) {
            error = "no template '" + path + "'";
            return false;
          }
          return SetFrom(proto, slot, "template '" + path + "'", error);
        }
        if (auto it = value.find("scene"); it != value.end() && it->is_string()) {
          if (!sceneRoots)
            return true;  // a template on its own: linked when copied into a scene
          std::string path = it->get<std::string>();
          Transform* t = FindAmong(*sceneRoots, path);
          if (!t) {
            error = "no scene object at path '" + path + "'";
            return false;
          }
          return SetFrom(t->gameObject(), slot, "scene object '" + path + "'", error);
        }
      }
      error = "a link must be a path, {\"template\": path} or {\"scene\": path}";
      return false;
    };
    JsonFieldReader reader(*p.node);
    // Reads links only, so plain values from the first pass are left alone.
    reader.SetRefResolver(resolver, true);
    p.component->Fields(reader);
    for (const auto& e : reader.errors())
      Report(file_, p.objectPath, std::string("component '") + p.component->TypeName() + "': " + e);
  }
  pending_.clear();
}

GameObject* TemplateBuilder::Clone(Engine* engine, GameObject* original, Transform* parent) {
  if (!original)
    return nullptr;
  // Building from the JSON ignores changes made to the cached object since it was loaded, and
  // gives {"scene": path} links their targets, which the cached template had to leave open.
  if (auto source = Resources::SourceOf(original)) {
    TemplateBuilder builder(engine, source->file);
    GameObject* root = builder.Build(source->tree, parent);
    if (!root)
      return nullptr;
    const std::vector<GameObject*>* roots = engine ? &engine->activeScene().roots() : nullptr;
    builder.ResolveLinks(roots, false);
    root->name += kCloneSuffix;
    return root;
  }

  TemplateBuilder builder(engine, "copy of " + original->Path());
  // Maps originals, both objects and components, to their copies, so that links within the copied
  // tree can be turned to the new objects.
  std::unordered_map<const Object*, Object*> remap;
  struct Copied {
    Component* from;
    Component* to;
  };
  std::vector<Copied> copied;

  // The lambda takes itself as an argument in order to recurse. Fields are not copied yet, because
  // a link may point to an object that comes later in the walk.
  auto copyTree = [&](auto&& self, GameObject* from, Transform* under) -> GameObject* {
    GameObject* to = builder.NewObject();
    remap[from] = to;
    to->name = from->name;
    to->tag_ = from->tag_;
    to->layer_ = from->layer_;
    to->activeSelf_ = from->activeSelf_;
    if (under)
      to->transform().SetParent(under, false);
    Transform& ft = from->transform();
    to->transform().SetLocalPosition(ft.localPosition());
    to->transform().SetLocalRotation(ft.localRotation());
    to->transform().SetLocalScale(ft.localScale());
    for (const auto& c : from->components_) {
      if (c->destroyed_)
        continue;
      std::unique_ptr<Component> n = ComponentRegistry::Create(c->TypeName());
      if (!n) {
        LogError("{}: component '{}' cannot be copied: its type is not registered", from->Path(),
                 c->TypeName());
        continue;
      }
      n->enabled_ = c->enabled_;
      Component* raw = n.get();
      raw->owner_ = to;
      to->components_.push_back(std::move(n));
      if (engine)
        engine->RegisterComponent(raw);
      remap[c.get()] = raw;
      copied.push_back({c.get(), raw});
    }
    for (Transform* child : ft.children())
      self(self, child->gameObject(), &to->transform());
    return to;
  };
  GameObject* root = copyTree(copyTree, original, parent);
  // Copying an object already named "Enemy(Clone)" gives "Enemy(Clone)(Clone)".
  root->name += kCloneSuffix;

  // Fields travel as JSON, with links replaced by their index in `targets`: the second link of a
  // component is written as {"$ref": 1}. The list starts anew for each component.
  for (const Copied& cp : copied) {
    std::vector<Ref<Object>> targets;
    JsonFieldWriter writer([&targets](Object* target) {
      targets.emplace_back(target);
      return OrderedJson{{"$ref", targets.size() - 1}};
    });
    cp.from->Fields(writer);
    auto doc = ParseJson(writer.result().dump());
    // A component whose text is refused, for example for nesting beyond kMaxJsonDepth, keeps its
    // default values.
    if (!doc)
      continue;
    JsonFieldReader values(*doc);
    cp.to->Fields(values);
    JsonFieldReader links(*doc);
    links.SetRefResolver(
        [&](const Json& value, const RefSlot& slot, std::string&) {
          auto idx = value.at("$ref").get<size_t>();
          Object* target = idx < targets.size() ? targets[idx].get() : nullptr;
          // A link to a child of the original moves to the copied child; a target outside the tree
          // is not in the map and stays shared by both.
          if (auto it = remap.find(target); it != remap.end())
            target = it->second;
          slot.set(target);
          return true;
        },
        true);
    cp.to->Fields(links);
  }
  return root;
}

}  // namespace ink
