// tavrinctl popup: arrives with the pop-up menu.
#include "tools/tavrinctl/ctl.h"

namespace tv::ctl {
int Popup(const Options&, const std::vector<std::string>&) {
    return UsageError("popup is not available in this build");
}
} // namespace tv::ctl
