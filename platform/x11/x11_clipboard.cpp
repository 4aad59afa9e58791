// X11 backend: the selections. PRIMARY and CLIPBOARD are served from one record, whoever put the
// text there: an edit box (its Ctrl+C, Ctrl+X and Shift+Delete on the CLIPBOARD, what the user
// selects on PRIMARY) or the paste of a typed text (x11_keyboard.cpp), which owns both for a
// moment and gives the user's texts back afterwards. The edit boxes' paste asks the owner. At the
// end, the desktop's clipboard manager keeps what TAVRIN holds on CLIPBOARD.
//
// No INCR: the edit boxes hold at most 255 bytes of the code page (the limits of TAVRIN's
// templates), at most three times as many in UTF-8 (a half-width kana is one byte in code page 932
// and three in UTF-8): 765 bytes, far below the largest request any server takes (16 KB by the
// protocol, 256 KB on Xorg, more with BIG-REQUESTS), so every text goes in one property. A text too
// large for one request (a box without a limit holds up to 32,767 bytes) is refused rather than
// cut; an owner that answers with INCR is taken as having nothing to give.
#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cstdio>

namespace tv::x11 {
namespace {

// A clipboard manager saves the text at TAVRIN's end in a moment; one that has not answered by
// then is not waited for any longer.
constexpr DWORD MANAGER_ANSWER_LIMIT_MS = 1500;

struct ServedText {
    bool ours = false;
    std::string utf8;
};
ServedText served[2]; // PRIMARY, CLIPBOARD
unsigned textsServed = 0;

int IndexOf(Atom selection) {
    return selection == atoms.primary ? 0 : selection == atoms.clipboard ? 1 : -1;
}

const char* NameOf(Atom selection) {
    return selection == atoms.primary ? "PRIMARY" : "CLIPBOARD";
}

// The largest property one request can set, less the request's own header.
std::size_t LargestTransfer() {
    long units = XExtendedMaxRequestSize(display);
    if (units <= 0) units = XMaxRequestSize(display);
    return static_cast<std::size_t>(units) * 4 - 64;
}

// The text as the request's target asks it; false for a target TAVRIN does not offer.
bool Converted(Atom target, const std::string& utf8, Atom* type, std::string* bytes) {
    if (target == atoms.utf8String || target == atoms.text) {
        *type = atoms.utf8String;
        *bytes = utf8;
        return true;
    }
    if (target == XA_STRING) {
        *type = XA_STRING;
        *bytes = Latin1OfUtf8(utf8);
        return true;
    }
    if (target == atoms.compoundText) {
        std::string copy = utf8;
        char* list[] = {copy.data()};
        XTextProperty property{};
        if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) < 0 ||
            !property.value)
            return false;
        *type = property.encoding;
        bytes->assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
        return true;
    }
    return false;
}

// Answers a request for a selection TAVRIN owns: TARGETS, or the text in the target's form.
bool Answer(const XSelectionRequestEvent& request, Atom property) {
    const int index = IndexOf(request.selection);
    if (index < 0 || !served[index].ours) return false;
    if (request.target == atoms.targets) {
        const Atom offered[] = {atoms.targets, atoms.utf8String,   atoms.text,
                                XA_STRING,     atoms.compoundText, atoms.multiple};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered),
                        static_cast<int>(sizeof offered / sizeof offered[0]));
        return true;
    }
    Atom type = None;
    std::string bytes;
    if (!Converted(request.target, served[index].utf8, &type, &bytes)) return false;
    if (bytes.size() > LargestTransfer()) return false;
    XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    ++textsServed;
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace selection %s served %zu bytes\n",
                     NameOf(request.selection), bytes.size());
    return true;
}

// MULTIPLE: the requestor's property lists pairs of a target and a property, each answered as a
// request of its own; a pair TAVRIN cannot answer gets None for its property (as clipboard
// managers ask for the text's forms at once).
bool AnswerEach(const XSelectionRequestEvent& request, Atom property) {
    const int index = IndexOf(request.selection);
    if (index < 0 || !served[index].ours) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, request.requestor, property, 0, 1024, False, atoms.atomPair,
                           &type, &format, &count, &after, &data) != Success ||
        !data || format != 32) {
        if (data) XFree(data);
        return false;
    }
    std::vector<Atom> pairs(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    XFree(data);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        XSelectionRequestEvent one = request;
        one.target = pairs[i];
        if (pairs[i] == atoms.multiple || pairs[i + 1] == None || !Answer(one, pairs[i + 1]))
            pairs[i + 1] = None;
    }
    XChangeProperty(display, request.requestor, property, atoms.atomPair, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    return true;
}

// The property the owner wrote for TAVRIN, as UTF-8 (deleted once read); false when it holds no
// text (nothing, INCR, another format).
bool ReadAnswer(std::string* utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, helperWindow, atoms.tavrinPaste, 0, 1 << 20, True,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 8;
    const std::string bytes = read ? std::string(reinterpret_cast<const char*>(data), count) : "";
    if (data) XFree(data);
    if (!read) return false;
    if (type == XA_STRING) {
        *utf8 = Utf8OfLatin1(bytes);
    } else if (type == atoms.compoundText) {
        XTextProperty property{reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                               type, 8, bytes.size()};
        char** list = nullptr;
        int parts = 0;
        if (Xutf8TextPropertyToTextList(display, &property, &list, &parts) < Success || !list)
            return false;
        utf8->clear();
        for (int i = 0; i < parts; ++i)
            *utf8 += list[i];
        XFreeStringList(list);
    } else if (type == atoms.utf8String || type == atoms.text) {
        *utf8 = bytes;
    } else {
        return false; // INCR, or a type that is not text
    }
    return true;
}

