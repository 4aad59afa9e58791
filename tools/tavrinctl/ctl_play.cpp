// tavrinctl play: arrives with the command language.
#include "tools/tavrinctl/ctl.h"

namespace tv::ctl {
int Play(const Options&, const std::vector<std::string>&) {
    return UsageError("play is not available in this build");
}
} // namespace tv::ctl
