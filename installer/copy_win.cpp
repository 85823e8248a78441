// The copy dialog: one file entry per tick of a 200 ms timer, expanded through the LZ library,
// with the disk prompt, appending through a temporary file and the progress bar.
#include "installer/installer_win.h"

// The LZ library's header needs <windows.h> (from installer_win.h) before it.
#include <lzexpand.h>

#include <vector>

#include "forms/window_object_win.h"
#include "installer/lz_format.h"

namespace zk::install {

namespace {

constexpr int kProgressFrame = 100;
constexpr int kPercentText = 101;
constexpr UINT_PTR kCopyTimer = 0;
constexpr UINT kTickMs = 200;
constexpr DWORD kBlock = 32767;

// The LZ library takes the file handles of the old file functions: a Win32 file handle's
// value. Opening by handle (not LZOpenFile, whose OFSTRUCT holds 128 characters) lets long
// paths work.
HFILE AsHfile(HANDLE h) { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(h)); }

// With 0 as its number, GetTempFileNameA picks an unused name and also creates the file, so the
// caller has to delete it even if it writes nothing. Returns an empty string on failure.
std::string TempFileName() {
    char dir[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
    if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "INS", 0, name)) return {};
    return name;
}

}  // namespace

// Adds the bytes of `source` to the end of `target`. A failure midway leaves the bytes written so
// far in the target.
bool AppendFile(const std::string& target, const std::string& source) {
    HANDLE out = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Created only when there is none: an existing target that failed to open stays whole.
    if (out == INVALID_HANDLE_VALUE)
        out = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    // INVALID_SET_FILE_POINTER can also be a real position, so only the error code tells a failure
    // from success.
    if (SetFilePointer(out, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        CloseHandle(out);
        return false;
    }
    HANDLE in = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        CloseHandle(out);
        return false;
    }
    std::vector<char> buffer(kBlock);
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buffer.data(), kBlock, &got, nullptr)) {
            ok = false;
            break;
        }
        // A write that succeeds but stores fewer bytes than asked counts as a failure too.
        if (got > 0 && (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)) {
            ok = false;
            break;
        }
        // A short block marks the end of the file. A source of exactly 65534 bytes gives two full
        // blocks and then one of 0 bytes, which skips the write and ends the loop.
        if (got < kBlock) break;
    }
    CloseHandle(in);
    CloseHandle(out);
    return ok;
}

namespace {

// The first bytes of an open file, the file pointer put back to its start.
std::string HeadOf(HANDLE file) {
    char head[kLzHeaderSize] = {};
    DWORD got = 0;
    if (!ReadFile(file, head, sizeof head, &got, nullptr)) got = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return std::string(head, got);
}

}  // namespace

ExpandResult ExpandFile(Installer& in, HWND owner, int diskNumber, const std::string& sourceDir,
                        const std::string& targetDir, const FileEntry& entry) {
    const std::string source = sourceDir + entry.source;
    HANDLE sourceFile = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (sourceFile == INVALID_HANDLE_VALUE) {
        in.shell.Beep(MB_OK);
        int answer = in.shell.Message(owner, "Please insert disk " + std::to_string(diskNumber),
                                      "Disk exchange", MB_ICONEXCLAMATION | MB_OKCANCEL);
        return answer == IDOK ? ExpandResult::Retry : ExpandResult::Cancel;
    }
    const std::string destination = DestinationOf(targetDir, entry.target);
    // Nothing the installation wrote stays when it fails.
    auto fail = [&](const std::string& text, const std::string& caption) {
        in.files.Rollback();
        in.shell.Message(owner, text, caption, MB_ICONEXCLAMATION | MB_OK);
        in.shell.Quit();
        return ExpandResult::Quit;
    };
    const DWORD existing = GetFileAttributesA(destination.c_str());
    if (entry.keepExisting && existing != INVALID_FILE_ATTRIBUTES) {
        CloseHandle(sourceFile);
        return ExpandResult::Expanded;  // the user's file stays
    }
    // A file the user made read-only is not replaced (the system's moves would replace it).
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
        !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(sourceFile);
        return fail("Target file can not be created.", destination);
    }
    const std::optional<std::uint32_t> declared = LzDeclaredSize(HeadOf(sourceFile));

    INT lzSource = LZInit(AsHfile(sourceFile));
    if (lzSource < 0) {
        CloseHandle(sourceFile);
        if (auto message = LzErrorMessage(lzSource, source, destination))
            return fail(message->text, message->caption);
        in.files.Rollback();
        in.shell.Quit();
        return ExpandResult::Quit;
    }

    in.files.MakeDirs(destination, true);
    const InstallTransaction::Staged staged = in.files.Stage(destination);
    // Appending adds to the destination as it is (or as this installation staged it already).
    if (entry.append && staged.fresh && existing != INVALID_FILE_ATTRIBUTES) {
        in.appendedTo.push_back(destination);
        if (!CopyFileA(destination.c_str(), staged.name.c_str(), TRUE)) {
            LZClose(lzSource);
            return fail("Unable to append to target file.", destination);
        }
    }
    const std::string output = entry.append ? TempFileName() : staged.name;
    HANDLE outputFile = output.empty() ? INVALID_HANDLE_VALUE
                                       : CreateFileA(output.c_str(), GENERIC_WRITE, 0, nullptr,
                                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (outputFile == INVALID_HANDLE_VALUE) {
        LZClose(lzSource);
        if (!output.empty() && entry.append) DeleteFileA(output.c_str());
        return fail("Target file can not be created.", destination);
    }

    LONG copied = LZCopy(lzSource, AsHfile(outputFile));
    LZClose(lzSource);
    LZClose(AsHfile(outputFile));
    // A compressed file cut short, or one with data that are not its own, expands to another
    // size than its header declares.
    if (copied >= 0 && declared && static_cast<std::uint32_t>(copied) != *declared) copied = -3;
    if (copied < 0) {
        if (entry.append) DeleteFileA(output.c_str());
        auto message = LzErrorMessage(copied, source, destination);
        if (message) return fail(message->text, message->caption);
        in.files.Rollback();
        in.shell.Quit();
        return ExpandResult::Quit;
    }
    if (!entry.append) return ExpandResult::Expanded;

    bool appended = AppendFile(staged.name, output);
    DeleteFileA(output.c_str());
    if (!appended) return fail("Unable to append to target file.", destination);
    return ExpandResult::Expanded;
}

