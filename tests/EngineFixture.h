// A headless engine per test, with a fixed frame time and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

// Headless, stepped at a fixed 60 frames a second, with a fixed seed.
inline rw::EngineOptions HeadlessOptions(unsigned seed = 1) {
  rw::EngineOptions o;
  o.headless = true;
  o.fixedDt = 1.0 / 60.0;
  o.seed = seed;
  return o;
}

class EngineTest : public ::testing::Test {
 protected:
  static rw::EngineOptions Options() { return HeadlessOptions(); }

  rw::GameObject* Make(const std::string& name, rw::GameObject* parent = nullptr) {
    return engine.scene().CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
  }

  // Runs frames until at least `seconds` of game time have passed since now. A stopped clock (a result's panel,
  // the tutorial's card) would never get there: the caller sees the time it got to.
  void RunGameSeconds(double seconds) {
    const double until = rw::Time::Now() + seconds - 1e-9;
    while (rw::Time::Now() < until && rw::Time::TimeScale() > 0) engine.RunFrame();
  }

  rw::Engine engine{Options()};
};
