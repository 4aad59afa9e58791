// The echoes of the keys TAVRIN sends (see x11_key_echoes.h).
#include "platform/x11/x11_key_echoes.h"

namespace tv::x11 {

void KeyEchoes::Sent(unsigned keycode, bool up, unsigned long now) {
    sent_.push_back({keycode, up, now});
}

bool KeyEchoes::TakeRaw(unsigned keycode, bool up, unsigned long time, unsigned long now) {
    while (!sent_.empty() && now - sent_.front().time > RAW_LIMIT_MS)
        sent_.pop_front();
    for (auto it = sent_.begin(); it != sent_.end(); ++it)
        if (it->keycode == keycode && it->up == up) {
            sent_.erase(it);
            echoed_.push_back({keycode, up, time});
            if (echoed_.size() > ECHOES_KEPT) echoed_.pop_front();
            return true;
        }
    return false;
}

bool KeyEchoes::TakeCore(unsigned keycode, bool up, unsigned long time) {
    for (auto it = echoed_.begin(); it != echoed_.end(); ++it)
        if (it->keycode == keycode && it->up == up && it->time == time) {
            echoed_.erase(it);
            return true;
        }
    return false;
}

} // namespace tv::x11
