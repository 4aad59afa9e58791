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

// A message box has the keyboard: Return and the space bar press its default (first) button,
// which has the focus as it opens, Escape its Cancel button (a box of OK alone: OK), Y and N the
// buttons Yes and No; other keys answer nothing and reach no window. The keys reach the box also
// when no window of the program is active, as on a real desktop where another program's window is.
LRESULT KeyLoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) wm::Log("owner keydown " + wm::Hex2(static_cast<unsigned>(wParam)));
    return DefWindowProc(window, message, wParam, lParam);
}

// A fresh desktop with the box's owner, shown (active) or not, whose key messages are logged.
HWND FreshOwner(bool active) {
    sim::Reset();
    WNDCLASS owner{};
    owner.lpfnWndProc = KeyLoggingProc;
    owner.lpszClassName = "Owner";
    RegisterClass(&owner);
    HWND window = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    if (active) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

// Opens a box of the type on the keys pressed before: its answer, and no key reaching the owner.
void ExpectBoxAnswer(HWND owner, UINT type, int expected) {
    const std::size_t start = sim::State().events.size();
    int answer = 0;
    const sim::RunResult result = sim::Run([&] {
        answer = MessageBox(owner, "Go on?", "TAVRIN", type);
        return 0;
    });
    EXPECT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(answer, expected);
    for (const std::string& line : sim::EventsSince(start))
        EXPECT_EQ(line.rfind("owner keydown", 0), std::string::npos) << line;
}

TEST(MessageBoxKeyboard, KeysAnswerByTheBoxsButtons) {
    struct Case {
        const char* what;
        UINT type;
        std::vector<BYTE> keys; // pressed in turn; the box must be answered by the last
        int answer;
    };
    const Case cases[] = {
        {"Return in OK", MB_OK, {VK_RETURN}, IDOK},
        {"Escape in OK", MB_OK, {VK_ESCAPE}, IDOK},
        {"Space in OK and Cancel", MB_OKCANCEL, {VK_SPACE}, IDOK},
        {"Escape in OK and Cancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"Y in Yes and No", MB_YESNO, {'Y'}, IDYES},
        {"N in Yes and No", MB_YESNO, {'N'}, IDNO},
        {"Return in Yes and No", MB_YESNO, {VK_RETURN}, IDYES},
        {"Escape, then N, in Yes and No", MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},
        {"Y in OK and Cancel, then Escape", MB_OKCANCEL, {'Y', VK_ESCAPE}, IDCANCEL},
    };
    for (bool ownerActive : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ownerActive ? ", owner active" : ", none active"));
            HWND window = FreshOwner(ownerActive);
            for (BYTE key : c.keys)
                sim::KeyPress(key);
            ExpectBoxAnswer(window, c.type, c.answer);
        }
}