// --- the copy dialog -------------------------------------------------------------------------

namespace {

// The progress frame (a static control of the dialog) draws the bar again after its own
// painting.
class ProgressFrame : public SubclassedWindow {
  public:
    void SetPercent(int percent) {
        percent_ = percent;
        DrawBar();
    }

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg != WM_PAINT) return false;
        result = ClassMessage(msg, wp, lp);
        DrawBar();
        return true;
    }

  private:
    void DrawBar() {
        HWND frame = Handle();
        if (!frame) return;
        RECT r;
        GetClientRect(frame, &r);
        r.right = ProgressRight(r.right, percent_);
        HDC dc = GetDC(frame);
        HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
        HGDIOBJ old = SelectObject(dc, navy);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        DeleteObject(navy);
        ReleaseDC(frame, dc);
    }

    int percent_ = 0;
};

class CopyDialog : public ResourceDialog {
  public:
    explicit CopyDialog(Installer& in) : in_(in), cursor_(in.data.Disks) {}
    INT_PTR Run(HWND parent) { return RunModal("INSTALL_DIALOG", parent); }

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        switch (msg) {
            case WM_INITDIALOG:
                frame_.Subclass(GetDlgItem(Handle(), kProgressFrame));
                SetDlgItemTextA(Handle(), kPercentText, "");
                SetTimer(Handle(), kCopyTimer, kTickMs, nullptr);
                SetProgress(0);
                result = TRUE;
                return true;
            case WM_TIMER:
                if (wp != kCopyTimer) return false;
                Tick();
                return true;
            case WM_COMMAND:
                if (LOWORD(wp) == IDCANCEL) {
                    KillTimer(Handle(), kCopyTimer);
                    EndDialog(Handle(), IDCANCEL);
                }
                return true;
        }
        return false;
    }

  private:
    void Tick() {
        KillTimer(Handle(), kCopyTimer);
        if (cursor_.Done()) {
            EndDialog(Handle(), IDOK);
            return;
        }
        switch (ExpandFile(in_, Handle(), cursor_.DiskNumber(), in_.data.SourceDir,
                           in_.data.TargetDir, cursor_.Current())) {
            case ExpandResult::Expanded:
                ++in_.data.CopiedFiles;
                SetProgress(ProgressPercent(in_.data.CopiedFiles, in_.data.TotalFiles));
                cursor_.Advance();
                if (cursor_.Done()) {
                    EndDialog(Handle(), IDOK);
                    return;
                }
                break;
            case ExpandResult::Retry:
                break;
            case ExpandResult::Cancel:
                EndDialog(Handle(), IDCANCEL);
                return;
            case ExpandResult::Quit:
                EndDialog(Handle(), IDABORT);
                return;
        }
        SetTimer(Handle(), kCopyTimer, kTickMs, nullptr);
    }

    void SetProgress(int percent) {
        frame_.SetPercent(percent);
        SetDlgItemTextA(Handle(), kPercentText, (std::to_string(percent) + "%").c_str());
    }

    Installer& in_;
    CopyOrder cursor_;
    ProgressFrame frame_;
};

}  // namespace

INT_PTR RunCopyDialog(Installer& in, HWND parent) {
    INT_PTR result = CopyDialog(in).Run(parent);
    // Cancelled (the dialog or a disk prompt): nothing of the installation stays.
    if (result == IDCANCEL) in.files.Rollback();
    return result;
}

}  // namespace zk::install
