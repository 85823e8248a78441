/*
 * Builds a fixed-size dialog from a table of controls and turns six system figures into the texts
 * of its labels. The constructor wires the window events and the two buttons; showing the window
 * or clicking Refresh leads to ShowStats, which asks the figures source for numbers, has
 * FormatSystemFigures make strings of them and puts those in the labels. OK only hides the window,
 * so a single instance, held in a global pointer, serves repeated showings. ShowResourceInfo makes
 * that instance on demand, and DestroyResourceInfo clears the pointer so that a later call can
 * build a new one.
 */
#include "launcher/res_info_win.h"

namespace zk {

TResourceInfo* ResourceInfo = nullptr;

namespace {

// There is no sizing border and no minimize or maximize box, since the controls sit at fixed
// coordinates and do not follow a size change.
constexpr DWORD kInfoStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kInfoExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Two arrows chasing each other round a circle: read the figures again.
void PaintRefreshGlyph(HDC dc, int x, int y, bool enabled) {
    const COLORREF c = GlyphShade(RGB(0, 0, 128), enabled);
    {
        // The inner block ends the use of the pen and the hollow brush before the filled heads are
        // drawn.
        ScopedPen pen(dc, c, 2);
        ScopedSelect hollow(dc, GetStockObject(NULL_BRUSH));
        // By default GDI draws an arc counterclockwise from the first radial point to the second.
        // Round the centre (x + 8, y + 8) this one goes from the upper right over the top to the
        // left, where head1 points down; the next goes from the lower left under the bottom to the
        // right, where head2 points up.
        Arc(dc, x + 2, y + 2, x + 14, y + 14, x + 14, y + 4, x + 2, y + 8);
        Arc(dc, x + 2, y + 2, x + 14, y + 14, x + 2, y + 12, x + 14, y + 8);
    }
    ScopedBrush brush(dc, c);
    // Polygon outlines with the selected pen, so without the null pen the small heads would get a
    // border.
    ScopedSelect noOutline(dc, GetStockObject(NULL_PEN));
    POINT head1[] = {{x + 0, y + 6}, {x + 5, y + 6}, {x + 2, y + 10}};
    POINT head2[] = {{x + 16, y + 10}, {x + 11, y + 10}, {x + 14, y + 6}};
    Polygon(dc, head1, 3);
    Polygon(dc, head2, 3);
}

}  // namespace

// The memory division drops the remainder: 3456789 bytes give "3456 KB", and 999 bytes give "0
// KB".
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

// Only controls that later code touches carry a ref: the six value labels and OK. Refresh is
// reached through its click handler alone.
TResourceInfo::TResourceInfo() {
    // clang-format off
    const ControlDef controls[] = {
        {.kind = Make<GroupBox>(), .name = "GroupBox1", .caption = "System", .x = 8, .y = 2,
         .w = 240, .h = 98},
        {.kind = Make<Label>(), .name = "Label1", .caption = "Recources Free:", .x = 18,
         .y = 20, .w = 112, .h = 16},
        {.kind = Make<Label>(), .name = "ResFree", .x = 134, .y = 20, .w = 108, .h = 16, .ref = &resFree_},
        {.kind = Make<Label>(), .name = "Label2", .caption = "Memory Free:", .x = 18, .y = 38,
         .w = 112, .h = 16},
        {.kind = Make<Label>(), .name = "MemFree", .x = 134, .y = 38, .w = 108, .h = 16, .ref = &memFree_},
        {.kind = Make<Label>(), .name = "Label3", .caption = "Tasks Running:", .x = 18,
         .y = 56, .w = 112, .h = 16},
        {.kind = Make<Label>(), .name = "Tasks", .x = 134, .y = 56, .w = 108, .h = 16, .ref = &tasks_},
        {.kind = Make<Label>(), .name = "Label4", .caption = "File Handles Free:", .x = 18,
         .y = 74, .w = 112, .h = 16},
        {.kind = Make<Label>(), .name = "FilesFree", .x = 134, .y = 74, .w = 108, .h = 16, .ref = &filesFree_},
        {.kind = Make<GroupBox>(), .name = "GroupBox2", .caption = "Video", .x = 256, .y = 2,
         .w = 176, .h = 58},
        {.kind = Make<Label>(), .name = "Label5", .caption = "Screen Size:", .x = 266, .y = 20,
         .w = 84, .h = 16},
        {.kind = Make<Label>(), .name = "ScreenSize", .x = 352, .y = 20, .w = 76, .h = 16, .ref = &screenSize_},
        {.kind = Make<Label>(), .name = "Label6", .caption = "Screen Colors:", .x = 266,
         .y = 38, .w = 84, .h = 16},
        {.kind = Make<Label>(), .name = "ScreenColors", .x = 352, .y = 38, .w = 76, .h = 16, .ref = &screenColors_},
        {.kind = PictureButton::With(PaintOkGlyph), .name = "OKBtn", .caption = "OK", .x = 348,
         .y = 68, .w = 84, .h = 30, .handlers = {.onClick = Bind(&TResourceInfo::OKBtnClick)},
         .ref = &okBtn_},
        {.kind = PictureButton::With(PaintRefreshGlyph), .name = "Refresh", .caption = "Refresh",
         .x = 256, .y = 68, .w = 84, .h = 30,
         .handlers = {.onClick = Bind(&TResourceInfo::RefreshClick)}},
    };
    // clang-format on
    Create({.className = "TResourceInfo",
            .caption = "System Information",
            .style = kInfoStyle,
            .exStyle = kInfoExStyle,
            .x = 0,
            .y = 0,
            .client = {440, 106},
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TResourceInfo::FormCreate),
                         .onShow = Bind(&TResourceInfo::FormShow)},
            .font = {"MS Sans Serif", 11, FW_BOLD, RGB(0, 0, 0)},
            .deferWindow = true},
           controls);
}

void TResourceInfo::FormCreate(Component&) { focus_.Set(okBtn_->Handle()); }

// The focus keeper sees a message first, and one it reports as handled goes no further.
LRESULT TResourceInfo::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    // OK is the default button: Enter on any control presses it.
    if (msg == DM_GETDEFID) return MAKELRESULT(okBtn_ ? okBtn_->Id() : 0, DC_HASDEFID);
    return Form::WndProc(msg, wp, lp);
}

// One call to the source supplies all six texts, so the labels never mix figures from two
// readings. The label references must be bound by then.
void TResourceInfo::ShowStats() {
    const SystemFigureTexts t = FormatSystemFigures(source_(Handle()));
    resFree_->SetText(t.resFree);
    memFree_->SetText(t.memFree);
    tasks_->SetText(t.tasks);
    filesFree_->SetText(t.filesFree);
    screenSize_->SetText(t.screenSize);
    screenColors_->SetText(t.screenColors);
}

// The window outlives each hide, so the focus is put back on OK at each showing, wherever it was
// before.
void TResourceInfo::FormShow(Component&) {
    focus_.Set(okBtn_->Handle());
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

// Deleting null does nothing, so this may be called twice. The reset matters because
// CreateResourceInfo builds only when the pointer is null.
void DestroyResourceInfo() {
    delete ResourceInfo;
    ResourceInfo = nullptr;
}

}  // namespace zk
