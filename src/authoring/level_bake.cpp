#include "authoring/level_bake.h"

#include <memory>
#include <set>
#include <tuple>

#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/content/template_builder.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "session/level_controller.h"

namespace ink {

namespace {

constexpr size_t kLineWidth = 100;
constexpr size_t kShownValueWidth = 120;

/// One built object and the JSON it came from. Objects of an included template have no node
/// of their own in the file; the root of an inclusion has the include node, whose header
/// (name, active flag, transform) belongs to the file but whose components do not.
struct BakeNode {
  GameObject* object = nullptr;
  OrderedJson* header = nullptr;
  OrderedJson* components = nullptr;
};

/// What `Load` can change on an object: its active flag and its components' fields.
struct ObjectState {
  bool active = true;
  std::vector<OrderedJson> components;
};

/// Turns the diagnostic log off while alive, so that the step's own lines stay out of the way.
class QuietLog {
 public:
  QuietLog() : was_(Log::Enabled()) { Log::SetEnabled(false); }
  ~QuietLog() { Log::SetEnabled(was_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  bool was_;
};

/// A level built from its text, with the objects paired with their JSON nodes.
struct BuiltLevel {
  Json tree;
  std::vector<std::unique_ptr<GameObject>> owned;
  GameObject* root = nullptr;
  std::vector<BakeNode> nodes;
};

bool PairNodes(GameObject* go, OrderedJson* node, bool insideInclude, std::vector<BakeNode>& out,
               std::string& error) {
  bool include = node && node->is_object() && node->contains("template");
  BakeNode entry{go, insideInclude ? nullptr : node, nullptr};
  OrderedJson* children = nullptr;
  if (node && !insideInclude && !include) {
    if (auto it = node->find("components"); it != node->end() && it->is_array())
      entry.components = &*it;
    if (auto it = node->find("children"); it != node->end() && it->is_array())
      children = &*it;
  }
  out.push_back(entry);
  const auto& kids = go->transform().children();
  if (children && children->size() != kids.size()) {
    error = "object '" + go->Path() + "' has children that could not be built";
    return false;
  }
  for (size_t i = 0; i < kids.size(); ++i)
    if (!PairNodes(kids[i]->gameObject(), children ? &(*children)[i] : nullptr,
                   insideInclude || include, out, error))
      return false;
  return true;
}

/// Builds the level as template objects; `doc` (the same text, in file order) is paired with
/// the objects when given.
bool BuildLevel(std::string_view text, const std::string& file, OrderedJson* doc, BuiltLevel& level,
                std::string& error) {
  auto tree = ParseJson(text);
  if (!tree || !tree->is_object()) {
    error = "not a JSON object";
    return false;
  }
  level.tree = std::move(*tree);
  TemplateBuilder builder(nullptr, file);
  level.root = builder.Build(level.tree, nullptr);
  builder.ResolveLinks(nullptr, false);
  level.owned = builder.TakeOwned();
  if (!level.root) {
    error = "the level could not be built";
    return false;
  }
  if (!level.root->GetComponent<LevelController>()) {
    error = "the root object has no LevelController";
    return false;
  }
  if (doc)
    return PairNodes(level.root, doc, false, level.nodes, error);
  return PairNodes(level.root, nullptr, false, level.nodes, error);
}

/// A link as the file writes it: a path from the template's root ("." for the root), or the
/// template it names. `problem` says why a link cannot be written.
OrderedJson LinkValue(Object* target, GameObject* root, std::string& problem) {
  GameObject* go = dynamic_cast<GameObject*>(target);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(target))
      go = c->gameObject();
  if (!go)
    return nullptr;
  if (go->transform().IsChildOf(&root->transform())) {
    if (go == root)
      return ".";
    std::string path;
    for (Transform* t = &go->transform(); t != &root->transform(); t = t->parent())
      path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    if (root->transform().Find(path) != &go->transform())
      problem =
          "'" + go->Path() + "' cannot be linked by its path: an earlier object has the same path";
    return path;
  }
  if (auto source = Resources::SourceOf(go))
    return OrderedJson{{"template", source->path}};
  problem = "'" + go->Path() + "' is not part of the level";
  return nullptr;
}

std::vector<ObjectState> Snapshot(const BuiltLevel& level, std::vector<std::string>* problems) {
  std::vector<ObjectState> states;
  for (const BakeNode& node : level.nodes) {
    ObjectState state;
    state.active = node.object->activeSelf();
    for (const auto& component : node.object->components()) {
      std::string problem;
      JsonFieldWriter writer(
          [&](Object* target) { return LinkValue(target, level.root, problem); });
      component->Fields(writer);
      if (problems && !problem.empty())
        problems->push_back(problem);
      state.components.push_back(std::move(writer.result()));
    }
    states.push_back(std::move(state));
  }
  return states;
}

/// The JSON entry of `component` in its object's list: the k-th entry naming its class, for the
/// k-th component of that class on the object.
OrderedJson* ComponentEntry(const BakeNode& node, const Component* component) {
  if (!node.components)
    return nullptr;
  std::string type = component->TypeName();
  size_t rank = 0;
  for (const auto& c : node.object->components()) {
    if (c.get() == component)
      break;
    if (type == c->TypeName())
      ++rank;
  }
  for (OrderedJson& entry : *node.components) {
    if (!entry.is_object())
      continue;
    auto name =
        entry.contains("component") ? entry["component"] : entry.value("type", OrderedJson());
    if (name != type)
      continue;
    if (rank == 0)
      return &entry;
    --rank;
  }
  return nullptr;
}

/// Sets the node's active flag; a new flag goes right after the name, where a reader looks.
void SetActiveFlag(OrderedJson& node, bool active) {
  if (node.contains("active") || !node.contains("name")) {
    node["active"] = active;
    return;
  }
  OrderedJson reordered = OrderedJson::object();
  for (auto& [key, value] : node.items()) {
    reordered[key] = std::move(value);
    if (key == "name")
      reordered["active"] = active;
  }
  node = std::move(reordered);
}

std::string Compact(const OrderedJson& j) {
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i)
      out += (i ? ", " : "") + Compact(j[i]);
    return out + "]";
  }
  if (j.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      out += (first ? "" : ", ") + OrderedJson(key).dump() + ": " + Compact(value);
      first = false;
    }
    return out + "}";
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Shown(const OrderedJson& j) {
  std::string text = Compact(j);
  if (text.size() > kShownValueWidth)
    text = text.substr(0, kShownValueWidth - 3) + "...";
  return text;
}

bool IsTreeObject(const OrderedJson& j) {
  return j.is_object() && (j.contains("components") || j.contains("children"));
}

void WriteFormatted(const OrderedJson& j, size_t indent, size_t lead, std::string& out) {
  bool container = j.is_object() || j.is_array();
  if (!container || j.empty() || !IsTreeObject(j)) {
    std::string compact = Compact(j);
    if (!container || j.empty() || lead + compact.size() <= kLineWidth) {
      out += compact;
      return;
    }
  }
  std::string pad(indent + 2, ' ');
  out += j.is_object() ? "{\n" : "[\n";
  size_t i = 0;
  for (const auto& [key, value] : j.items()) {
    out += pad;
    size_t at = pad.size();
    if (j.is_object()) {
      std::string quoted = OrderedJson(key).dump() + ": ";
      out += quoted;
      at += quoted.size();
    }
    WriteFormatted(value, indent + 2, at, out);
    out += ++i < j.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

}  // namespace

std::string FormatLevelJson(const OrderedJson& doc) {
  std::string out;
  WriteFormatted(doc, 0, 0, out);
  return out + "\n";
}

LevelBakeResult BakeLevel(std::string_view text, const std::string& file) {
  LevelBakeResult result;
  auto doc = ParseOrderedJson(text);
  if (!doc) {
    result.errors.push_back(file + ": malformed JSON");
    return result;
  }
  result.baked = std::move(*doc);

  BuiltLevel level;
  std::string error;
  if (!BuildLevel(text, file, &result.baked, level, error)) {
    result.errors.push_back(file + ": " + error);
    return result;
  }
  std::vector<ObjectState> before = Snapshot(level, nullptr);
  {
    QuietLog quiet;
    level.root->GetComponent<LevelController>()->Load();
  }
  std::vector<std::string> linkProblems;
  std::vector<ObjectState> after = Snapshot(level, &linkProblems);
  // Values already reported as not writable, which therefore cannot read back either.
  std::set<std::tuple<size_t, size_t, std::string>> unwritable;

  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const BakeNode& node = level.nodes[i];
    std::string where = node.object->Path();
    const auto& components = node.object->components();
    for (size_t k = 0; k < components.size(); ++k) {
      const Component* component = components[k].get();
      for (const auto& [field, value] : after[i].components[k].items()) {
        const OrderedJson* old =
            before[i].components[k].contains(field) ? &before[i].components[k][field] : nullptr;
        if (old && *old == value)
          continue;
        std::string what = where + " " + component->TypeName() + "." + field;
        OrderedJson* entry = ComponentEntry(node, component);
        if (!entry) {
          unwritable.insert({i, k, field});
          result.errors.push_back(file + ": " + what +
                                  " belongs to an included template; write the object out in "
                                  "the level to bake it");
          continue;
        }
        (*entry)[field] = value;
        result.changes.push_back(what + " = " + Shown(value) +
                                 (old ? " (was " + Shown(*old) + ")" : ""));
      }
    }
  }
  // Flags last: setting one may reorder the node's members, which moves its component list.
  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const BakeNode& node = level.nodes[i];
    if (before[i].active == after[i].active)
      continue;
    std::string where = node.object->Path();
    if (!node.header) {
      result.errors.push_back(file + ": " + where +
                              " is inside an included template; its active flag cannot be "
                              "written");
      continue;
    }
    SetActiveFlag(*node.header, after[i].active);
    result.changes.push_back(where + " active = " + (after[i].active ? "true" : "false"));
  }
  if (!result.changes.empty())
    for (const std::string& problem : linkProblems)
      result.errors.push_back(file + ": " + problem);

