// The simulated desktop's reset: nothing of an earlier scenario shows in a later one.
#include "tests/popup_harness.h"

namespace tv::test {
namespace {

class SimResetTest : public PopupScenario {
  protected:
    // Plays the main flows once on a fresh desktop: a hot-key menu and its choice, placement of a
    // new window, scroll mode over it, an item hot key. The whole record: the event log, then
    // what each window is and what it received.
    Lines PlayOnce() {
        ResetDesktop();
        EXPECT_TRUE(Start("[AppsList$$]\r\nNotepad*=1K2a\r\nPage=0M310,210,709,609\r\n"
                          "[System$$]\r\n(DoubleClick)=0K6e\r\n"
                          "[Notepad*]\r\nGreeting=<2G>@Dear Sir,@<ENTER>\r\nScroll=<SCROLL>x\r\n"));
        sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT");
        HWND page = sim::StartScrollWindow("Page", {300, 200, 700, 600});
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown(VK_F1);
        sim::WaitMs(80);
        sim::KeyUp(VK_F1);
        sim::KeyUp(VK_CONTROL);
        sim::MenuChoose({"Scroll"});
        sim::WaitMs(100);
        sim::LeftDown({500, 400});
        sim::MouseMove({500, 380});
        sim::MouseMove({500, 360});
        sim::LeftUp();
        sim::RightDown();
        sim::RightUp();
        sim::WaitMs(200);
        sim::Do("back to the notepad", [&] {
            SetActiveWindow(pad.frame);
            SetFocus(pad.edit);
        });
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown('G');
        sim::KeyUp('G');
        sim::KeyUp(VK_CONTROL);
        sim::WaitMs(200);
        EXPECT_TRUE(Play());
        Lines record = sim::State().events;
        for (const auto& [handle, w] : sim::State().windows) {
            const HWND window = w.handle;
            record.push_back(sim::Hex2(static_cast<unsigned>(handle)) + " " + w.className + " \"" +
                             w.title + "\" task " +
                             std::to_string(static_cast<int>(sim::TaskOf(window))) + " at " +
                             std::to_string(w.rect.left) + "," + std::to_string(w.rect.top));
            for (const std::string& line : sim::Received(window))
                record.push_back("  received " + line);
            for (const std::string& line : sim::ReceivedByCreated(window))
                record.push_back("  created window received " + line);
            record.push_back("  vscroll " +
                             std::to_string(sim::ScrollCount(window, WM_VSCROLL, SB_LINEDOWN)));
        }
        EXPECT_NE(sim::ScrollCount(page, WM_VSCROLL, SB_LINEDOWN), 0);
        EXPECT_EQ(sim::EditText(pad.edit), "Dear Sir,\r\n");
        return record;
    }
};

TEST_F(SimResetTest, AScenarioPlayedTwiceInOneProcessGivesTheSameRecord) {
    const Lines first = PlayOnce();
    const Lines second = PlayOnce();
    EXPECT_TRUE(SameSequence(first, second, "the whole record"));
}

// A handle is handed out again after a reset; what the window of the earlier desktop received
// is not the new window's.
TEST_F(SimResetTest, AHandleReusedAfterAResetShowsNothingOfItsEarlierWindow) {
    const HWND page = sim::StartScrollWindow("Page", {300, 200, 700, 600});
    const sim::TaskId task = sim::TaskOf(page);
    SendMessage(page, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEDOWN), 1);
    ResetDesktop();
    const sim::Notepad pad = sim::StartNotepad("Notepad - A");
    ASSERT_EQ(pad.frame, page);
    EXPECT_EQ(sim::ScrollCount(pad.frame, WM_VSCROLL, SB_LINEDOWN), 0);
    EXPECT_TRUE(sim::ReceivedByCreated(pad.frame).empty());
    // Created windows are numbered from the start again.
    ResetDesktop();
    EXPECT_EQ(sim::TaskOf(sim::StartScrollWindow("Page", {300, 200, 700, 600})), task);
}

} // namespace
} // namespace tv::test
