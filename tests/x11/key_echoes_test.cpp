// The key events TAVRIN sends, told from the user's presses of the same keys when they come back.
#include <gtest/gtest.h>

#include "platform/x11/x11_key_echoes.h"

namespace tv::x11 {
namespace {

constexpr unsigned KEY_T = 28, KEY_SHIFT = 50;

// A command types "T" into another program: raw echoes only, no grab of TAVRIN's catches the
// keys. The user then opens TAVRIN's menu and presses its mnemonic t at once: both of its events
// are the user's.
TEST(KeyEchoes, TheUsersPressOfAKeyJustTypedIsTheUsers) {
    KeyEchoes echoes;
    echoes.Sent(KEY_SHIFT, false, 1000);
    echoes.Sent(KEY_T, false, 1000);
    echoes.Sent(KEY_T, true, 1000);
    echoes.Sent(KEY_SHIFT, true, 1000);
    EXPECT_TRUE(echoes.TakeRaw(KEY_SHIFT, false, 5000, 1001));
    EXPECT_TRUE(echoes.TakeRaw(KEY_T, false, 5000, 1001));
    EXPECT_TRUE(echoes.TakeRaw(KEY_T, true, 5001, 1001));
    EXPECT_TRUE(echoes.TakeRaw(KEY_SHIFT, true, 5001, 1001));
    EXPECT_FALSE(echoes.TakeRaw(KEY_T, false, 5080, 1080));
    EXPECT_FALSE(echoes.TakeCore(KEY_T, false, 5080));
    EXPECT_FALSE(echoes.TakeRaw(KEY_T, true, 5090, 1090));
    EXPECT_FALSE(echoes.TakeCore(KEY_T, true, 5090));
}

// A key sent while a grab of TAVRIN's holds the keyboard: its core event is its own, once, by
// its raw event's time; a core event of the key at another time is not.
TEST(KeyEchoes, ACoreEchoIsKnownByItsRawEventsTime) {
    KeyEchoes echoes;
    echoes.Sent(KEY_T, false, 1000);
    echoes.Sent(KEY_T, false, 1000); // a second press, after a release of the user's
    EXPECT_TRUE(echoes.TakeRaw(KEY_T, false, 7000, 1002));
    EXPECT_TRUE(echoes.TakeRaw(KEY_T, false, 7003, 1003));
    EXPECT_FALSE(echoes.TakeCore(KEY_T, true, 7000));  // not its direction
    EXPECT_FALSE(echoes.TakeCore(KEY_T, false, 7001)); // not its time
    EXPECT_TRUE(echoes.TakeCore(KEY_T, false, 7003));
    EXPECT_TRUE(echoes.TakeCore(KEY_T, false, 7000));
    EXPECT_FALSE(echoes.TakeCore(KEY_T, false, 7000)); // taken
}

// A sent key whose raw event never came back within the limit is forgotten: a later press of the
// key is the user's.
TEST(KeyEchoes, ASentKeyNotEchoedInTimeIsForgotten) {
    KeyEchoes echoes;
    echoes.Sent(KEY_T, false, 1000);
    EXPECT_FALSE(echoes.TakeRaw(KEY_T, false, 9000, 1000 + KeyEchoes::RAW_LIMIT_MS + 1));
    EXPECT_FALSE(echoes.TakeCore(KEY_T, false, 9000));
}

} // namespace
} // namespace tv::x11
