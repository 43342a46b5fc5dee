// The second file of EngineLocalSlots.cpp: a Store of the same name in this file's own unnamed namespace.
#include <string>

#include "platform/core/Engine.h"

namespace {

struct Store {
  std::string text = "unset";
};

}  // namespace

const void* TwinStoreSlot() { return rw::Engine::Get().Local<Store>().get(); }
void SetTwinStoreText(const std::string& text) { rw::Engine::Get().Local<Store>()->text = text; }
std::string TwinStoreText() { return rw::Engine::Get().Local<Store>()->text; }
