// The pointer move that every test here relies on: after it, the system keeps
// the pointer where it was sent, as the next mouse message would carry it.
#include <gtest/gtest.h>

#include <cstdio>

#include "GeometryText.h"
#include "UserInput.h"
#include "Waiting.h"

namespace {

// Longer than the 100 ms after which Wine's GetCursorPos asks the X server.
const DWORD kStillMs = 400;

TEST(PointerMove, StaysWhereItWasSentWhileThePointerIsStill) {
    const POINT targets[] = {{650, 350}, {120, 500}, {900, 100}};
    for (const POINT& target : targets) {
        POINT reached = {};
        ASSERT_TRUE(MovePointerTo(target, &reached))
            << "sent to " << Text(target) << ", it is at " << Text(reached);
        Settle(kStillMs);
        POINT stamped = {};
        ASSERT_TRUE(SystemPointer(&stamped)) << "no message to read the position from";
        EXPECT_EQ(Text(target), Text(stamped)) << kStillMs << " ms after the move";
        POINT cursor = {};
        const bool answered = GetCursorPos(&cursor) != FALSE;
        std::printf("[ measured ] %lu ms after a move to %s: messages carry %s, GetCursorPos "
                    "answers %s\n",
                    kStillMs, Text(target).c_str(), Text(stamped).c_str(),
                    answered ? Text(cursor).c_str() : "nothing");
    }
}

} // namespace
