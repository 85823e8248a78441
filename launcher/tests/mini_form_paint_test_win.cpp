// The small caption's painting, pixel for pixel, drawn into a 32-bit DIB and read back. The
// expected pictures are drawn by hand from the layout rules (letters below), for the classic
// caption height (CaptionHeight 11) and a large one (21).
//
//   .  untouched (the canvas colour)     F  COLOR_WINDOWFRAME     g  face, RGB 192,192,192
//   s  shadow, RGB 128,128,128           w  white                 k  black
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/mini_form_win.h"

namespace zk {
namespace {

constexpr COLORREF kCanvas = RGB(1, 2, 3);

// A memory DC over a top-down 32-bit DIB, filled with kCanvas.
class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        RECT all = {0, 0, w, h};
        HBRUSH b = CreateSolidBrush(kCanvas);
        FillRect(dc_, &all, b);
        DeleteObject(b);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    int width() const { return w_; }
    int height() const { return h_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }

  private:
    int w_, h_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

COLORREF ColourOf(char c) {
    switch (c) {
        case '.':
            return kCanvas;
        case 'F':
            return GetSysColor(COLOR_WINDOWFRAME);
        case 'g':
            return RGB(192, 192, 192);
        case 's':
            return RGB(128, 128, 128);
        case 'w':
            return RGB(255, 255, 255);
        case 'k':
            return RGB(0, 0, 0);
    }
    ADD_FAILURE() << "no colour for '" << c << "'";
    return 0;
}

// Compares the canvas at (x0, y0) with the picture, row by row, and names the first rows that
// differ with both versions.
::testing::AssertionResult Matches(const Canvas& canvas, int x0, int y0,
                                   const std::vector<std::string>& picture,
                                   const RECT* inverted = nullptr) {
    std::string report;
    for (size_t y = 0; y < picture.size(); ++y) {
        bool same = true;
        std::string got;
        for (size_t x = 0; x < picture[y].size(); ++x) {
            int px = x0 + static_cast<int>(x), py = y0 + static_cast<int>(y);
            COLORREF want = ColourOf(picture[y][x]);
            POINT p = {px, py};
            if (inverted && PtInRect(inverted, p)) want = ~want & 0xFFFFFF;
            COLORREF have = canvas.At(px, py);
            if (have != want) same = false;
            char letter = '?';
            for (char c : std::string(".Fgswk"))
                if (ColourOf(c) == have) letter = c;
            if (inverted && PtInRect(inverted, p)) letter = have == want ? picture[y][x] : '?';
            got += letter;
        }
        if (!same && report.size() < 2000) {
            report += "row " + std::to_string(y) + ": want " + picture[y] + "\n        got  " +
                      got + "\n";
        }
    }
    if (report.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << report;
}

// ---------------------------------------------------------------------------------------------

const std::vector<std::string> kMenuBox11 = {
    "ggggggggggF.",  //
    "ggggggggggF.",  //
    "ggggggggggF.",  //
    "ggggggggggF.",  //
    "ggkkkkkkggF.",  // the bar, moved up and left of its shadow
    "ggkwwwwksgF.",  // with its white centre line
    "ggkkkkkksgF.",  //
    "gggssssssgF.",  //
    "ggggggggggF.",  //
    "ggggggggggF.",  //
    "............",  //
};

const std::vector<std::string> kMenuBox21 = {
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggkkkkkkkkkkkkkkkkggF.",  //
    "ggkwwwwwwwwwwwwwwksgF.",  //
    "ggkkkkkkkkkkkkkkkksgF.",  //
    "gggssssssssssssssssgF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "ggggggggggggggggggggF.",  //
    "......................",  //
};

// Minimize button of CaptionHeight 11 at (1, 0)-(11, 11): the line left of it, the raised face
// with white top and left, shadow right and bottom, and the down arrow, narrow at the bottom.
const std::vector<std::string> kMinRaised11 = {
    "Fwwwwwwwwws.",  //
    "Fwggggggggs.",  //
    "Fwggggggggs.",  //
    "Fwggggggggs.",  //
    "Fwkkkkkkkgs.",  //
    "Fwgkkkkkggs.",  //
    "Fwggkkkgggs.",  //
    "Fwgggkggggs.",  //
    "Fwggggggggs.",  //
    "Fssssssssss.",  //
    "F...........",  // the caption's bottom row is left to the line under the caption
    "............",  //
};

// The same pressed: shadow top and left, the arrow one pixel down and right.
const std::vector<std::string> kMinPressed11 = {
    "Fssssssssss.",  //
    "Fsggggggggg.",  //
    "Fsggggggggg.",  //
    "Fsggggggggg.",  //
    "Fsggggggggg.",  //
    "Fsgkkkkkkkg.",  //
    "Fsggkkkkkgg.",  //
    "Fsgggkkkggg.",  //
    "Fsggggkgggg.",  //
    "Fsggggggggg.",  //
    "F...........",  //
    "............",  //
};

// Maximize button of CaptionHeight 21 at (1, 0)-(21, 21): edge 2, double shadow lines, up arrow.
const std::vector<std::string> kMaxRaised21 = {
    "Fwwwwwwwwwwwwwwwwwwws.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwggggggggkggggggggss.",  //
    "Fwgggggggkkkgggggggss.",  //
    "Fwggggggkkkkkggggggss.",  //
    "Fwgggggkkkkkkkgggggss.",  //
    "Fwggggkkkkkkkkkggggss.",  //
    "Fwgggkkkkkkkkkkkgggss.",  //
    "Fwggkkkkkkkkkkkkkggss.",  //
    "Fwgkkkkkkkkkkkkkkkgss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwgggggggggggggggggss.",  //
    "Fwsssssssssssssssssss.",  //
    "Fssssssssssssssssssss.",  //
    "F.....................",  //
    "......................",  //
};

// Restore arrows (up over down) in the glyph rectangle (2, 1)-(10, 9) of a CaptionHeight 11
// button; the up arrow starts above the rectangle.
const std::vector<std::string> kBoth8 = {
    ".....k......",  //
    "....kkk.....",  //
    "...kkkkk....",  //
    "..kkkkkkk...",  //
    "............",  //
    "..kkkkkkk...",  //
    "...kkkkk....",  //
    "....kkk.....",  //
    ".....k......",  //
    "............",  //
};

TEST(MiniCaptionPainting, MenuBoxWithBarShadowAndCentreLine) {
    struct {
        int height;
        const std::vector<std::string>* picture;
    } cases[] = {{11, &kMenuBox11}, {21, &kMenuBox21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        RECT box = {0, 0, c.height - 1, c.height - 1};
        Canvas normal(c.height + 1, c.height);
        DrawSysMenuBoxIn(normal.dc(), box, c.height, false);
        EXPECT_TRUE(Matches(normal, 0, 0, *c.picture));

        // Inverted: the box itself is inverted, the line right of it is not.
        Canvas inverted(c.height + 1, c.height);
        DrawSysMenuBoxIn(inverted.dc(), box, c.height, true);
        EXPECT_TRUE(Matches(inverted, 0, 0, *c.picture, &box));
    }
}

TEST(MiniCaptionPainting, CaptionButtonsRaisedAndPressed) {
    struct {
        const char* what;
        int height;
        bool pressed;
        GlyphKind glyph;
        const std::vector<std::string>* picture;
    } cases[] = {
        {"minimize raised, 11", 11, false, GlyphKind::Down, &kMinRaised11},
        {"minimize pressed, 11", 11, true, GlyphKind::Down, &kMinPressed11},
        {"maximize raised, 21", 21, false, GlyphKind::Up, &kMaxRaised21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(c.height + 1, c.height + 1);
        DrawCaptionButtonIn(canvas.dc(), {1, 0, c.height, c.height}, c.height, c.pressed, c.glyph);
        EXPECT_TRUE(Matches(canvas, 0, 0, *c.picture));
    }
}

TEST(MiniCaptionPainting, RestoreGlyphIsUpOverDown) {
    Canvas canvas(12, 10);
    DrawButtonGlyphIn(canvas.dc(), {2, 1, 10, 9}, GlyphKind::Both);
    EXPECT_TRUE(Matches(canvas, 0, 0, kBoth8));
}

// The caption of the main bar as its window draws it: a 96 x 38 window with a one-pixel border,
// CaptionHeight 11, menu box and minimize button.
class CaptionStripTest : public ::testing::Test {
  protected:
    static constexpr int kHeight = 11;
    CaptionPaint Bar(const char* title, bool active) {
        CaptionPaint p;
        p.caption = {1, 1, 95, 12};
        p.sysMenu = {1, 1, 11, 11};
        p.minButton = {85, 1, 95, 12};
        p.captionHeight = kHeight;
        p.hasSysMenu = p.hasMinBox = true;
        p.active = active;
        p.title = title;
        return p;
    }
    // The room for the title: right of the menu box's line, left of the minimize button's.
    static constexpr RECT kRoom = {12, 1, 84, 12};

    // The menu box with the line right of it, and the minimize button with the line left of it,
    // as they appear above the line under the caption.
    static std::vector<std::string> Top(const std::vector<std::string>& picture, size_t rows,
                                        size_t columns) {
        std::vector<std::string> part(picture.begin(), picture.begin() + rows);
        for (auto& row : part) row.resize(columns);
        return part;
    }
    const std::vector<std::string> box = Top(kMenuBox11, 10, 11);
    const std::vector<std::string> button = Top(kMinRaised11, 10, 12);

    // The title as drawn: the bounding box of the pixels of the room (above the line under the
    // caption) that are not background, and how many of them have the text colour itself (the
    // others are the smoothed edges of the glyphs).
    struct Title {
        RECT box = {0, 0, 0, 0};
        int textColoured = 0;
    };
    static Title TitleIn(const Canvas& canvas, COLORREF background, COLORREF text) {
        Title t;
        RECT box = {kRoom.right, kRoom.bottom, kRoom.left, kRoom.top};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                if (!PtInRect(&kRoom, {x, y}) || y == kRoom.bottom - 1) continue;
                COLORREF px = canvas.At(x, y);
                if (px == background) continue;
                if (px == text) ++t.textColoured;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        if (box.right > box.left) t.box = box;
        return t;
    }
};

TEST_F(CaptionStripTest, LineBoxesBackgroundAndCentredTitle) {
    struct {
        bool active;
        COLORREF background, text;
    } cases[] = {
        {true, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT)},
        {false, GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active ? "active" : "inactive");
        ASSERT_NE(c.background, c.text) << "the system colours hide the title";
        Canvas canvas(96, 38);
        PaintCaptionIn(canvas.dc(), Bar("Zelkit", c.active));

        EXPECT_TRUE(Matches(canvas, 1, 1, box));
        EXPECT_TRUE(Matches(canvas, 84, 1, button));
        // The line under the caption runs across the whole strip.
        EXPECT_TRUE(Matches(canvas, 0, 11, {"." + std::string(94, 'F') + "."}));
        // Nothing outside the strip is touched.
        EXPECT_TRUE(Matches(canvas, 0, 0, {std::string(96, '.')}));
        EXPECT_TRUE(Matches(canvas, 0, 12, {std::string(96, '.')}));

        // Everything in the room that is not background is the title, centred in the room.
        Title title = TitleIn(canvas, c.background, c.text);
        EXPECT_GT(title.textColoured, 0) << "no title drawn";
        ASSERT_FALSE(IsRectEmpty(&title.box));
        EXPECT_LE(std::abs((title.box.left - kRoom.left) - (kRoom.right - title.box.right)), 3);
        EXPECT_LT(title.box.right - title.box.left, 50);
    }
}

TEST_F(CaptionStripTest, LongTitleStartsAtTheRoomsLeftEdgeAndIsClippedToTheRoom) {
    std::string title(60, 'W');
    Canvas canvas(96, 38);
    PaintCaptionIn(canvas.dc(), Bar(title.c_str(), true));
    Title drawn = TitleIn(canvas, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT));
    ASSERT_GT(drawn.textColoured, 0);
    // From the room's left edge (a glyph's bearing aside) to its right edge, and no further:
    // the boxes and the line under the caption are checked whole below.
    EXPECT_LE(drawn.box.left, kRoom.left + 2);
    EXPECT_EQ(drawn.box.right, kRoom.right);
    // The boxes are whole: the title runs under neither.
    EXPECT_TRUE(Matches(canvas, 1, 1, box));
    EXPECT_TRUE(Matches(canvas, 84, 1, button));
}

TEST(MiniCaptionPainting, TitleFontIsCaptionHeightLessThreeAndBoldFromTwenty) {
    struct {
        int height;
        int charHeight;
        bool bold;
    } cases[] = {{11, 8, false}, {21, 18, true}, {20, 17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        LOGFONTA lf = CaptionFontFor(c.height);
        HFONT font = CreateFontIndirectA(&lf);
        ASSERT_NE(font, nullptr);
        Canvas canvas(4, 4);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        TEXTMETRICA tm = {};
        GetTextMetricsA(canvas.dc(), &tm);
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.charHeight);
        EXPECT_EQ(tm.tmWeight >= FW_BOLD, c.bold) << tm.tmWeight;
        EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS | DEFAULT_PITCH);
    }
}

}  // namespace
}  // namespace zk
