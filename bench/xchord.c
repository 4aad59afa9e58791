/* xchord: the X side of bench/side-by-side.sh's outside observer. An X client that sends key
 * chords through the XTEST extension, as a keyboard would reach the X server, and reports when
 * the server had each of them; and that watches a patch of the screen for the first change of
 * its pixels (a menu drawn there). It reads commands from its input, one a line, and answers
 * each with one line. Times are microseconds since 1970 (CLOCK_REALTIME, the clock Wine's
 * GetSystemTimePreciseAsFileTime reads), or with XCHORD_CLOCK=monotonic microseconds of
 * CLOCK_MONOTONIC (the clock of the native scene's other observers); each event is stamped twice,
 * just before it was sent and once XSync has returned, when the server has taken it.
 *
 *   region X Y W H              the patch to watch; its pixels now are the reference
 *                                 -> "region"
 *   chord HOLD WATCH MOD... KEY presses the modifiers, then KEY, holds them HOLD ms, releases KEY
 *                               and the modifiers (last pressed first). With WATCH > 0 the patch
 *                               is watched from the key's press until it changes or WATCH ms
 *                               have passed.
 *                                 -> "chord DOWN_SENT DOWN_TAKEN UP_SENT UP_TAKEN [SEEN BEFORE]"
 *                               DOWN is the key's press, UP the release of the last modifier
 *                               (of the key when there are none); SEEN the poll that saw the
 *                               patch changed, BEFORE the one before it (-1 -1: no change).
 *   keys KEY...                 taps each key in turn -> "keys SENT TAKEN" of the last press
 *   click BUTTON                presses and releases a pointer button -> "click SENT TAKEN" of
 *                               the press
 *   watch WATCH                 watches the patch as chord does -> "watch SEEN BEFORE"
 * Key names are X keysym names (Control_L, F7, Return). Build: cc xchord.c -lXtst -lX11 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MAX_WORDS = 16 };

static Display* display;
static XImage* reference;
static int patch[4]; /* x y w h */
static clockid_t clock_of_stamps = CLOCK_REALTIME;

