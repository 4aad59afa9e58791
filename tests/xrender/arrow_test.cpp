// The triangles of the scroll bars' and combo boxes' buttons point the way they scroll.
#include <gtest/gtest.h>

// After gtest: the X headers' macros (None...) would break it.
#include "platform/xrender/xrender_internal.h"

#include <algorithm>

namespace tv::xrender {
namespace {

TEST(RendererArrow, ItsTipIsTheWayItPoints) {
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        const std::vector<ArrowRow> rows = ArrowRows(up);
        ASSERT_FALSE(rows.empty());
        const auto [top, bottom] =
            std::minmax_element(rows.begin(), rows.end(),
                                [](const ArrowRow& a, const ArrowRow& b) { return a.dy < b.dy; });
        const ArrowRow& tip = up ? *top : *bottom;
        const ArrowRow& base = up ? *bottom : *top;
        EXPECT_EQ(tip.halfWidth, 0);
        EXPECT_GT(base.halfWidth, 0);
        for (const ArrowRow& row : rows) // each row narrower toward the tip
            EXPECT_EQ(row.halfWidth, base.halfWidth - std::abs(row.dy - base.dy));
    }
}

} // namespace
} // namespace tv::xrender
