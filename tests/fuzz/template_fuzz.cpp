// Level and scene templates as the game builds them: a template file found by resource path,
// built into the template cache with its links resolved, then copied into the running scene;
// and, when the file is a scene ({"objects": [...]}), its objects built live with the links of
// a scene. Nothing is woken: the hooks of the built components are the game's, not the reader's.

#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/content/resources.h"
#include "platform/content/template_builder.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  std::string_view text = fuzz::AsText(data, size);
  Harness& run = fuzz::NewRun();
  fuzz::WriteInput("FuzzInput/Template.json", text);

  if (GameObject* built = Resources::LoadTemplate("FuzzInput/Template"))
    fuzz::Expect(TemplateBuilder::Clone(&run.engine(), built, nullptr) != nullptr,
                 "a built template can be copied");

  auto doc = ParseJson(text);
  if (!doc || !doc->is_object())
    return 0;
  auto objects = doc->find("objects");
  if (objects == doc->end() || !objects->is_array())
    return 0;
  TemplateBuilder builder(&run.engine(), "scenes/FuzzInput.json");
  std::vector<GameObject*> roots;
  for (const Json& node : *objects)
    if (GameObject* root = builder.Build(node, nullptr))
      roots.push_back(root);
  builder.ResolveLinks(&roots, true);
  return 0;
}
