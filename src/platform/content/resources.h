#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/json.h"

namespace ink {

class GameObject;

/// The JSON a template was built from, kept so that copies can be built afresh.
struct TemplateSource {
  std::string path;  // "AllLevel/level1"
  std::string file;  // for diagnostics
  Json tree;
};

/// The built-in resources, loaded by path relative to a resource folder ("AllLevel/level1" is
/// resources/AllLevel/level1.json). Later roots added with `AddRoot` are searched first.
namespace Resources {
/// The game's own resources: `share/inkguard/` of the installation the running program belongs
/// to, else the source tree's `resources/` (a program run from its build folder).
std::filesystem::path BuiltInRoot();
/// `share/inkguard/` of the installation holding `program` (in `bin/`, `games/` or a folder
/// of `lib/`), found from the program's own path so that a moved installation still finds it;
/// nullopt for a program that is not installed.
std::optional<std::filesystem::path> InstalledRoot(const std::filesystem::path& program);
void SetRoot(const std::filesystem::path& root);
void AddRoot(const std::filesystem::path& root);
const std::vector<std::filesystem::path>& Roots();

/// True for a relative path of plain names: no "..", no absolute path, no backslash.
bool IsSafePath(const std::string& path);
/// The file for `path`, trying it as given and with each extension; nullopt when absent.
std::optional<std::filesystem::path> Locate(const std::string& path,
                                            std::initializer_list<const char*> extensions);
/// A text resource ("TextAsset/LevelAndroid"): tries .json, .txt, then the exact name.
std::optional<std::string> LoadText(const std::string& path);
/// A template by path, built once and cached; nullptr when absent (or unreadable, which also
/// writes a diagnostic line). Template objects never run hooks; `Instantiate` copies them.
GameObject* LoadTemplate(const std::string& path);
/// The source of a cached template object, or nullptr.
std::shared_ptr<const TemplateSource> SourceOf(const GameObject* templateObject);
/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);
void ClearCache();
}  // namespace Resources

}  // namespace ink
