#include "forms/mask_edit_win.h"

#include <vector>

#include "forms/form_win.h"

namespace zk {

MaskEdit::MaskEdit(Form& owner, const ControlDef& def, const std::string& mask, CharCase charCase)
    : Edit(owner, def), mask_(mask, charCase) {}

ControlFactory MaskEdit::Factory(std::string mask, CharCase charCase) {
    return [mask = std::move(mask), charCase](Form& owner,
                                              const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<MaskEdit>(owner, def, mask, charCase);
    };
}

void MaskEdit::Created() {
    Send(EM_LIMITTEXT, mask_.Length());
    ShowText(mask_.ValueOf(mask_.EditTextOf(Text())));
}

bool MaskEdit::Focused() const { return GetFocus() == Handle(); }

std::string MaskEdit::EditText() const { return mask_.EditTextOf(Text()); }

std::string MaskEdit::Value() const { return mask_.ValueOf(EditText()); }

void MaskEdit::SetValue(const std::string& value) { SetText(value); }

void MaskEdit::ShowText(const std::string& text) {
    setting_ = true;
    // SetWindowTextA sends WM_SETTEXT and returns only after it is handled, so the flag covers the
    // nested call to OnMessage, and the finished text is not masked again.
    SetWindowTextA(Handle(), text.c_str());
    setting_ = false;
}

void MaskEdit::Selection(std::size_t& start, std::size_t& end) const {
    DWORD s = 0, e = 0;
    // The pointers receive full 32-bit positions; the message's return value packs them into 16
    // bits each.
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = s;
    end = e;
}

void MaskEdit::Apply(const EditMask::Edit& edit) {
    ShowText(edit.text);
    // Setting the text moves the caret to the start, so the selection has to come second. Equal
    // ends give a caret with nothing selected.
    Send(EM_SETSEL, edit.caret, edit.caret);
}

namespace {

std::string ClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            // Copied while locked: the memory belongs to the clipboard and may not be used after
            // CloseClipboard.
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

bool MaskEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    std::size_t s = 0, e = 0;
    switch (msg) {
        case WM_SETTEXT: {
            if (setting_) return false;
            // A text set from outside is shown through the mask.
            const std::string edit = mask_.EditTextOf(lp ? reinterpret_cast<const char*>(lp) : "");
            const std::string shown = Focused() ? edit : mask_.ValueOf(edit);
            result = ClassMessage(msg, wp, reinterpret_cast<LPARAM>(shown.c_str()));
            return true;
        }
        case WM_CHAR: {
            const char c = static_cast<char>(wp);
            // Tested before the control characters, because backspace is 8 and would leave at the
            // test for codes below 32.
            if (c == '\b') {
                Selection(s, e);
                Apply(mask_.Backspace(EditText(), s, e));
                result = 0;
                return true;
            }
            // Without the cast a signed char of 0xE9 would be -23 and pass for a control
            // character.
            if (static_cast<unsigned char>(c) < 32) return false;  // Tab, Enter, Ctrl+C ...
            // The key handlers of the table see the key first.
            if (Handlers().onKeyPress) {
                char key = c;
                Handlers().onKeyPress(*this, key);
                if (!key) {
                    result = 0;
                    return true;
                }
                wp = static_cast<unsigned char>(key);
            }
            // Read after the key handler, which may have changed the text or the selection.
            Selection(s, e);
            EditMask::Edit edit;
            if (mask_.Type(EditText(), s, e, static_cast<char>(wp), edit))
                Apply(edit);
            else
                CurrentUi().Beep(MB_OK);
            result = 0;
            return true;
        }
        case WM_KEYDOWN:
            // Shift+Delete is the standard cut key, so it is left unhandled here; 0x8000 is the
            // bit for a key held down.
            if (wp == VK_DELETE && !(GetKeyState(VK_SHIFT) & 0x8000)) {
                Selection(s, e);
                Apply(mask_.Delete(EditText(), s, e));
                result = 0;
                return true;
            }
            return false;
        case WM_PASTE:
            Selection(s, e);
            Apply(mask_.Paste(EditText(), s, e, ClipboardText(Handle())));
            result = 0;
            return true;
        case WM_CUT:
            // Only the copy is left to the class; the removal goes through the mask, after the
            // clipboard has the text.
            ClassMessage(WM_COPY, 0, 0);
            [[fallthrough]];
        case WM_CLEAR:
            Selection(s, e);
            Apply(mask_.Delete(EditText(), s, e));
            result = 0;
            return true;
        case WM_SETFOCUS:
            ShowText(EditText());
            result = DefaultMessage(msg, wp, lp);
            Send(EM_SETSEL, 0, 0);
            return true;
        case WM_KILLFOCUS:
            ShowText(Value());
            return false;
        case WM_GETDLGCODE:
            // No select-all when the dialog navigation enters it.
            result = DefaultMessage(msg, wp, lp) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
            return true;
        default:
            return false;
    }
}

}  // namespace zk
