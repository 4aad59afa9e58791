// libFuzzer target for title patterns and IsNameFree: a title, a pattern and a list of names,
// separated by zero bytes, after a flags byte (bit 0: code page 932).
// Invariants: MatchTitle follows its four rules (checked against a plain model of them wherever
// no double-byte character can change where the last star is); FindValue in pattern mode gives
// the first fitting key; IsNameFree refuses a name exactly when an existing key fits it as a title,
// or it fits an existing key as a pattern without regard to case, and leaves the list as it was.
#include "fuzz/title_model.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "store/pair_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pattern_fuzz: %s\n", what.c_str());
    std::abort();
}

bool HasHighBytes(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string Upper(std::string text) {
    tv::AnsiUpper(text.data());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned flags = size ? data[0] : 0;
    std::vector<std::string> parts(1);
    for (std::size_t i = 1; i < size && parts.size() < 12; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else if (parts.back().size() < 255)
            parts.back() += static_cast<char>(data[i]);
    }
    while (parts.size() < 2)
        parts.emplace_back();
    tv::SetActiveCodePage(flags & 1 ? 932 : 1252);
    const std::string& title = parts[0];
    const std::string& pattern = parts[1];

    const int match = tv::MatchTitle(title.c_str(), pattern.c_str());
    if (match != 0 && match != 1) Fail("MatchTitle gave neither 0 nor 1");
    // In code page 1252 every byte is a character; in 932 a star can be a trail byte's neighbour.
    if ((!(flags & 1) || !HasHighBytes(pattern)) &&
        (match == 1) != fuzz_model::TitleModel(title, pattern, false))
        Fail("MatchTitle(\"" + title + "\", \"" + pattern + "\") breaks its rules");

    tv::PairList* list = tv::CreatePairList();
    tv::SetPatternMode(list, 1);
    const std::vector<std::string> keys(parts.begin() + 2, parts.end());
    for (const std::string& key : keys)
        tv::Append(list, key.c_str(), ("v" + key).c_str());
    const char* found = tv::FindValue(list, title.c_str());
    const std::string* first = nullptr;
    for (const std::string& key : keys)
        if (tv::MatchTitle(title.c_str(), key.c_str())) {
            first = &key;
            break;
        }
    if ((found != nullptr) != (first != nullptr) || (found && ("v" + *first) != found))
        Fail("FindValue did not give the first fitting key");

    const std::string& name = pattern;
    bool taken = false;
    for (const std::string& key : keys)
        taken = taken || tv::MatchTitle(name.c_str(), key.c_str()) ||
                tv::MatchTitle(Upper(key).c_str(), Upper(name).c_str());
    if (tv::IsNameFree(list, name.c_str()) != (taken ? 0 : 1))
        Fail("IsNameFree(\"" + name + "\") decided otherwise than its rule");
    std::vector<std::string> after;
    for (const char* key = tv::First(list); key; key = tv::Next(list))
        after.emplace_back(key);
    if (after != keys) Fail("IsNameFree changed the list");
    tv::DestroyPairList(list);
    tv::SetActiveCodePage(1252);
    return 0;
}
