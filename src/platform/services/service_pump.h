#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/services/service_slot.h"

namespace ink {

/// Advances the back-end in `slot`, if one was made, and delivers what it posted.
template <class Service>
void PumpSlot(ServiceSlot<Service>& slot, float realSeconds) {
  // A delivered call may install another back-end; keep this one alive through its delivery.
  std::shared_ptr<Service> service = slot.Peek() ? slot.Shared() : nullptr;
  if (!service)
    return;
  service->Update(realSeconds);
  service->DeliverPosted();
}

/// The engine system that pumps the slot `SlotOf` returns once a frame, after the input.
template <class Service, ServiceSlot<Service>& (*SlotOf)()>
class ServicePump : public EngineSystem {
 public:
  void AfterInput() override { PumpSlot(SlotOf(), Engine::Current()->unscaledDeltaTime()); }
};

}  // namespace ink
