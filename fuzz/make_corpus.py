#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from the worked example
and the cases of the tests. Run it again after changing it; the files are committed."""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

WORKED_EXAMPLE = (
    b"[AppsList$$]\r\nNotepad*=1K2a\r\nFile~Manager=0M100,50,739,529\r\n\r\n"
    b"[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=1\r\n(DoubleClick)=0K6e\r\n\r\n"
    b"[Notepad*]\r\nTime~stamp=<F5>\r\nGreeting=<2G>@Dear Sir,@<ENTER>\r\n-1=\r\n"
    b"Tools=<Menu Tools>\r\n\r\n"
    b"[Notepad*<Tools>]\r\nFile~Manager=<ACTIVE @File Manager@ WINFILE.EXE>\r\n\r\n"
    b"[(DoubleClick)]\r\nNotepad=<EXEC NOTEPAD.EXE>\r\n")
JAPANESE_DOUBLE_CLICK = b"(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)"
JAPANESE = (WORKED_EXAMPLE + b"[System$$]\r\n" + JAPANESE_DOUBLE_CLICK + b"=1\r\n[" +
            JAPANESE_DOUBLE_CLICK + b"]\r\n\x83\x81\x83\x82=\x95\x5c@x@\r\n")
NESTED = (b"[AppsList$$]\r\nNotepad*=1M10,20,630,460K2a\r\nFile~Manager=0\r\n\r\n"
          b"[Notepad*]\r\nGreeting=<2G>@Dear Sir,@<ENTER>\r\n-1=\r\nTools=<Menu Tools>\r\n"
          b"tools=<Menu tools>\r\n\r\n[Notepad*<Tools>]\r\nStamp=<4c><F5>\r\nMore=<Menu More>\r\n\r\n"
          b"[Notepad*<Tools><More>]\r\nDeep=deep\r\n\r\n[File Manager]\r\nRun=<EXEC WINFILE.EXE>\r\n")
BROKEN = (b"top=1\r\n[AppsList$$\r\nno equals\r\n=\r\n[\r\n]\r\n[System$$]]\r\nPress\r\n"
          b"[AppsList$$]\r\nA=9\r\nA=1\r\nB=1M10,20,30\r\n[appslist$$]\r\nC=0Kq5\r\n")
NUL_LINE = b"[S]\r\nk=ab\0cd\r\n\0j=1\r\n[T\0]\r\nm=2\r\nz\0=3\r\n"
CR_ONLY = WORKED_EXAMPLE.replace(b"\r\n", b"\r")
BOM = b"\xef\xbb\xbf" + WORKED_EXAMPLE
BINARY = bytes((i * 7919 + 13) % 256 for i in range(600))


def write(target, name, data):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as out:
        out.write(data)


def profile(name, flags, key, value, text):
    write("profile_fuzz", name, bytes([flags, len(key)]) + key + bytes([len(value)]) + value + text)


def main():
    # Only the targets this script seeds start afresh; title_match_fuzz keeps its own seeds.
    for target in ("loader_fuzz", "profile_fuzz", "command_fuzz", "position_fuzz", "hotkey_fuzz",
                   "pattern_fuzz"):
        shutil.rmtree(os.path.join(HERE, "corpus", target), ignore_errors=True)
    for flags, tag in ((0, "en"), (1, "ja")):
        write("loader_fuzz", "worked-example-" + tag, bytes([flags]) + WORKED_EXAMPLE)
    write("loader_fuzz", "japanese", b"\x01" + JAPANESE)
    write("loader_fuzz", "nested", b"\x00" + NESTED)
    write("loader_fuzz", "broken", b"\x00" + BROKEN)
    write("loader_fuzz", "nul", b"\x00" + NUL_LINE)
    write("loader_fuzz", "cr-only", b"\x00" + CR_ONLY)
    write("loader_fuzz", "bom", b"\x00" + BOM)
    write("loader_fuzz", "binary", b"\x00" + BINARY)
    # Settings ending in a lone lead byte, reloaded as the dialogs reload a menu.
    write("loader_fuzz", "lone-lead-byte", b"\x01[AppsList$$]\nN=\x89\n[N]\nN=\n")
    # The double-click menu listed as an application too: its tree is loaded once.
    write("loader_fuzz", "double-click-as-application",
          b"\x00[AppsList$$]\n(DoubleClick)=\n[(DoubleClick)]\ro=<Menu t\rl=<Menu o")
    write("loader_fuzz", "double-click-as-application-other-case",
          b"\x00[AppsList$$]\n(DoubleClicK)=\n[(DoubleClick)]\ro=<Menu t\rl=<Menu o")
    # Two applications whose names differ only in a blank around them: one section of the file.
    write("loader_fuzz", "blank-around-application-name",
          b"\x01[AppsList$$]\r~Notepad*=\rNotepad*=\n[Notepad*]\rs=<Menu e\nT=<Menu \xce\no=<Menu \xff")
    # A blank after the name too: "Notepad* " reads [Notepad*], but its submenus are sections of
    # their own ([Notepad* <e>]), one entry each.
    write("loader_fuzz", "blank-after-application-name",
          b"\x01[AppsList$$]\r~Notepad*~=\rNotepad*=\n[Notepad*]\rs=<Menu e\nT=<Menu \xce\no=<Menu \xff")
    two_hundred = b"[AppsList$$]\r\nA=0\r\n[A]\r\n" + b"".join(
        b"Item%d=<2%c>x\r\n" % (i, 65 + i % 26) for i in range(200))
    write("loader_fuzz", "two-hundred-items", b"\x00" + two_hundred)

    profile("worked-example", 0, b"Notepad*", b"3K2a", WORKED_EXAMPLE)
    profile("new-key", 2, b"Save as", b'  quoted "text"  ', WORKED_EXAMPLE)
    profile("japanese", 1, b"\x83\x81\x83\x82", b"\x95\x5c", JAPANESE)
    profile("refused-key", 0, b"a=b", b"v", NESTED)
    profile("line-break", 0, b"k", b"a\rb", NESTED)
    profile("quotes", 0, b"k", b'"both"', BROKEN)
    profile("nul", 0, b"k", b"1", NUL_LINE)
    profile("cr-only", 2, b"Tools", b"<Menu Tools>", CR_ONLY)
    profile("bom", 0, b"New", b"1", BOM)
    profile("binary", 0, b"k", b"v", BINARY)
    profile("empty", 0, b"", b"", b"")

    commands = [
        (0, 0, b"<CTRL>c"), (0, 0, b"<ALT><TAB><WAIT 5><TAB>"), (0, 0, b"<CTRL><WAIT -1>x"),
        (0, 0, b"<SHIFT><CTRL><ALT><WAIT -5>x"), (0x10, 2, b"<SHIFT><WAIT 50>abc"),
        (0x20, 2, b"<ALT><CTRL><WAIT 50>x"), (0, 0, b"<SHIFT><MSG bye>x"),
        (2, 0, b"<YESNO>abc"), (0, 0, b"<YESNO Go?>abc"), (0, 0, b"<EXEC NOTEPAD.EXE>"),
        (0, 0, b'<ACTIVE "File Manager" WINFILE.EXE>'),
        (0, 0, b"<EXEC max C:\\WORK notepad.exe readme.txt>"), (0, 0, b"<SCROLL 3>abc"),
        (0, 0, b"a<<b"), (0, 0, b'"quoted text"'), (0, 0, b'<2G>"Dear Sir,"<ENTER>'),
        (0, 0, b"abc<FOO>def"), (0, 0, b"<WAIT>x"), (0, 0, b"<ENTER"), (0, 0, b'"open'),
        (0x0c, 0, b"<CTRL>c"), (1, 0, b"\x95\x5c<CTRL>\x83\x81x"), (0, 0, b"<F5><SPACE><ESC>"),
    ]
    for i, (flags, at, text) in enumerate(commands):
        write("command_fuzz", "%02d" % i, bytes([flags, at]) + text)

    for i, text in enumerate([b"10,20,630,460K2a", b"100,50,739,529", b"1,2,3", b"-5,-5,100,100",
                              b"99999,1,2,3", b" 1, 2 ,3,4", b"1,,2,3,4", b"0,0,10,10",
                              b"-40000,-1,+7,12x", b"1,2,3,4,5,6"]):
        write("position_fuzz", "%02d" % i, text)

    for i, text in enumerate([b"<2G>@Dear Sir,@<ENTER>", b"<F5>", b"<Menu Tools>", b"<1Qz",
                              b"<5X>abc", b"<8A>x", b"<2", b"<2a>", b"<0->", b"<4_>", b"<7t>",
                              b"<2%>", b""]):
        write("hotkey_fuzz", "%02d" % i, text)

    patterns = [
        (b"Notepad - README.TXT", b"Notepad*"), (b"notepad - README.TXT", b"Notepad*"),
        (b"Notepad - README.TXT", b"*.TXT"), (b"TXT", b"*.TXT"), (b"Notepad - README.TXT", b"*README*"),
        (b"", b"*"), (b"A*BC", b"A*B"), (b"AxB", b"A*B"), (b"Notepad - X", b"Notepad"),
        (b"Untitled - Notepad", b"*Notepad"), (b"ab*cdef", b"*ab*cd"), (b"x", b"**"),
    ]
    for i, (title, pattern) in enumerate(patterns):
        names = b"\0".join([b"NOTEPAD - X", b"Calc*", b"*Mail", pattern])
        write("pattern_fuzz", "%02d" % i, b"\x00" + title + b"\0" + pattern + b"\0" + names)
    write("pattern_fuzz", "japanese", b"\x01\xe0\0\xe0\x2a\0ab\x83 - x\0\xe0*")
    write("pattern_fuzz", "note", b"\x00Note\0note*\0NOTEPAD - X\0Note")


if __name__ == "__main__":
    main()