// A message box's focus is on its default button (the first) when it opens; Tab and the arrows
// Right and Down move it to the next button, Shift+Tab, Left and Up to the one before, cycling.
// Return and the space bar press the focused button; Escape and the letters answer as ever,
// wherever the focus is.
TEST(MessageBoxKeyboard, TabAndTheArrowsMoveTheFocusThatReturnPresses) {
    constexpr UINT YES_NO_CANCEL = 0x0003;
    struct Case {
        const char* what;
        UINT type;
        std::vector<BYTE> keys; // pressed in turn, VK_SHIFT held down for the key after it
        int answer;
    };
    const Case cases[] = {
        {"Tab, Return in Yes and No", MB_YESNO, {VK_TAB, VK_RETURN}, IDNO},
        {"Right, Space in Yes and No", MB_YESNO, {VK_RIGHT, VK_SPACE}, IDNO},
        {"Down, Return in Yes and No", MB_YESNO, {VK_DOWN, VK_RETURN}, IDNO},
        {"Tab twice, Return in Yes and No", MB_YESNO, {VK_TAB, VK_TAB, VK_RETURN}, IDYES},
        {"Left, Return in Yes and No", MB_YESNO, {VK_LEFT, VK_RETURN}, IDNO},
        {"Up, Return in Yes and No", MB_YESNO, {VK_UP, VK_RETURN}, IDNO},
        {"Shift+Tab, Return in Yes and No", MB_YESNO, {VK_SHIFT, VK_TAB, VK_RETURN}, IDNO},
        {"Tab, Shift+Tab, Return in Yes and No",
         MB_YESNO,
         {VK_TAB, VK_SHIFT, VK_TAB, VK_RETURN},
         IDYES},
        {"Tab, Escape, Return in Yes and No", MB_YESNO, {VK_TAB, VK_ESCAPE, VK_RETURN}, IDNO},
        {"Tab, Y in Yes and No", MB_YESNO, {VK_TAB, 'Y'}, IDYES},
        {"Tab, Return in OK", MB_OK, {VK_TAB, VK_RETURN}, IDOK},
        {"Left, Space in OK", MB_OK, {VK_LEFT, VK_SPACE}, IDOK},
        {"Tab, Return in OK and Cancel", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
        {"Right twice, Space in OK and Cancel", MB_OKCANCEL, {VK_RIGHT, VK_RIGHT, VK_SPACE}, IDOK},
        {"Left, Return in Yes, No and Cancel", YES_NO_CANCEL, {VK_LEFT, VK_RETURN}, IDCANCEL},
        {"Tab, Return in Yes, No and Cancel", YES_NO_CANCEL, {VK_TAB, VK_RETURN}, IDNO},
        {"Escape in Yes, No and Cancel", YES_NO_CANCEL, {VK_ESCAPE}, IDCANCEL},
        {"Tab twice, N in Yes, No and Cancel", YES_NO_CANCEL, {VK_TAB, VK_TAB, 'N'}, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = FreshOwner(true);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            if (c.keys[i] != VK_SHIFT) {
                sim::KeyPress(c.keys[i]);
                continue;
            }
            sim::KeyDown(VK_SHIFT);
            sim::KeyPress(c.keys[++i]);
            sim::KeyUp(VK_SHIFT);
        }
        ExpectBoxAnswer(window, c.type, c.answer);
    }
}

// A destroyed window's record is freed once no procedure and no modal loop runs: a program that
// opens and closes windows for ever keeps as many records as it has windows. Its handle is never
// handed out again and stays invalid, and the messages posted to it go with it, as on Windows
// (another window's stay).
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// A window of a plain class (registered on the first call after sim::Reset).
HWND MakePlainWindow() {
    WNDCLASS plain{};
    plain.lpfnWndProc = PlainProc;
    plain.lpszClassName = "Plain";
    RegisterClass(&plain);
    return CreateWindow("Plain", "Plain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
}

TEST(WindowRecords, ADestroyedWindowsRecordIsFreedAndItsHandleStaysInvalid) {
    sim::Reset();
    HWND keeper = MakePlainWindow();
    std::vector<HWND> gone;
    std::vector<std::size_t> records;
    std::vector<UINT> retrieved;
    const sim::RunResult result = sim::Run([&] {
        for (int round = 0; round < 50; ++round) {
            HWND window = MakePlainWindow();
            PostMessage(window, WM_USER + 1, 0, 0);
            PostMessage(keeper, WM_USER + 2, 0, 0);
            DestroyWindow(window);
            gone.push_back(window);
            MSG msg;
            GetMessage(&msg, nullptr, 0, 0);
            retrieved.push_back(msg.hwnd == keeper ? msg.message : 0);
            records.push_back(sim::State().windows.size());
        }
        return 0;
    });
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(records, std::vector<std::size_t>(50, records.front()));
    EXPECT_EQ(retrieved, std::vector<UINT>(50, WM_USER + 2));
    for (HWND window : gone)
        EXPECT_FALSE(IsWindow(window));
    HWND fresh = MakePlainWindow();
    for (HWND window : gone)
        EXPECT_NE(fresh, window);
}

TEST(WindowRecords, DestroyedMenusAndSystemMenusAreFreed) {
    sim::Reset();
    HWND keeper = MakePlainWindow();
    std::vector<std::size_t> records;
    std::vector<HMENU> gone;
    const sim::RunResult result = sim::Run([&] {
        for (int round = 0; round < 50; ++round) {
            // A pop-up with a submenu, as a menu is built for each pop-up, and a window whose
            // system menu was asked for.
            HMENU menu = CreatePopupMenu();
            HMENU submenu = CreatePopupMenu();
            AppendMenu(submenu, MF_STRING, 2, "Inner");
            AppendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(submenu), "Sub");
            HWND window = MakePlainWindow();
            gone.push_back(GetSystemMenu(window, FALSE));
            DestroyMenu(menu);
            DestroyWindow(window);
            gone.push_back(menu);
            gone.push_back(submenu);
            PostMessage(keeper, WM_USER, 0, 0);
            MSG msg;
            GetMessage(&msg, nullptr, 0, 0);
            records.push_back(sim::State().menus.size());
        }
        return 0;
    });
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(records, std::vector<std::size_t>(50, records.front()));
    for (HMENU menu : gone)
        EXPECT_EQ(GetMenuItemCount(menu), -1); // a stale handle is no menu
}

} // namespace
} // namespace tv::test
