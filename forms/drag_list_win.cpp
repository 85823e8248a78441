#include "forms/drag_list_win.h"

#include <cstdlib>

#include "forms/form_win.h"

namespace zk {

DragListBox::DragListBox(Form& owner, const ControlDef& def) : ListBox(owner, def) {}

DragListBox::~DragListBox() {
    if (brush_) DeleteObject(brush_);
}

void DragListBox::BeginDrag(bool immediately) {
    armed_ = true;
    dragging_ = false;
    // The list box took the capture for its own tracking of the press; take it in any case, so
    // that the moves and the release come here wherever the mouse goes.
    if (GetCapture() != Handle()) SetCapture(Handle());
    if (immediately) {
        POINT pt;
        GetCursorPos(&pt);
        dragging_ = true;
        Track(pt);
    }
}

int DragListBox::ItemAt(int x, int y) const {
    const POINT pt = {x, y};
    const int n = ItemCount();
    for (int i = 0; i < n; ++i) {
        RECT r;
        if (Send(LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) != LB_ERR && PtInRect(&r, pt))
            return i;
    }
    return -1;
}

void DragListBox::AddObject(const std::string& text, LPARAM object) {
    const LRESULT i = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The index comes from the list box, since a sorted list may put the text elsewhere than at
    // the end. A negative result means nothing was added.
    if (i >= 0) Send(LB_SETITEMDATA, static_cast<WPARAM>(i), object);
}

void DragListBox::InsertObject(int index, const std::string& text, LPARAM object) {
    const LRESULT i =
        Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    if (i >= 0) Send(LB_SETITEMDATA, static_cast<WPARAM>(i), object);
}

// LB_ERR is -1, so a bad index and an item that stores -1 both read as 0.
LPARAM DragListBox::Object(int index) const {
    const LRESULT data = Send(LB_GETITEMDATA, static_cast<WPARAM>(index));
    return data == LB_ERR ? 0 : data;
}

void DragListBox::SetColumnWidth(int width) { Send(LB_SETCOLUMNWIDTH, width); }

void DragListBox::SetColor(COLORREF color) {
    if (brush_) DeleteObject(brush_);
    color_ = color;
    brush_ = CreateSolidBrush(color);
    InvalidateRect(Handle(), nullptr, TRUE);
}

DragListBox* DragListBox::TargetAt(POINT pt, POINT& client) {
    HWND h = WindowFromPoint(pt);
    if (!h) return nullptr;
    // The window under the point may be a child, so the form is found through its root window and
    // then asked which control the handle belongs to.
    Form* form = Form::FromHandle(GetAncestor(h, GA_ROOT));
    if (!form) return nullptr;
    auto* target = dynamic_cast<DragListBox*>(form->ControlOf(h));
    if (!target) return nullptr;
    client = pt;
    ScreenToClient(h, &client);
    return target;
}

bool DragListBox::Accepts(DragListBox* target, POINT client) {
    bool accept = false;
    if (target && target->onDragOver)
        target->onDragOver(*target, *this, client.x, client.y, accept);
    return accept;
}

void DragListBox::Track(POINT screen) {
    POINT client = {};
    DragListBox* target = TargetAt(screen, client);
    SetCursor(LoadCursorA(nullptr, Accepts(target, client) ? IDC_ARROW : IDC_NO));
}

void DragListBox::End(bool drop, POINT screen) {
    // Kept because the flags are cleared before the capture goes: the WM_CAPTURECHANGED this
    // causes must not enter End again.
    const bool wasDragging = dragging_;
    armed_ = dragging_ = false;
    ending_ = true;
    // The list box ends its own tracking of the press where it began, so that its selection
    // stays the pressed item; that also releases the capture.
    ClassMessage(WM_LBUTTONUP, 0, pressLParam_);
    if (GetCapture() == Handle()) ReleaseCapture();
    ending_ = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (!drop || !wasDragging) return;
    POINT client = {};
    DragListBox* target = TargetAt(screen, client);
    // Asks onDragOver once more at the release point, so the handler can run again after the last
    // move and its latest answer decides the drop.
    if (Accepts(target, client) && target->onDragDrop)
        target->onDragDrop(*target, *this, client.x, client.y);
}

bool DragListBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            armed_ = dragging_ = false;
            press_ = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            // End replays the release at this position.
            pressLParam_ = lp;
            return false;  // the list box selects, then the table's onMouseDown may arm a drag
        case WM_MOUSEMOVE: {
            if (!armed_) return false;
            POINT screen = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            // The button went up without its message arriving here, so the drag ends without a
            // drop.
            if (!(wp & MK_LBUTTON)) {
                ClientToScreen(Handle(), &screen);
                End(false, screen);
                result = 0;
                return true;
            }
            // With the press at (10, 10), a move to (14, 14) is still a click, while (15, 10)
            // starts the drag. Once started, moving back does not stop it.
            if (!dragging_ && (std::abs(screen.x - press_.x) >= kDragThreshold ||
                               std::abs(screen.y - press_.y) >= kDragThreshold))
                dragging_ = true;
            ClientToScreen(Handle(), &screen);
            if (dragging_) Track(screen);
            // The list box's own tracking would move the selection with the mouse.
            result = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            if (!armed_) return false;
            POINT screen = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            ClientToScreen(Handle(), &screen);
            End(true, screen);
            result = 0;
            return true;
        }
        case WM_KEYDOWN:
            if (armed_ && wp == VK_ESCAPE) {
                End(false, {});
                result = 0;
                return true;
            }
            return false;
        case WM_CAPTURECHANGED:
            // `lp` is the window gaining the capture; this control taking it again is no loss.
            if (armed_ && !ending_ && reinterpret_cast<HWND>(lp) != Handle()) End(false, {});
            return false;
        case WM_SETCURSOR:
            if (dragging_) {
                result = TRUE;
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool DragListBox::OnNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // brush_ doubles as the mark that SetColor has run. The list box paints with the returned
    // brush, so it must outlive this call and stays a member until the next SetColor or the
    // destructor.
    if (msg == WM_CTLCOLORLISTBOX && brush_) {
        SetBkColor(reinterpret_cast<HDC>(wp), color_);
        result = reinterpret_cast<LRESULT>(brush_);
        return true;
    }
    return false;
}

}  // namespace zk
