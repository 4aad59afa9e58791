// The window model's pop-up menu takes the measures its backend gives (a renderer's face): entries
// and separators of their own heights, placed, hit-tested and kept on the screen with them.
#include "platform/sim/sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::test {
namespace {

// A menu of two commands around a separator, measured as a face would measure it: entries 24
// pixels high, the separator 8, a frame of 3, 150 wide.
class MeasuredMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Reset();
        sim::State().menuMetrics = {150, 3, 24, 8};
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 1, "First");
        AppendMenu(menu, MF_SEPARATOR, 0, "");
        AppendMenu(menu, MF_STRING, 2, "Second");
    }
    void TearDown() override { DestroyMenu(menu); }
    // Tracks the menu at the point with the steps pushed; how it ended, as the log says.
    std::vector<std::string> Track(POINT at) {
        const std::size_t start = sim::State().events.size();
        const sim::RunResult result =
            sim::Run([&] { return TrackPopupMenu(menu, 0, at.x, at.y, 0, nullptr, nullptr); });
        EXPECT_TRUE(result.returned) << result.failure;
        std::vector<std::string> lines;
        for (const std::string& line : sim::EventsSince(start))
            if (line.rfind("menu choose", 0) == 0 || line == "menu cancel") lines.push_back(line);
        return lines;
    }
    HMENU menu = nullptr;
};

TEST_F(MeasuredMenuTest, AnEntryIsWhereTheHeightsAboveItPutIt) {
    POINT second{};
    sim::Do("look", [&] { second = sim::MenuItemPoint("Second"); });
    sim::MenuEscape();
    Track({100, 50});
    // Frame 3, First 24, the separator 8, then the middle of Second's 24.
    EXPECT_EQ(second.x, 100 + 150 / 2);
    EXPECT_EQ(second.y, 50 + 3 + 24 + 8 + 12);
}

TEST_F(MeasuredMenuTest, ClicksChooseByTheMeasuredEntries) {
    struct Case {
        const char* what;
        int y; // from the menu's top
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"the last pixel row of First", 3 + 23, {"menu choose 1"}},
        {"the separator's band", 3 + 24 + 4, {"menu cancel"}}, // stays open; Escape ends it
        {"the first pixel row of Second", 3 + 24 + 8, {"menu choose 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sim::LeftDown({120, 50 + c.y});
        sim::LeftUp({120, 50 + c.y});
        sim::MenuEscape(); // reached only while the menu stays open
        EXPECT_EQ(Track({100, 50}), c.log);
        TearDown();
    }
}

TEST_F(MeasuredMenuTest, AMenuNearTheBottomMovesUpByItsMeasuredHeight) {
    POINT first{};
    sim::Do("look", [&] { first = sim::MenuItemPoint("First"); });
    sim::MenuEscape();
    Track({100, sim::State().screenHeight - 10});
    // The whole menu is 3 + 24 + 8 + 24 + 3 = 62 high and ends at the screen's bottom edge.
    EXPECT_EQ(first.y, sim::State().screenHeight - 62 + 3 + 12);
}

} // namespace
} // namespace tv::test
