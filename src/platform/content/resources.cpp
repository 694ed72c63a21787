/*
 * Finds files below an ordered list of root folders and builds JSON files into template object
 * trees that are kept for reuse. A request passes the path check, the search by root and
 * extension, and the read; a template then goes on through the parser and TemplateBuilder.
 * Templates and failed paths share one process-wide state, which changing the roots also empties.
 * Pointers from LoadTemplate belong to that cache, so they dangle after ClearCache, SetRoot or
 * AddRoot.
 */
#include "platform/content/resources.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/template_builder.h"
#include "platform/core/game_object.h"

#ifndef INK_DEFAULT_RESOURCES
#define INK_DEFAULT_RESOURCES "resources"
#endif

namespace ink::Resources {

namespace {
struct CachedTemplate {
  std::shared_ptr<const TemplateSource> source;
  std::vector<std::unique_ptr<GameObject>> objects;  // objects[0] is the root
};

// A path that could not be found, parsed or built stays in `missing`, so it is neither tried nor
// reported again until ClearCache. `loading` holds the paths whose Build is still running.
struct State {
  std::vector<std::filesystem::path> roots{BuiltInRoot()};
  std::map<std::string, std::unique_ptr<CachedTemplate>> templates;
  std::set<std::string> missing;
  std::set<std::string> loading;
};

State& S() {
  static State state;
  return state;
}

INK_RUN_STATE_RESET([] { ClearCache(); });
}  // namespace

// For /opt/x/bin/game this tries /opt/x/bin, /opt/x and /opt, nearest first.
std::optional<std::filesystem::path> InstalledRoot(const std::filesystem::path& program) {
  // The program's folder, the installation prefix above it, and one more for lib/<name>/.
  constexpr int kLevels = 3;
  std::error_code ec;
  std::filesystem::path dir = program.parent_path();
  for (int i = 0; i < kLevels && !dir.empty(); ++i, dir = dir.parent_path()) {
    std::filesystem::path candidate = dir / "share" / "inkguard";
    // The scenes folder must exist too, so an unrelated share folder is passed over. With `ec`, a
    // failed check counts as absent instead of throwing.
    if (std::filesystem::is_directory(candidate / "scenes", ec))
      return candidate;
    if (dir == dir.root_path())
      break;
  }
  return std::nullopt;
}

std::filesystem::path BuiltInRoot() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    if (auto installed = InstalledRoot(self))
      return *installed;
  return INK_DEFAULT_RESOURCES;
}

void SetRoot(const std::filesystem::path& root) {
  S().roots = {root};
  ClearCache();
}

void AddRoot(const std::filesystem::path& root) {
  S().roots.insert(S().roots.begin(), root);
  ClearCache();
}

const std::vector<std::filesystem::path>& Roots() {
  return S().roots;
}

bool IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  std::filesystem::path p(path);
  for (const auto& part : p)
    if (part == ".." || part == ".")
      return false;
  return true;
}

std::optional<std::filesystem::path> Locate(const std::string& path,
                                            std::initializer_list<const char*> extensions) {
  if (!IsSafePath(path))
    return std::nullopt;
  std::error_code ec;
  // Roots come before extensions: a .txt in the first root wins over a .json in the second.
  for (const auto& root : S().roots) {
    for (const char* ext : extensions) {
      std::filesystem::path candidate = root / (path + ext);
      if (std::filesystem::is_regular_file(candidate, ec))
        return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad())
    return std::nullopt;
  return out.str();
}

std::optional<std::string> LoadText(const std::string& path) {
  auto file = Locate(path, {".json", ".txt", ""});
  if (!file)
    return std::nullopt;
  return ReadFile(*file);
}

GameObject* LoadTemplate(const std::string& path) {
  State& s = S();
  if (auto it = s.templates.find(path); it != s.templates.end())
    return it->second->objects.front().get();
  // A path in `loading` is being built further up the call stack; null ends the circle when A
  // includes B and B includes A.
  if (s.missing.count(path) || s.loading.count(path))
    return nullptr;

  auto file = Locate(path, {".json"});
  if (!file) {
    s.missing.insert(path);
    return nullptr;
  }
  auto text = ReadFile(*file);
  auto doc = text ? ParseJson(*text) : std::nullopt;
  if (!doc || !doc->is_object()) {
    LogError("{}: template '{}' is not a readable JSON object", file->string(), path);
    s.missing.insert(path);
    return nullptr;
  }

  auto source = std::make_shared<TemplateSource>();
  source->path = path;
  source->file = file->string();
  // The builder keeps pointers into this tree until ResolveLinks, so the JSON moves to its lasting
  // place before Build.
  source->tree = std::move(*doc);

  s.loading.insert(path);
  TemplateBuilder builder(nullptr, source->file);
  GameObject* root = builder.Build(source->tree, nullptr);
  s.loading.erase(path);
  if (!root) {
    s.missing.insert(path);
    return nullptr;
  }
  auto cached = std::make_unique<CachedTemplate>();
  cached->source = source;
  // A parent is created before its children, so the first owned object is the root that later
  // calls return.
  cached->objects = builder.TakeOwned();
  // Children get no source here, so Clone copies them field by field.
  root->templateSource_ = source;
  auto& slot = s.templates[path];
  slot = std::move(cached);
  // Links resolve after caching, so a template may link to itself.
  builder.ResolveLinks(nullptr, false);
  return root;
}

std::shared_ptr<const TemplateSource> SourceOf(const GameObject* templateObject) {
  return templateObject ? templateObject->templateSource_ : nullptr;
}

void ClearCache() {
  S().templates.clear();
  S().missing.clear();
}

}  // namespace ink::Resources