static long long Now(void) {
    struct timespec t;
    clock_gettime(clock_of_stamps, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static XImage* Grab(void) {
    return XGetImage(display, DefaultRootWindow(display), patch[0], patch[1], (unsigned)patch[2],
                     (unsigned)patch[3], AllPlanes, ZPixmap);
}

static int Differs(XImage* a, XImage* b) {
    return a->bytes_per_line * a->height != b->bytes_per_line * b->height ||
           memcmp(a->data, b->data, (size_t)(a->bytes_per_line * a->height)) != 0;
}

/* One look at the patch: 1 when it is no longer what it was at "region". */
static int PatchChanged(void) {
    if (!reference) return 0;
    XImage* now = Grab();
    if (!now) return 0;
    const int changed = Differs(now, reference);
    XDestroyImage(now);
    return changed;
}

/* Watches until the patch changes or until is passed; with stopAt the watch also ends then,
 * unseen, so that a chord can release its keys on time and go on watching. */
typedef struct {
    long long seen, before;
} Sighting;

static int Watch(Sighting* sighting, long long until) {
    long long previous = Now();
    while (sighting->seen < 0) {
        const int changed = PatchChanged();
        const long long at = Now();
        if (changed) {
            sighting->seen = at;
            sighting->before = previous;
            return 1;
        }
        if (at >= until) return 0;
        previous = at;
        struct timespec pause = {0, 200000}; /* 0.2 ms between looks */
        nanosleep(&pause, NULL);
    }
    return 1;
}

static KeyCode Code(const char* name) {
    KeySym sym = XStringToKeysym(name);
    return sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
}

/* Sends one key event and stamps it: sent, then taken once the server has it. */
static void Send(KeyCode code, Bool press, long long* sent, long long* taken) {
    *sent = Now();
    XTestFakeKeyEvent(display, code, press, CurrentTime);
    XSync(display, False);
    *taken = Now();
}

static void Chord(char** words, int count) {
    if (count < 3) {
        puts("error usage: chord HOLD WATCH MOD... KEY");
        return;
    }
    const long hold = atol(words[0]), watch = atol(words[1]);
    KeyCode codes[MAX_WORDS];
    const int keys = count - 2;
    for (int i = 0; i < keys; ++i)
        if (!(codes[i] = Code(words[2 + i]))) {
            printf("error no key %s\n", words[2 + i]);
            return;
        }
    long long ignored, downSent, downTaken, upSent = 0, upTaken = 0;
    for (int i = 0; i < keys - 1; ++i)
        Send(codes[i], True, &ignored, &ignored);
    Send(codes[keys - 1], True, &downSent, &downTaken);
    Sighting sighting = {-1, -1};
    const long long releaseAt = downTaken + hold * 1000;
    if (watch > 0) Watch(&sighting, releaseAt);
    while (Now() < releaseAt) {
        struct timespec pause = {0, 100000};
        nanosleep(&pause, NULL);
    }
    for (int i = keys - 1; i >= 0; --i)
        Send(codes[i], False, &upSent, &upTaken);
    if (watch > 0) Watch(&sighting, downTaken + watch * 1000);
    printf("chord %lld %lld %lld %lld %lld %lld\n", downSent, downTaken, upSent, upTaken,
           sighting.seen, sighting.before);
}

static void Keys(char** words, int count) {
    long long sent = 0, taken = 0, ignored;
    for (int i = 0; i < count; ++i) {
        KeyCode code = Code(words[i]);
        if (!code) {
            printf("error no key %s\n", words[i]);
            return;
        }
        Send(code, True, &sent, &taken);
        Send(code, False, &ignored, &ignored);
    }
    printf("keys %lld %lld\n", sent, taken);
}

static void Click(const char* button) {
    const unsigned number = (unsigned)atoi(button);
    if (number < 1 || number > 5) {
        printf("error no button %s\n", button);
        return;
    }
    long long sent = Now();
    XTestFakeButtonEvent(display, number, True, CurrentTime);
    XSync(display, False);
    long long taken = Now();
    XTestFakeButtonEvent(display, number, False, CurrentTime);
    XSync(display, False);
    printf("click %lld %lld\n", sent, taken);
}

int main(void) {
    const char* clock_name = getenv("XCHORD_CLOCK");
    if (clock_name && !strcmp(clock_name, "monotonic")) clock_of_stamps = CLOCK_MONOTONIC;
    display = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "xchord: no X display with the XTEST extension\n");
        return 1;
    }
    char line[1024];
    while (fgets(line, sizeof line, stdin)) {
        char* words[MAX_WORDS + 1];
        int count = 0;
        for (char* word = strtok(line, " \t\n"); word && count <= MAX_WORDS;
             word = strtok(NULL, " \t\n"))
            words[count++] = word;
        if (count == 0) continue;
        if (!strcmp(words[0], "region") && count == 5) {
            for (int i = 0; i < 4; ++i)
                patch[i] = atoi(words[1 + i]);
            if (reference) XDestroyImage(reference);
            reference = Grab();
            puts(reference ? "region" : "error the patch cannot be read");
        } else if (!strcmp(words[0], "chord")) {
            Chord(words + 1, count - 1);
        } else if (!strcmp(words[0], "keys")) {
            Keys(words + 1, count - 1);
        } else if (!strcmp(words[0], "click") && count == 2) {
            Click(words[1]);
        } else if (!strcmp(words[0], "watch") && count == 2) {
            Sighting sighting = {-1, -1};
            Watch(&sighting, Now() + atol(words[1]) * 1000);
            printf("watch %lld %lld\n", sighting.seen, sighting.before);
        } else {
            printf("error unknown command %s\n", words[0]);
        }
        fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
