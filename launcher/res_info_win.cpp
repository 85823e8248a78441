#include "launcher/res_info_win.h"

namespace zk {

TResourceInfo* ResourceInfo = nullptr;

namespace {

constexpr DWORD kInfoStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kInfoExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Two arrows chasing each other round a circle: read the figures again.
void PaintRefreshGlyph(HDC dc, int x, int y, bool enabled) {
    const COLORREF c = GlyphShade(RGB(0, 0, 128), enabled);
    {
        ScopedPen pen(dc, c, 2);
        ScopedSelect hollow(dc, GetStockObject(NULL_BRUSH));
        Arc(dc, x + 2, y + 2, x + 14, y + 14, x + 14, y + 4, x + 2, y + 8);
        Arc(dc, x + 2, y + 2, x + 14, y + 14, x + 2, y + 12, x + 14, y + 8);
    }
    ScopedBrush brush(dc, c);
    ScopedSelect noOutline(dc, GetStockObject(NULL_PEN));
    POINT head1[] = {{x + 0, y + 6}, {x + 5, y + 6}, {x + 2, y + 10}};
    POINT head2[] = {{x + 16, y + 10}, {x + 11, y + 10}, {x + 14, y + 6}};
    Polygon(dc, head1, 3);
    Polygon(dc, head2, 3);
}

}  // namespace

SystemFigureTexts FormatSystemFigures(const SystemFigures& f) {
    return {
        .resFree = std::to_string(f.resources_free_percent) + "%",
        .memFree = std::to_string(f.memory_free_bytes / 1000) + " KB",
        .tasks = std::to_string(f.tasks_running),
        .filesFree = std::to_string(f.file_handles_free),
        .screenSize = std::to_string(f.screen_width) + " x " + std::to_string(f.screen_height),
        .screenColors = std::to_string(f.screen_colors),
    };
}

TResourceInfo::TResourceInfo() {
    const SIZE outer = OuterSizeForClient(440, 106, kInfoStyle, kInfoExStyle);
    auto button = [](NotifyEvent click, GlyphPainter glyph) {
        return ControlHandlers{
            .onClick = std::move(click),
            .onDrawItem = [glyph](Control& c, int, HDC dc, const RECT& r, UINT state) {
                PaintPictureButton(c.Handle(), dc, r, state, glyph);
            }};
    };
    const DWORD picture = kPictureButtonStyle;
    // clang-format off
    const ControlDef controls[] = {
        // kind                 name            caption               left top width height
        {ControlKind::GroupBox, "GroupBox1",    "System",             8,   2,  240, 98},
        {ControlKind::Label,    "Label1",       "Recources Free:",    18,  20, 112, 16},
        {ControlKind::Label,    "ResFree",      "",                   134, 20, 108, 16},
        {ControlKind::Label,    "Label2",       "Memory Free:",       18,  38, 112, 16},
        {ControlKind::Label,    "MemFree",      "",                   134, 38, 108, 16},
        {ControlKind::Label,    "Label3",       "Tasks Running:",     18,  56, 112, 16},
        {ControlKind::Label,    "Tasks",        "",                   134, 56, 108, 16},
        {ControlKind::Label,    "Label4",       "File Handles Free:", 18,  74, 112, 16},
        {ControlKind::Label,    "FilesFree",    "",                   134, 74, 108, 16},
        {ControlKind::GroupBox, "GroupBox2",    "Video",              256, 2,  176, 58},
        {ControlKind::Label,    "Label5",       "Screen Size:",       266, 20, 84,  16},
        {ControlKind::Label,    "ScreenSize",   "",                   352, 20, 76,  16},
        {ControlKind::Label,    "Label6",       "Screen Colors:",     266, 38, 84,  16},
        {ControlKind::Label,    "ScreenColors", "",                   352, 38, 76,  16},
        {ControlKind::Button,   "OKBtn",        "OK",                 348, 68, 84,  30, picture,
         button(Bind(&TResourceInfo::OKBtnClick), PaintOkGlyph)},
        {ControlKind::Button,   "Refresh",      "Refresh",            256, 68, 84,  30, picture,
         button(Bind(&TResourceInfo::RefreshClick), PaintRefreshGlyph)},
    };
    // clang-format on
    Create({.className = "TResourceInfo",
            .caption = "System Information",
            .style = kInfoStyle,
            .exStyle = kInfoExStyle,
            .x = 0,
            .y = 0,
            .w = outer.cx,
            .h = outer.cy,
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TResourceInfo::FormCreate),
                         .onShow = Bind(&TResourceInfo::FormShow)},
            .font = {"MS Sans Serif", 11, FW_BOLD, RGB(0, 0, 0)},
            .deferWindow = true},
           controls);
}

void TResourceInfo::FormCreate(Component&) {
    okBtn_ = FindControl("OKBtn").Handle();
    focus_.Set(okBtn_);
}

LRESULT TResourceInfo::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    // OK is the default button: Enter on any control presses it.
    if (msg == DM_GETDEFID) return MAKELRESULT(GetDlgCtrlID(okBtn_), DC_HASDEFID);
    return Form::WndProc(msg, wp, lp);
}

void TResourceInfo::ShowStats() {
    const SystemFigureTexts t = FormatSystemFigures(source_(Handle()));
    FindControl("ResFree").SetText(t.resFree);
    FindControl("MemFree").SetText(t.memFree);
    FindControl("Tasks").SetText(t.tasks);
    FindControl("FilesFree").SetText(t.filesFree);
    FindControl("ScreenSize").SetText(t.screenSize);
    FindControl("ScreenColors").SetText(t.screenColors);
}

void TResourceInfo::FormShow(Component&) {
    focus_.Set(okBtn_);
    ShowStats();
}

void TResourceInfo::RefreshClick(Component&) { ShowStats(); }

void TResourceInfo::OKBtnClick(Component&) { Hide(); }

void CreateResourceInfo() {
    // Not freed at the program's end: it lives as long as the program, and a static destructor
    // would run after the application object it needs is gone.
    if (!ResourceInfo) ResourceInfo = new TResourceInfo;
}

void ShowResourceInfo() {
    CreateResourceInfo();
    ResourceInfo->Show();
}

void DestroyResourceInfo() {
    delete ResourceInfo;
    ResourceInfo = nullptr;
}

}  // namespace zk
