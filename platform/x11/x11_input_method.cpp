// X11 backend: the characters of the keys typed into TAVRIN's dialogs, from the X server's keyboard
// map and the input method (XIM): the user's layout, dead keys and compose sequences, and
// Japanese text committed by an input method server. One input context for each dialog window,
// focused while the window has the X focus; every event passes XFilterEvent first.
#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <map>

namespace tv::x11 {
namespace {

struct InputMethodState {
    bool tried = false;
    XIM method = nullptr;
    XIMStyle style = 0;
    std::map<::Window, XIC> contexts;
};

InputMethodState& Method() {
    static InputMethodState state;
    return state;
}

// An input method server that ends takes its method and contexts with it: TAVRIN goes on with
// the keyboard map's characters alone (TypedText without a context).
void OnInputMethodDestroyed(XIM, XPointer, XPointer) {
    Method().method = nullptr;
    Method().contexts.clear();
    if (Tracing()) std::fprintf(stderr, "tavrin-trace input method ended at %u\n", Milliseconds());
}

bool CodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The style TAVRIN asks for: the input method shows its own pre-edit and status windows (a
// Japanese server's conversion), else none at all (the plain keyboard map and compose).
XIMStyle ChooseStyle(XIM method) {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) || !styles) return 0;
    XIMStyle chosen = 0;
    if (Tracing())
        for (unsigned short i = 0; i < styles->count_styles; ++i)
            std::fprintf(stderr, "tavrin-trace input method offers style 0x%lx\n",
                         static_cast<unsigned long>(styles->supported_styles[i]));
    for (const XIMStyle wanted :
         {XIMStyle{XIMPreeditNothing | XIMStatusNothing}, XIMStyle{XIMPreeditNone | XIMStatusNone}})
        for (unsigned short i = 0; i < styles->count_styles && !chosen; ++i)
            if (styles->supported_styles[i] == wanted) chosen = wanted;
    XFree(styles);
    return chosen;
}

} // namespace

// Opens the input method the environment names (XMODIFIERS), else Xlib's own, once. The
// locale's character set must be one X can commit in: UTF-8 when the environment's is not.
void OpenInputMethod() {
    InputMethodState& m = Method();
    if (m.tried) return;
    m.tried = true;
    if (!std::setlocale(LC_CTYPE, "") || !CodesetIsUtf8() || !XSupportsLocale())
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
    const char* opened = "none";
    for (const char* modifiers : {"", "@im=none"}) {
        if (!XSetLocaleModifiers(modifiers)) continue;
        m.method = XOpenIM(display, nullptr, nullptr, nullptr);
        if (m.method) m.style = ChooseStyle(m.method);
        if (m.method && m.style) {
            opened = *modifiers ? "Xlib's own" : "of XMODIFIERS";
            XIMCallback destroyed{nullptr, OnInputMethodDestroyed};
            XSetIMValues(m.method, XNDestroyCallback, &destroyed, nullptr);
            break;
        }
        if (m.method) XCloseIM(m.method);
        m.method = nullptr;
    }
    if (Tracing()) {
        const char* named = std::getenv("XMODIFIERS");
        std::fprintf(stderr,
                     "tavrin-trace input method %s (XMODIFIERS %s) style 0x%lx locale %s at %u\n",
                     opened, named ? named : "unset", static_cast<unsigned long>(m.style),
                     std::setlocale(LC_CTYPE, nullptr), Milliseconds());
    }
}

namespace {

XIC ContextOf(::Window window, bool create) {
    InputMethodState& m = Method();
    auto it = m.contexts.find(window);
    if (it != m.contexts.end()) return it->second;
    if (!create) return nullptr;
    OpenInputMethod();
    if (!m.method) return nullptr;
    XIC context = XCreateIC(m.method, XNInputStyle, m.style, XNClientWindow, window, XNFocusWindow,
                            window, nullptr);
    if (!context) return nullptr;
    // The events the input method needs to see besides the window's own.
    unsigned long wanted = 0;
    XGetICValues(context, XNFilterEvents, &wanted, nullptr);
    XWindowAttributes attributes{};
    if (wanted && XGetWindowAttributes(display, window, &attributes))
        XSelectInput(display, window, attributes.your_event_mask | static_cast<long>(wanted));
    m.contexts[window] = context;
    return context;
}

} // namespace

void InputContextFocus(::Window window, bool focused) {
    if (XIC context = ContextOf(window, focused)) {
        if (focused)
            XSetICFocus(context);
        else
            XUnsetICFocus(context);
    }
}

void ForgetInputContext(::Window window) {
    InputMethodState& m = Method();
    auto it = m.contexts.find(window);
    if (it == m.contexts.end()) return;
    XDestroyIC(it->second);
    m.contexts.erase(it);
}

bool FilteredByInputMethod(XEvent& event) {
    return Method().method && XFilterEvent(&event, None);
}

std::string TypedText(const XKeyEvent& key) {
    // Without Ctrl, which the window model applies itself.
    XKeyEvent plain = key;
    plain.state &= ~static_cast<unsigned>(ControlMask);
    if (XIC context = ContextOf(key.window, true)) {
        std::string text(64, '\0');
        KeySym keysym = 0;
        Status status = 0;
        int length = Xutf8LookupString(context, &plain, text.data(), static_cast<int>(text.size()),
                                       &keysym, &status);
        if (status == XBufferOverflow) {
            text.resize(static_cast<std::size_t>(length));
            length = Xutf8LookupString(context, &plain, text.data(), static_cast<int>(text.size()),
                                       &keysym, &status);
        }
        if (status != XLookupChars && status != XLookupBoth) return {};
        text.resize(static_cast<std::size_t>(std::max(0, length)));
        return text;
    }
    // No input method at all: the keysym's character.
    KeySym keysym = 0;
    char latin[8] = {};
    const int length = XLookupString(&plain, latin, sizeof latin, &keysym, nullptr);
    if (const std::uint32_t c = CharacterOfKeysym(keysym))
        return Utf8OfCharacters(std::u32string(1, static_cast<char32_t>(c)));
    // The keys whose character is a control one (Return, Tab, BackSpace, Escape).
    return length == 1 && static_cast<unsigned char>(latin[0]) < 0x20 ? std::string(1, latin[0])
                                                                      : std::string();
}

void CloseInputMethod() {
    InputMethodState& m = Method();
    for (auto& [window, context] : m.contexts)
        XDestroyIC(context);
    m.contexts.clear();
    if (m.method) XCloseIM(m.method);
    m.method = nullptr;
}

} // namespace tv::x11
