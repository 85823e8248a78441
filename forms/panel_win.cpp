/*
 * Implements a container window that passes its children's notifications on to the owning form and
 * paints its own bevel and caption. The constructor sets up the window class; after that
 * DefaultMessage handles what the panel cares about and leaves the rest to Control.
 */
#include "forms/panel_win.h"

#include <string>

#include "forms/form_base_win.h"

namespace zk {

namespace {
constexpr const char* kPanelClass = "ZkPanel";
}  // namespace

Panel::Panel(Form& owner, const ControlDef& def) : Control(owner, def), bevel_(def.bevel) {
    // A system colour used as a class brush is given as its index plus one, so that index 0 is not
    // taken for no brush.
    RegisterControlClass(kPanelClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    UseWindowClass(kPanelClass);
    AddStyle(0, WS_EX_CONTROLPARENT);
}

// Children's notifications go to the form's dispatch, as if the form were their parent; the
// bevel and the centred caption are painted over the class's face.
LRESULT Panel::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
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
            // A notification the form does not take falls through to Control::DefaultMessage
            // below.
            if (Owner().DispatchControlNotification(msg, wp, lp, result)) return result;
            break;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            Paint(dc);
            EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_SETTEXT: {
            LRESULT r = ClassMessage(msg, wp, lp);
            // The new text is stored before the repaint is requested. The erase flag is needed
            // because Paint draws the caption transparently and would leave the old one
            // underneath.
            InvalidateRect(Handle(), nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        default:
            break;
    }
    return Control::DefaultMessage(msg, wp, lp);
}

void Panel::Paint(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    // Drawn before the empty-text return, so a panel without a caption still gets its edge.
    DrawBevel(dc, r, bevel_);
    std::string text = Text();
    if (text.empty()) return;
    HFONT f = PaintFont();
    HGDIOBJ oldFont = f ? SelectObject(dc, f) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(Handle()) ? TextColor() : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace zk
