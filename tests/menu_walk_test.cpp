// The pop-up builder and the item hot-key search walk a menu tree alike: every item hot key finds
// the ItemId its item has in the pop-up.
#include "tests/popup_harness.h"

#include "context/modifiers.h"
#include "context/requests.h"
#include "hooks/hooks.h"
#include "shell/popup.h"
#include "store/config.h"

#include <map>
#include <utility>

namespace tv::test {
namespace {

struct WalkCase {
    const char* name;
    std::string config;           // the menu of "App" and its submenus
    std::map<char, unsigned> ids; // Ctrl+key: the ItemId of the first item with that hot key
};

class MenuWalkTest : public PopupScenario, public ::testing::WithParamInterface<WalkCase> {};

// The pop-up's items with a Ctrl hot key, in the order of the tree: the key and the command id.
std::vector<std::pair<char, unsigned>> PopupHotKeyIds(PairList* list) {
    BuildPopup("App", list);
    std::vector<std::pair<char, unsigned>> ids;
    for (const std::string& line : sim::MenuTree(MenuHandleTable[0])) {
        const std::size_t hotKey = line.find("\tCtrl+");
        if (hotKey != std::string::npos)
            ids.emplace_back(line[hotKey + 6], static_cast<unsigned>(std::stoul(line)));
    }
    DestroyPopupMenus();
    return ids;
}

TEST_P(MenuWalkTest, ItemHotKeysFindTheItemIdsOfThePopup) {
    const WalkCase& c = GetParam();
    ASSERT_TRUE(Start("[AppsList$$]\r\nApp=0\r\n" + c.config));
    PairList* list = ItemListOf("App");
    ASSERT_NE(list, nullptr);

    std::map<char, unsigned> popup;
    for (const auto& [key, id] : PopupHotKeyIds(list))
        popup.emplace(key, id); // the first item with the key
    EXPECT_EQ(popup, c.ids);

    std::map<char, unsigned> search;
    for (const auto& [key, id] : c.ids) {
        PendingHotKeyItem = 0;
        if (FindItemHotKey(0, "App", list, MODIFIER_CTRL, static_cast<WPARAM>(key)))
            search[key] = PendingHotKeyItem;
    }
    EXPECT_EQ(search, c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, MenuWalkTest,
    ::testing::Values(
        WalkCase{"nested submenus whose names differ only in case, between separators",
                 "[App]\r\na=<2A>x\r\n-1=\r\nSub=<Menu Sub>\r\nb=<2B>x\r\n"
                 "[App<Sub>]\r\n-x=\r\ngo=<2G>x\r\nS=<Menu SUB>\r\nlast=<2L>x\r\n"
                 "[App<Sub><SUB>]\r\nGO=<2H>x\r\n-y=\r\nend=<2I>x\r\n",
                 {{'A', 1}, {'B', 4}, {'G', 102}, {'H', 201}, {'I', 203}, {'L', 104}}},
        // Section names are compared without case: the three entries open one section, each
        // on levels of its own, so its hot keys are found at their first place.
        WalkCase{"one section opened by entries that differ only in case",
                 "[App]\r\na=<2A>x\r\nS1=<Menu Sub>\r\n-1=\r\nS2=<Menu SUB>\r\nb=<2B>x\r\n"
                 "S3=<Menu sub>\r\n[App<Sub>]\r\n-x=\r\nc=<2C>x\r\nInner=<Menu In>\r\n"
                 "[app<sub><IN>]\r\nd=<2D>x\r\n",
                 {{'A', 1}, {'B', 5}, {'C', 102}, {'D', 201}}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::to_string(info.index); });

} // namespace
} // namespace tv::test
