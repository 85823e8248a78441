// The panel: a container of other controls, with an optional raised or lowered bevel and a
// centred caption.
#include <string>

#include "forms/control_win.h"
#include "forms/form_base_win.h"
#include "forms/internal_win.h"
#include "forms/paint_win.h"

namespace zk {

namespace detail {
namespace {
void RegisterPanelClass() {
    RegisterControlClass(kPanelClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}
}  // namespace

// WS_EX_CONTROLPARENT: Tab and the arrow keys of the message loop's dialog navigation go into it.
const KindTraits kPanelKind = {kPanelClass, 0, WS_EX_CONTROLPARENT, RegisterPanelClass, nullptr,
                               MnemonicAction::None};
}  // namespace detail

// A panel: children's notifications go to the form's dispatch, as if the form were their
// parent; the bevel and the centred caption are painted over the class's face.
LRESULT Control::PanelMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_VSCROLL:
        case WM_HSCROLL: {
            LRESULT result = 0;
            if (owner_.DispatchControlNotification(msg, wp, lp, result)) return result;
            break;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            PaintPanel(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            LRESULT r = ClassMessage(msg, wp, lp);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        default:
            break;
    }
    return KeyAndMouseMessage(msg, wp, lp);
}

void Control::PaintPanel(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    DrawBevel(dc, r, bevel_);
    std::string text = Text();
    if (text.empty()) return;
    HFONT f = font_ ? font_ : owner_.font_;
    HGDIOBJ oldFont = f ? SelectObject(dc, f) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd_) ? textColor_ : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace zk
