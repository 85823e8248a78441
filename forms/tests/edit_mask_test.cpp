// The masked edit's rules, above all those of the alarm time mask "!90:00>LL;1;_" with lower-case
// letters: what each key does to the text and the caret, and the value read back.
#include "forms/edit_mask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

const EditMask& TimeMask() {
    static const EditMask mask("!90:00>LL;1;_", CharCase::Lower);
    return mask;
}

TEST(EditMask, TheTimeMaskHasSevenPositionsWithItsSeparatorFixed) {
    const EditMask& m = TimeMask();
    EXPECT_EQ(m.Length(), 7u);
    EXPECT_EQ(m.EmptyText(), "__:____");
    EXPECT_TRUE(m.IsLiteral(2));
    EXPECT_FALSE(m.IsLiteral(0));
    EXPECT_EQ(m.BlankChar(), '_');
    EXPECT_TRUE(m.SavesLiterals());
}

// Keys typed one after the other from the empty text, caret at the start; '\b' is Backspace.
TEST(EditMask, TypingFillsThePositionsStepsOverTheSeparatorAndRefusesWhatDoesNotFit) {
    struct {
        const char* keys;
        const char* text;
        std::size_t caret;
    } cases[] = {
        {"0730pm", "07:30pm", 7},
        {"0730PM", "07:30pm", 7},   // letters go in lower case
        {"07:30pm", "07:30pm", 7},  // the separator typed after the hour is taken as it stands
        {"7:05pm", "_7:05pm", 7},   // a separator typed early right-aligns the hour
        {"1200am", "12:00am", 7},
        {"x7a", "7_:____", 1},      // a letter in a digit position is refused
        {"07:3p", "07:3___", 4},    // so is a letter in the minutes
        {"0730p5", "07:30p_", 6},   // and a digit in the letters
        {"0730pmx", "07:30pm", 7},  // nothing beyond the last position
        {":", "__:____", 0},        // the hour's required digit cannot stay empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const EditMask& m = TimeMask();
        EditMask::Edit e{m.EmptyText(), 0};
        for (const char* k = c.keys; *k; ++k) {
            EditMask::Edit next;
            if (*k == '\b')
                e = m.Backspace(e.text, e.caret, e.caret);
            else if (m.Type(e.text, e.caret, e.caret, *k, next))
                e = next;
        }
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.caret, c.caret);
    }
}

TEST(EditMask, ASeparatorTypedEarlyIsRefusedWhereARequiredPositionWouldStayEmpty) {
    const EditMask& m = TimeMask();
    EditMask::Edit out{"unchanged", 99};
    // After "07:3" only the letters follow: no separator ahead to step to.
    EXPECT_FALSE(m.Type("07:3___", 4, 4, ':', out));
    // Without '!' the empty positions would be trailing: the required second hour digit would
    // stay empty, so ':' at the start is refused.
    const EditMask plain("90:00;1;_");
    EXPECT_FALSE(plain.Type("__:__", 0, 0, ':', out));
    EXPECT_EQ(out.text, "unchanged");
}

TEST(EditMask, BackspaceAndDeleteEmptyPositionsAndStepOverTheSeparator) {
    const EditMask& m = TimeMask();
    struct {
        const char* name;
        EditMask::Edit (EditMask::*op)(std::string_view, std::size_t, std::size_t) const;
        std::size_t selStart, selEnd;
        const char* text;
        std::size_t caret;
    } cases[] = {
        {"backspace at the end", &EditMask::Backspace, 7, 7, "07:30p_", 6},
        {"backspace after the separator", &EditMask::Backspace, 3, 3, "0_:30pm", 1},
        {"backspace at the start", &EditMask::Backspace, 0, 0, "07:30pm", 0},
        {"backspace over a selection", &EditMask::Backspace, 1, 5, "0_:__pm", 1},
        {"delete at the separator", &EditMask::Delete, 2, 2, "07:_0pm", 2},
        {"delete a selection", &EditMask::Delete, 0, 7, "__:____", 0},
        {"delete at the end", &EditMask::Delete, 7, 7, "07:30pm", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditMask::Edit e = (m.*c.op)("07:30pm", c.selStart, c.selEnd);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.caret, c.caret);
    }
}

