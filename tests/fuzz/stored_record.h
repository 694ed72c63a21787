#pragma once

#include <string>
#include <string_view>

#include "data/datacontroller.h"
#include "fuzz_host.h"
#include "platform/content/json.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/storage/settings_store.h"

namespace ink::fuzz {

/// A fresh run whose settings store holds `text` under `key`, and the data controller that
/// read it when it woke, as at the start of the game.
inline Datacontroller& ControllerReading(const char* key, std::string_view text) {
  Harness& run = NewRun();
  run.store().SetString(key, std::string(text));
  return *GameObject::Create("Datacontroller")->AddComponent<Datacontroller>();
}

/// What the game stores of a record it read must read back as the same record.
template <class R>
void ExpectStoredTextReadsBack(R record, const char* what) {
  std::string stored = ToJsonText(record);
  R reread;
  Expect(FromJsonText(stored, reread) && ToJsonText(reread) == stored, what);
}

}  // namespace ink::fuzz
