// A headless engine per test, with a fixed frame time and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  static rw::EngineOptions Options() {
    rw::EngineOptions o;
    o.headless = true;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 1;
    return o;
  }

  rw::GameObject* Make(const std::string& name, rw::GameObject* parent = nullptr) {
    return engine.scene().CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
  }

  rw::Engine engine{Options()};
};
