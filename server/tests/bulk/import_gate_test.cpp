// The bound on imports at once: as many passes as slots, a further one waits for a slot to free
// and is turned away when none does in time.
#include "bulk/import_gate.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using bulk::ImportGate;

TEST(ImportGate, GivesAsManyPassesAsItHasSlotsAndEachBackWhenItEnds) {
    ImportGate gate(2, std::chrono::milliseconds(1));
    ImportGate::Pass first = gate.enter(), second = gate.enter();
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(gate.enter());
    ImportGate::Pass moved = std::move(second);  // still one slot
    EXPECT_FALSE(second);
    EXPECT_FALSE(gate.enter());
    first = ImportGate::Pass();
    ImportGate::Pass third = gate.enter();
    EXPECT_TRUE(third);
    EXPECT_FALSE(gate.enter());
}

TEST(ImportGate, AWaitingImportTakesTheSlotThatIsFreed) {
    ImportGate gate(1, std::chrono::minutes(5));
    ImportGate::Pass first = gate.enter();
    ASSERT_TRUE(first);
    auto waiting = std::async(std::launch::async, [&] { return bool(gate.enter()); });
    first = ImportGate::Pass();
    EXPECT_TRUE(waiting.get());
}

}  // namespace
