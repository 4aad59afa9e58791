// libFuzzer target for saved positions: any bytes after an application's "1M" (the settings as
// the file holds them, and the item-list reference after them), applied to a new window.
// Invariants: four numbers or more place the window at the first four as TAVRIN reads them
// (empty fields skipped, leading digits, held at -32768..32767), cascaded by whole caption heights
// past windows already at that corner; fewer place nothing; and the position read back from the
// placed window is that rectangle again.
#include "commands/exec.h"
#include "hooks/hooks.h"
#include "platform/sim/sim.h"
#include "store/pair_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "position_fuzz: %s\n", what.c_str());
    std::abort();
}

// A number as a saved position holds it: blanks and tabs skipped, a sign, the leading digits,
// held at the limits of 16 bits.
long Number(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        if (magnitude < 32768) magnitude = magnitude * 10 + (field[i] - '0');
    if (negative) return magnitude > 32768 ? -32768 : -magnitude;
    return magnitude > 32767 ? 32767 : magnitude;
}

// The first four non-empty comma-separated fields of the text after the settings' first two
// characters, or fewer.
std::vector<long> Fields(const std::string& value) {
    std::vector<long> numbers;
    const std::string text = value.size() > 2 ? value.substr(2, 253) : std::string();
    std::size_t start = 0;
    while (numbers.size() < 4 && start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) numbers.push_back(Number(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return numbers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string position(reinterpret_cast<const char*>(data), size);
    position = position.substr(0, position.find('\0')).substr(0, 240);
    tv::sim::Reset();
    const std::string value = "1M" + position + "|7";
    tv::Append(&tv::AppTable, "Target", value.c_str());
    tv::HWND window = tv::sim::StartAppWindow("Target", "Target", tv::WS_OVERLAPPEDWINDOW,
                                              {-31000, -31000, -30900, -30900}, false);
    tv::RECT start{}, placed{};
    tv::GetWindowRect(window, &start);
    tv::PlaceNewWindow("Target", window);
    tv::GetWindowRect(window, &placed);
    const std::vector<long> expected = Fields(value);
    if (expected.size() < 4) {
        if (placed.left != start.left || placed.top != start.top || placed.right != start.right ||
            placed.bottom != start.bottom)
            Fail("a position of fewer than four numbers moved the window");
        return 0;
    }
    // Cascaded past windows at that corner: the desktop at 0,0, the window itself.
    const long h = tv::GetSystemMetrics(tv::SM_CYCAPTION);
    const long steps = h > 0 ? (placed.left - expected[0]) / h : 0;
    if (steps < 0 || steps > 2 || placed.left != expected[0] + steps * h ||
        placed.top != expected[1] + steps * h)
        Fail("the window is not at the saved corner: " + position);
    if (placed.right - placed.left != expected[2] - expected[0] + 1 ||
        placed.bottom - placed.top != expected[3] - expected[1] + 1)
        Fail("the window does not have the saved size: " + position);

    // Read back, the position is the window's rectangle again (where 16 bits hold it).
    const long edges[] = {placed.left, placed.top, placed.right - 1L, placed.bottom - 1L};
    for (const long edge : edges)
        if (edge < -32768 || edge > 32767) return 0;
    char text[tv::POSITION_TEXT_SIZE];
    char title[tv::WINDOW_TITLE_TEXT_SIZE] = "";
    tv::ReadWindowPosition("Target", text, title);
    const std::vector<long> back = Fields(std::string("1M") + text);
    const std::vector<long> rectangle = {placed.left, placed.top, placed.right - 1,
                                         placed.bottom - 1};
    if (back != rectangle) Fail(std::string("the position read back is ") + text);
    tv::Clear(&tv::AppTable);
    return 0;
}
