// libFuzzer target: the hooks and the pop-up find the same application for a title. A flags byte
// (bit 0: code page 932), then zero-separated texts: patterns up to a "\x01" text, titles after.
// Each title is looked up by the hooks (FindApplication, kept between calls as for input events)
// and by the pop-up (FindValue and FindKeyOfValue on the application table); between look-ups a
// pattern is now and then appended or removed, as the dialogs do. Invariants: both find the same
// entry, every time; MatchTitle follows a model of the rules written character by character.
#include "fuzz/title_model.h"
#include "hooks/hooks.h"
#include "platform/text.h"
#include "store/pair_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "title_match_fuzz: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool doubleByte = data[0] & 1;
    tv::SetActiveCodePage(doubleByte ? 932 : 1252);
    std::vector<std::string> patterns, titles;
    std::vector<std::string>* into = &patterns;
    std::string text;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i < size && data[i] != 0) {
            if (text.size() < 300) text += static_cast<char>(data[i]);
            continue;
        }
        if (text == "\x01")
            into = &titles;
        else if (into->size() < 16)
            into->push_back(text);
        text.clear();
    }

    tv::PairList& table = tv::AppTable;
    tv::Clear(&table);
    tv::SetPatternMode(&table, 1);
    tv::LookUpsKept = true;
    int serial = 0;
    auto add = [&](const std::string& pattern) {
        tv::Append(&table, pattern.c_str(), ("1|" + std::to_string(++serial)).c_str());
    };
    for (const std::string& pattern : patterns)
        add(pattern);
    for (std::size_t t = 0; t < titles.size(); ++t) {
        const std::string& title = titles[t];
        for (int again = 0; again < 2; ++again) { // the second look-up is the kept one
            const tv::Pair* hooks = tv::FindApplication(title.c_str());
            const char* popup = tv::FindValue(&table, title.c_str());
            if ((hooks ? hooks->value : nullptr) != popup)
                Fail("the hooks and the pop-up found different applications for \"" + title + "\"");
            if (hooks && tv::FindKeyOfValue(&table, popup) != hooks->key)
                Fail("the pop-up named another application than the hooks");
        }
        for (const std::string& pattern : patterns) {
            const bool model = fuzz_model::TitleModel(title, pattern, doubleByte);
            if ((tv::MatchTitle(title.c_str(), pattern.c_str()) == 1) != model)
                Fail("MatchTitle(\"" + title + "\", \"" + pattern + "\") breaks its rules");
        }
        // The tables change between input events: the kept look-up must see it.
        if (!patterns.empty() && title.size() % 3 == 1)
            tv::RemoveKey(&table, patterns[t % patterns.size()].c_str());
        else if (title.size() % 3 == 2)
            add(title.substr(0, title.size() / 2) + "*");
    }
    tv::Clear(&table);
    tv::SetActiveCodePage(1252);
    return 0;
}
