// The key events TAVRIN sends through XTEST as they come back to it, told from the user's own
// presses of the same keys. Kept apart from Xlib so that it is tested without a server.
#pragma once

#include <cstddef>
#include <deque>

namespace tv::x11 {

// Every key sent comes back once as a raw event (TAVRIN watches them all), in the order sent.
// Its core event comes back only when a grab of TAVRIN's catches it, and then carries the
// server time of its raw event, which came first: a core event is TAVRIN's own only by that
// time. (By the key alone, the user's press of a key a command had just typed elsewhere, the
// mnemonic of the menu opened next, was taken for the command's.)
class KeyEchoes {
  public:
    static constexpr unsigned long RAW_LIMIT_MS = 2000; // a raw echo comes back long before

    void Sent(unsigned keycode, bool up, unsigned long now);
    // Whether the raw event is the echo of a key sent (now: TAVRIN's clock, time: the server's).
    bool TakeRaw(unsigned keycode, bool up, unsigned long time, unsigned long now);
    // Whether the core event is the one of a raw echo taken.
    bool TakeCore(unsigned keycode, bool up, unsigned long time);

  private:
    struct Key {
        unsigned keycode;
        bool up;
        unsigned long time;
    };
    static constexpr std::size_t ECHOES_KEPT = 64; // the raw echoes whose core event may come
    std::deque<Key> sent_;                         // by TAVRIN's clock
    std::deque<Key> echoed_;                       // by the server's time
};

} // namespace tv::x11