TEST(EditMask, TypingOverASelectionEmptiesItFirst) {
    const EditMask& m = TimeMask();
    EditMask::Edit e;
    ASSERT_TRUE(m.Type("07:30pm", 0, 7, '1', e));
    EXPECT_EQ(e.text, "1_:____");
    EXPECT_EQ(e.caret, 1u);
    ASSERT_TRUE(m.Type("07:30pm", 5, 7, 'A', e));
    EXPECT_EQ(e.text, "07:30a_");
    EXPECT_EQ(e.caret, 6u);
}

TEST(EditMask, PastingTypesTheTextUntilACharacterIsRefused) {
    const EditMask& m = TimeMask();
    EXPECT_EQ(m.Paste("__:____", 0, 0, "11:45PM"), (EditMask::Edit{"11:45pm", 7}));
    EXPECT_EQ(m.Paste("__:____", 0, 0, "9:15am"), (EditMask::Edit{"_9:15am", 7}));
    EXPECT_EQ(m.Paste("07:30pm", 3, 5, "4x5"), (EditMask::Edit{"07:4_pm", 4}));
}

TEST(EditMask, EditTextAndValueConvertBothWays) {
    const EditMask& m = TimeMask();
    struct {
        const char* value;
        const char* editText;
        const char* valueBack;
        bool complete;
    } cases[] = {
        {"07:30pm", "07:30pm", "07:30pm", true},
        {"12:00AM", "12:00am", "12:00am", true},
        {" 7:05pm", "_7:05pm", " 7:05pm", true},  // the optional hour digit as a leading blank
        {"", "__:____", "  :    ", false},
        {"07:3", "07:3___", "07:3   ", false},
        {"x7:30pm", "_7:30pm", " 7:30pm", true},   // a refused character is passed over
        {"7:30pm", "_7:30pm", " 7:30pm", true},    // as typed: the hour right-aligned
        {"12:3 pm", "12:3_pm", "12:3 pm", false},  // a blank leaves its position empty
        {"07:30pm and more", "07:30pm", "07:30pm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string edit = m.EditTextOf(c.value);
        EXPECT_EQ(edit, c.editText);
        EXPECT_EQ(m.ValueOf(edit), c.valueBack);
        EXPECT_EQ(m.IsComplete(edit), c.complete);
    }
}

TEST(EditMask, OtherMaskCharactersCasesAndFields) {
    // A date without saved literals, '#' with signs, upper case by '>', '<>' back to as typed.
    const EditMask date("00/00/00;0;*");
    EXPECT_EQ(date.EmptyText(), "**/**/**");
    EXPECT_EQ(date.EditTextOf("070395"), "07/03/95");
    EXPECT_EQ(date.ValueOf("07/03/95"), "070395");
    EXPECT_EQ(date.ValueOf("07/**/95"), "07  95");

    const EditMask mixed(">L<>l\\0#c;1; ");
    EXPECT_EQ(mixed.Length(), 5u);
    EXPECT_TRUE(mixed.IsLiteral(2));
    EXPECT_EQ(mixed.EditTextOf("ab0-!"), "Ab0-!");
    EditMask::Edit e;
    EXPECT_TRUE(mixed.Type("Ab0  ", 3, 3, '+', e));
    EXPECT_EQ(e.text, "Ab0+ ");
    EXPECT_FALSE(mixed.Type("Ab0  ", 0, 0, '1', e));  // 'L' wants a letter

    const EditMask upper(">LL");
    EXPECT_EQ(upper.EditTextOf("pm"), "PM");
    const EditMask forcedLower(">LL", CharCase::Lower);
    EXPECT_EQ(forcedLower.EditTextOf("PM"), "pm");

    for (const char* bad : {"", ";1;_", "99;2;_", "99;1;__", "9\\", "99;1x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(EditMask{bad}, std::invalid_argument);
    }
}

}  // namespace
}  // namespace zk