// Asks the selection's owner to convert it to the target into the property of TAVRIN's helper
// window, serving other requests meanwhile; false when no answer came in time, *given whether the
// owner set the property.
bool Convert(Atom selection, Atom target, Atom property, DWORD limitMs, bool* given) {
    XConvertSelection(display, selection, target, property, helperWindow, CurrentTime);
    XFlush(display);
    *given = false;
    return WaitForXEvent(limitMs, [&](const XEvent& event) {
        if (event.type != SelectionNotify || event.xselection.requestor != helperWindow ||
            event.xselection.selection != selection)
            return false;
        *given = event.xselection.property != None;
        return true;
    });
}

// Asks the owner for the selection in one target; false when it gave none in time.
bool Ask(Atom selection, Atom target, std::string* utf8, DWORD limitMs) {
    XDeleteProperty(display, helperWindow, atoms.tavrinPaste);
    bool given = false;
    const bool answered = Convert(selection, target, atoms.tavrinPaste, limitMs, &given);
    return answered && given && ReadAnswer(utf8);
}

} // namespace

void OwnSelection(Atom selection, const std::string& utf8) {
    const int index = IndexOf(selection);
    if (index < 0 || !display) return;
    served[index] = {true, utf8};
    XSetSelectionOwner(display, selection, helperWindow, CurrentTime);
    if (XGetSelectionOwner(display, selection) != helperWindow) served[index] = {};
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace selection %s %s %zu bytes\n", NameOf(selection),
                     served[index].ours ? "owned" : "not owned", utf8.size());
}

void DisownSelection(Atom selection) {
    const int index = IndexOf(selection);
    if (index < 0 || !display) return;
    served[index] = {};
    if (XGetSelectionOwner(display, selection) == helperWindow)
        XSetSelectionOwner(display, selection, None, CurrentTime);
}

bool FetchSelection(Atom selection, std::string* utf8, DWORD limitMs) {
    const int index = IndexOf(selection);
    if (index < 0 || !display) return false;
    const ::Window owner = XGetSelectionOwner(display, selection);
    if (owner == None) return false;
    // TAVRIN's own text from its own copy: asking the server would come back to TAVRIN.
    if (owner == helperWindow && served[index].ours) {
        *utf8 = served[index].utf8;
        return true;
    }
    const DWORD start = Milliseconds();
    if (Ask(selection, atoms.utf8String, utf8, limitMs)) return true;
    const DWORD spent = Milliseconds() - start;
    return spent < limitMs && Ask(selection, XA_STRING, utf8, limitMs - spent);
}

void HandClipboardToManager() {
    if (!display || !served[1].ours || XGetSelectionOwner(display, atoms.clipboard) != helperWindow)
        return;
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const char* outcome = "no clipboard manager";
    if (XGetSelectionOwner(display, manager) != None) {
        // The targets to keep: the text's own forms, from which the manager can serve the rest.
        const Atom kept[] = {atoms.utf8String, XA_STRING, atoms.compoundText};
        const Atom property = XInternAtom(display, "_TAVRIN_SAVE_TARGETS", False);
        XChangeProperty(display, helperWindow, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kept),
                        static_cast<int>(sizeof kept / sizeof kept[0]));
        // Meanwhile the manager asks TAVRIN for the text, as any client does.
        bool saved = false;
        const bool answered = Convert(manager, XInternAtom(display, "SAVE_TARGETS", False),
                                      property, MANAGER_ANSWER_LIMIT_MS, &saved);
        outcome = !answered ? "no answer from the clipboard manager"
                  : saved   ? "handed to the clipboard manager"
                            : "refused by the clipboard manager";
        XDeleteProperty(display, helperWindow, property);
    }
    if (Tracing()) std::fprintf(stderr, "tavrin-trace selection CLIPBOARD %s\n", outcome);
}

unsigned SelectionTextsServed() {
    return textsServed;
}

bool HandleSelectionEvent(XEvent& event) {
    if (event.type == SelectionClear && event.xselectionclear.window == helperWindow) {
        const int index = IndexOf(event.xselectionclear.selection);
        if (index >= 0) served[index] = {};
        return true;
    }
    if (event.type != SelectionRequest || event.xselectionrequest.owner != helperWindow)
        return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // An old client names no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    const bool answered = request.target == atoms.multiple
                              ? request.property != None && AnswerEach(request, property)
                              : Answer(request, property);
    reply.property = answered ? property : None;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
    return true;
}

bool WaitForXEvent(DWORD limitMs, const std::function<bool(const XEvent&)>& done) {
    const DWORD start = Milliseconds();
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            HandleXEvent(event);
            if (done(event)) return true;
        }
        const DWORD elapsed = Milliseconds() - start;
        if (elapsed >= limitMs) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(limitMs - elapsed));
    }
}

} // namespace tv::x11

// --- The window model's clipboard and selection ------------------------------------------------
namespace tv::wm {
using namespace x11;

namespace {
constexpr DWORD OWNER_ANSWER_LIMIT_MS = 1000; // an owner that has not answered by then never will

void Put(Atom selection, const std::string& text) {
    OwnSelection(selection, UnixLineBreaks(Utf8OfCodePage(text.c_str())));
    XFlush(display);
}

std::string Text(Atom selection) {
    std::string utf8;
    if (!FetchSelection(selection, &utf8, OWNER_ANSWER_LIMIT_MS)) return {};
    return CodePageOfUtf8(WindowsLineBreaks(utf8));
}
} // namespace

void PutClipboardText(const std::string& text) {
    Put(atoms.clipboard, text);
}

std::string ClipboardText() {
    return Text(atoms.clipboard);
}

void PutSelectionText(const std::string& text) {
    Put(atoms.primary, text);
}

std::string SelectionText() {
    return Text(atoms.primary);
}

} // namespace tv::wm
