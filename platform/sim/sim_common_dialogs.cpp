// The common open-file dialog of the simulated desktop, answered by the script, and the program
// file behind each window.
#include "platform/sim/sim_internal.h"

#include <map>

namespace tv::sim {

namespace {
constexpr const char* PROGRAM_FILE = "C:\\TAVRIN\\TAVRIN.EXE";
constexpr const char* NOTEPAD_FILE = "C:\\WINDOWS\\NOTEPAD.EXE";

// The filter pairs of the record: texts ended by zero bytes, the list by an empty text.
std::vector<std::string> FilterTexts(const char* filter) {
    // "Text\0*.txt\0\0" gives "Text" and "*.txt": each step skips a text and its zero byte, and
    // the empty text ends the loop. A null filter gives no texts.
    std::vector<std::string> texts;
    for (const char* p = filter; p && *p; p += texts.back().size() + 1)
        texts.emplace_back(p);
    return texts;
}

// The bar also follows the last text: "Text" and "*.txt" become "Text|*.txt|".
std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += text + "|";
    return out;
}

// The part of a path after its last backslash or colon.
std::string FileNameOf(const std::string& path) {
    // Both "C:\DIR\A.TXT" and "C:A.TXT" give "A.TXT"; a name without either sign is returned
    // whole.
    const std::size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
} // namespace

// Refers to the live record, which the next GetOpenFileName overwrites; copy it to compare two
// requests.
const OpenFileRequest& LastOpenFileRequest() {
    return State().commonDialogs.lastRequest;
}

void AnswerOpenFile(const std::string& path) {
    // The path is captured by value because the step runs after this function has returned, on the
    // frame that GetOpenFileName makes.
    Push({"choose " + path + " in the open-file dialog", ModalKind::OpenFile,
          [path](ModalFrame* frame) {
              auto* ofn = static_cast<OPENFILENAME*>(frame->data);
              OFSTRUCT info{};
              if ((ofn->Flags & OFN_FILEMUSTEXIST) &&
                  tv::OpenFile(path.c_str(), &info, OF_EXIST) == HFILE_ERROR)
                  throw Failure("the open-file dialog accepts only an existing file, and " + path +
                                " is not on the disk");
              frame->data = nullptr;
              // The description carries the chosen path back to GetOpenFileName, which takes a
              // result of 1 as an answer.
              frame->description = path;
              frame->result = 1;
              frame->done = true;
          }});
}

void CancelOpenFile() {
    Push({"cancel the open-file dialog", ModalKind::OpenFile, [](ModalFrame* frame) {
              frame->result = 0;
              frame->done = true;
          }});
}

void SetTaskModule(TaskId task, const std::string& path) {
    State().commonDialogs.taskModules[task] = path;
}

} // namespace tv::sim

namespace tv {

using namespace tv::sim;

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    // Such a call leaves the previous request in place and logs nothing.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    OpenFileRequest& request = State().commonDialogs.lastRequest;
    // Emptied first so that nothing of an earlier request survives, and filled before the dialog
    // runs so that it can be looked at meanwhile.
    request = OpenFileRequest{};
    request.owner = ofn->hwndOwner;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.initialDirectory = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.filters = FilterTexts(ofn->lpstrFilter);
    request.filterIndex = ofn->nFilterIndex;
    request.flags = ofn->Flags;
    request.fileBufferSize = ofn->nMaxFile;
    request.fileTitleBufferSize = ofn->lpstrFileTitle ? ofn->nMaxFileTitle : 0;
    Log("getopenfilename " + request.title + "|" + request.initialDirectory + "|" +
        Joined(request.filters) + "|" + std::to_string(request.filterIndex) + "|" +
        Hex2(request.flags));
    ModalFrame frame;
    frame.kind = ModalKind::OpenFile;
    frame.description = request.title;
    frame.data = ofn;
    if (RunModal(frame) != 1) {
        Log("getopenfilename-cancel");
        return FALSE;
    }
    const std::string& path = frame.description;
    Log("getopenfilename-answer " + path);
    // The ending zero counts: with nMaxFile at 13, a path of 12 characters fits and one of 13
    // fails, leaving the caller's buffer as it was.
    if (path.size() + 1 > ofn->nMaxFile) return FALSE; // as COMMDLG: the buffer is too small
    CopyText(ofn->lpstrFile, path.c_str(), ofn->nMaxFile);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        CopyText(ofn->lpstrFileTitle, FileNameOf(path).c_str(), ofn->nMaxFileTitle);
    return TRUE;
}

// The program's own task comes first, then a path given by SetTaskModule, then the Notepad class.
// A window matching none of them gets an empty text and 0.
int WindowModuleFileName(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    Window* w = Find(window);
    if (!w) return 0;
    std::string module;
    if (w->task == PROGRAM_TASK)
        module = PROGRAM_FILE;
    else if (auto it = State().commonDialogs.taskModules.find(w->task);
             it != State().commonDialogs.taskModules.end())
        module = it->second;
    else if (w->className == "Notepad")
        module = NOTEPAD_FILE;
    CopyText(out, module.c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

} // namespace tv
