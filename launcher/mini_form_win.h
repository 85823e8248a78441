// The small caption frame: a form whose standard caption is replaced by a self-drawn one of
// about half the usual height, with a system-menu box at the left, minimize and maximize buttons
// at the right and the title between them.
//
// It works through the window style and the non-client messages alone. At creation it marks the
// window with MiniCaptionStyle and drops WS_DLGFRAME, so Windows draws no caption of its own and
// only a thin border; it then reserves CaptionHeight pixels at the top of the non-client area
// (WM_NCCALCSIZE), answers hit tests for that strip (WM_NCHITTEST), paints it (WM_NCPAINT,
// WM_NCACTIVATE) and turns clicks on it into the system commands a real caption would produce.
// Iconic windows get Windows' default handling throughout.
//
// The geometry and the drawing are free functions of rectangles, metrics and a DC, so that they
// can be drawn and checked for any caption height; the TMiniForm members apply them to the
// window's own rectangles and window DC.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "forms/form_win.h"

namespace zk {

// Marks a window drawn with the small caption. The low word of a window's style belongs to its
// window class; a form's class is our own and Windows gives no meaning to 0x4000 for a top-level
// window of it (the dialog class's DS_* bits leave it free as well), so the bit can carry the
// mark as it did on Windows 3.1.
inline constexpr DWORD MiniCaptionStyle = 0x00004000;

// What a caption button's arrow shows: up (maximize), down (minimize) or both (restore).
enum class GlyphKind { Up, Down, Both };

// The frame widths of the system, in pixels.
struct FrameMetrics {
    int cxFrame = 0, cyFrame = 0;        // sizing frame (WS_THICKFRAME)
    int cxDlgFrame = 0, cyDlgFrame = 0;  // dialog frame
    int cxBorder = 0, cyBorder = 0;      // thin border

    // Returns the metrics of the running system. The sizing frame includes the padded border
    // that Windows Vista and later add to every sizing frame (SM_CXPADDEDBORDER; 0 elsewhere).
    static FrameMetrics FromSystem();
};

// Returns the small caption's height for a system caption height `cyCaption` (SM_CYCAPTION):
// cyCaption / 2 + 1, 11 for the classic caption of 20 pixels.
int CaptionHeightFor(int cyCaption);

// Geometry. Every rectangle is half-open (right and bottom excluded) and in the coordinates of
// `window` (screen coordinates for the members of TMiniForm). An absent element is the empty
// rectangle {0, 0, 0, 0}.

// Returns the caption strip of a window with outer rectangle `window` and the given styles: the
// window shrunk by its frame (sizing frame with WS_THICKFRAME; else border and dialog frame with
// DS_MODALFRAME or WS_EX_DLGMODALFRAME; else the border with WS_BORDER), `captionHeight` high.
// Empty when `style` lacks MiniCaptionStyle.
RECT CaptionRectFor(const RECT& window, DWORD style, DWORD exStyle, int captionHeight,
                    const FrameMetrics& metrics);
// Returns the system-menu box at the left of `caption` (with WS_SYSMENU): captionHeight - 1
// wide, one row less than the caption (the caption's bottom row is the line under it).
RECT SysMenuRectFor(const RECT& caption, DWORD style, int captionHeight);
// Returns caption button `n`, counted from the right starting at 1: captionHeight wide, as high
// as the caption. Empty for an empty caption or n < 1.
RECT ButtonRectFor(const RECT& caption, int n, int captionHeight);
// Returns the minimize button (with WS_MINIMIZEBOX): button 2 when there is a maximize button,
// else button 1.
RECT MinButtonRectFor(const RECT& caption, DWORD style, int captionHeight);
// Returns the maximize button (with WS_MAXIMIZEBOX): button 1.
RECT MaxButtonRectFor(const RECT& caption, DWORD style, int captionHeight);
// Returns the hit code of `pt` on the caption strip: HTSYSMENU, HTREDUCE, HTZOOM or HTCAPTION
// inside `caption`, HTNOWHERE outside it.
LRESULT CaptionHitCode(const RECT& caption, DWORD style, int captionHeight, POINT pt);
// Returns the smallest tracking size of a sizable mini-captioned window: width 2 * captionHeight
// plus the widths of the menu box and of the buttons present, height 2 * cyFrame +
// captionHeight - 1.
SIZE MinTrackSizeFor(DWORD style, int captionHeight, int cyFrame);

// Drawing into `dc`, rectangles in the DC's coordinates. The fills are opaque; every function
// leaves the DC's attributes and selected objects as it found them.

// Draws the system-menu box `box`: face, the frame-coloured line right of it, and (when the
// caption is higher than 4) the black bar with its shadow and white centre line; inverted when
// `inverted`.
void DrawSysMenuBoxIn(HDC dc, const RECT& box, int captionHeight, bool inverted);
// Draws the caption button `button` raised or pressed with its arrow `glyph`, and the
// frame-coloured line left of it.
void DrawCaptionButtonIn(HDC dc, const RECT& button, int captionHeight, bool pressed,
                         GlyphKind glyph);
// Draws the black arrow(s) of `kind` in `r`, row by row.
void DrawButtonGlyphIn(HDC dc, const RECT& r, GlyphKind kind);

// Returns the title font of a caption `captionHeight` high: character height captionHeight - 3,
// bold from a caption height of 20, ANSI, Swiss family, no face name.
LOGFONTA CaptionFontFor(int captionHeight);

// Everything the caption strip is painted from.
struct CaptionPaint {
    RECT caption = {};  // the strip, in the DC's coordinates
    RECT sysMenu = {};  // its elements, in the DC's coordinates (empty when absent)
    RECT minButton = {};
    RECT maxButton = {};
    int captionHeight = 0;
    bool hasSysMenu = false, hasMinBox = false, hasMaxBox = false;
    bool active = false;
    bool zoomed = false;  // the maximize button shows the restore arrows
    const char* title = "";
};
// Paints the whole strip: the line under it, the background between the boxes, the title
// centred (never left of the room) and clipped to the room, then the boxes present.
void PaintCaptionIn(HDC dc, const CaptionPaint& paint);

// The form class with the small caption. A derived form calls Form::Create from its
// constructor as usual; its style's WS_SYSMENU, WS_MINIMIZEBOX and WS_MAXIMIZEBOX choose the
// boxes, WS_CAPTION (WS_BORDER | WS_DLGFRAME) gives the thin border.
class TMiniForm : public Form {
  public:
    TMiniForm();
    ~TMiniForm() override;

