// Each type gets its own engine-local slot, even beside a type of the same name in another file's unnamed namespace
// (the records' and the desktop settings' stores are such a pair).
#include <gtest/gtest.h>

#include <string>

#include "tests/EngineFixture.h"

namespace {

struct Store {
  int levelsWon = 0;
};

}  // namespace

// EngineLocalSlotsTwin.cpp: its own unnamed-namespace Store, whose text it sets and reads back.
const void* TwinStoreSlot();
void SetTwinStoreText(const std::string& text);
std::string TwinStoreText();

using EngineLocalSlots = EngineTest;

TEST_F(EngineLocalSlots, SameNamedTypesInTwoUnnamedNamespacesKeepTheirOwnObjects) {
  Store& mine = *engine.Local<Store>();
  mine.levelsWon = 7;
  ASSERT_NE(TwinStoreSlot(), static_cast<const void*>(&mine)) << "the two stores share one slot";
  SetTwinStoreText("the other store");
  EXPECT_EQ(TwinStoreText(), "the other store");
  EXPECT_EQ(engine.Local<Store>()->levelsWon, 7);
  EXPECT_EQ(engine.Local<Store>().get(), &mine) << "one object per type and engine";
}