  // The written file must read back as the step left the level.
  std::string written = result.baked.dump();
  BuiltLevel reread;
  QuietLog quiet;
  if (!BuildLevel(written, file, nullptr, reread, error)) {
    result.errors.push_back(file + ": the baked level does not build: " + error);
    return result;
  }
  std::vector<ObjectState> readBack = Snapshot(reread, nullptr);
  for (size_t i = 0; i < readBack.size() && i < after.size(); ++i) {
    if (readBack[i].active != after[i].active)
      result.errors.push_back(file + ": " + level.nodes[i].object->Path() +
                              " reads back with the wrong active flag");
    const auto& components = level.nodes[i].object->components();
    for (size_t k = 0; k < readBack[i].components.size() && k < after[i].components.size(); ++k) {
      for (const auto& [field, value] : after[i].components[k].items()) {
        if (unwritable.count({i, k, field}))
          continue;
        OrderedJson back = readBack[i].components[k].value(field, OrderedJson());
        if (back != value)
          result.errors.push_back(file + ": " + level.nodes[i].object->Path() + " " +
                                  components[k]->TypeName() + "." + field + " reads back as " +
                                  Shown(back) + " instead of " + Shown(value));
      }
    }
  }
  result.ok = result.errors.empty();
  return result;
}

}  // namespace ink