    // Handles the non-client messages of the small caption and passes everything else, and
    // what the caption handling leaves to the default, to Form::WndProc.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Returns true when the window carries MiniCaptionStyle.
    bool IsMiniCaption() const;
    // Returns true when the window style has any of `bits`.
    bool HasStyle(DWORD bits) const;

    // The caption strip and its elements in screen coordinates; empty when absent or when the
    // window is not mini-captioned.
    RECT GetCaptionRect() const;
    RECT GetSysMenuRect() const;
    RECT GetButtonRect(int n) const;
    RECT GetMinButtonRect() const;
    RECT GetMaxButtonRect() const;

    // Paints the caption strip into the window DC with the boxes chosen by the three flags and
    // the colours of the active or inactive state. Returns false, painting nothing, when the
    // window is iconic or no window DC could be obtained. Called after every change of the
    // caption text, which alone would not show.
    bool PaintCaption(bool hasSysMenu, bool hasMinBox, bool hasMaxBox, bool active);
    // Draws the menu box, inverted or normal. `dc` nullptr: into the window DC.
    void DrawSysMenuBox(HDC dc, bool inverted);
    // Draws the minimize (isMinimize) or maximize button, pressed or raised. `dc` nullptr: into
    // the window DC.
    void DrawCaptionButton(HDC dc, bool isMinimize, bool pressed);
    // Draws the arrow(s) of `kind` in `r` (window-relative).
    void DrawButtonGlyph(HDC dc, const RECT& r, GlyphKind kind) const;

    // Tracks a press on the caption button `r` (screen coordinates; the minimize button when
    // `hitCode` is HTREDUCE): draws it pressed, captures the mouse and follows the mouse
    // messages, showing the button pressed while the pointer is over it. Returns true when the
    // left button was released over it; false when it was released elsewhere, when the window
    // lost the mouse capture or when the window was destroyed meanwhile (a message sent from
    // another thread can do either; if it freed the form, the object is not touched again).
    // The loop waits for input instead of spinning.
    bool TrackCaptionButton(int hitCode, const RECT& r);

    // Drops the system menu down from the menu box (Alt+Space, a click on the box) through
    // CurrentUi().TrackPopup, with the box inverted meanwhile; the chosen item is posted to the
    // window as WM_COMMAND. Returns false when the window has no menu box, true otherwise.
    bool ShowSystemMenu();
    // Grays and enables the items of the system menu `menu` by the window's style and state:
    // Move and Size only for a normal window with a caption or sizing frame, Minimize with
    // WS_MINIMIZEBOX, Maximize with WS_MAXIMIZEBOX or when iconic, Restore when zoomed. Close
    // and other items are left as they are.
    void PrepareSystemMenu(HMENU menu) const;

  protected:
    // True right after a click on the menu box dropped the system menu down, so that the click
    // that closes the menu on the box opens nothing. Cleared by every hit test off the box.
    bool MenuToggle = false;
    // The small caption's height, fixed at creation from SM_CYCAPTION.
    std::int16_t CaptionHeight = 0;

  private:
    LRESULT OnNcCreate(WPARAM wp, LPARAM lp);
    LRESULT OnNcHitTest(WPARAM wp, LPARAM lp);
    LRESULT OnNcLButtonDown(WPARAM wp, LPARAM lp);
    LRESULT OnKeyMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnGetMinMaxInfo(WPARAM wp, LPARAM lp);
    bool ShowsSmallCaption() const;  // mini-captioned and not iconic
    RECT ToWindowRelative(const RECT& r) const;

    // Lives as long as the object: modal loops hold a weak reference to find out whether a
    // message handled inside them destroyed the form.
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>();
    bool tracking_ = false;
    bool captureLost_ = false;
};

}  // namespace zk
