// The rules of a masked edit: which character each position of the text accepts, the literals
// that stand fixed between them, and what typing, deleting and pasting do to the text. Portable:
// the control (forms/mask_edit_win.h) only hands keys and texts to these rules.
//
// A mask is written "<positions>;<save literals>;<blank>", for example "!90:00>LL;1;_":
//   0 a digit       9 a digit or blank      # a digit, '+', '-' or blank
//   L a letter      l a letter or blank     A a letter or digit   a the same, or blank
//   C any character c any character or blank
//   > letters after it upper case, < lower case, <> as typed; ! optional positions left empty
//   are leading blanks (typing a literal right-aligns what was typed before it)
//   \x the character x as a literal; any other character is a literal (':' and '/' too)
// The second field is 1 when the text keeps the literals (the value "07:30pm"), 0 when they are
// dropped ("0730pm"); the third is the character shown in empty positions while editing.
// The edit text always has one character per position; the value has blanks in empty
// positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Letter case of the typed letters, over the mask's own > and <.
enum class CharCase { AsMask, Upper, Lower };

class EditMask {
  public:
    // An edit: the new edit text and where the caret goes.
    struct Edit {
        std::string text;
        std::size_t caret = 0;
        bool operator==(const Edit&) const = default;
    };

    // Throws std::invalid_argument for a mask without positions or with a bad field.
    explicit EditMask(std::string_view mask, CharCase charCase = CharCase::AsMask);

    // Number of positions (the edit text's length, the edit's character limit).
    std::size_t Length() const { return positions_.size(); }
    bool IsLiteral(std::size_t pos) const { return positions_[pos].kind == Kind::Literal; }
    char BlankChar() const { return blank_; }
    bool SavesLiterals() const { return saveLiterals_; }

    // The edit text with every position empty ("__:____").
    std::string EmptyText() const;
    // The edit text showing `value` (a value as ValueOf gives it, an edit text, or a text as
    // typed): its characters are typed in turn from the start (see Type); a blank or the blank
    // character leaves the next position empty, any other character refused is passed over.
    // Letters take the position's case.
    std::string EditTextOf(std::string_view value) const;
    // The value of an edit text: empty positions as blanks, literals kept or dropped.
    std::string ValueOf(std::string_view editText) const;
    // True when every required position of the edit text is filled.
    bool IsComplete(std::string_view editText) const;

    // Typing `c` with the selection [selStart, selEnd) (caret: both equal) over `editText`: the
    // selection is emptied, then `c` overwrites the next editable position at or after the
    // caret if it accepts `c`, and the caret moves past it and any literals after it. A
    // literal typed where the caret stands before it (only optional positions between) moves
    // past it; one typed right after the caret stepped over it changes nothing. Returns false,
    // leaving `out` alone, when `c` is refused.
    bool Type(std::string_view editText, std::size_t selStart, std::size_t selEnd, char c,
              Edit& out) const;
    // Backspace: empties the selection, or the editable position before the caret (literals are
    // stepped over); the caret goes there.
    Edit Backspace(std::string_view editText, std::size_t selStart, std::size_t selEnd) const;
    // Delete: empties the selection, or the editable position at or after the caret; the caret
    // stays.
    Edit Delete(std::string_view editText, std::size_t selStart, std::size_t selEnd) const;
    // Pasting `text`: types its characters in turn (literals of the mask in it are stepped
    // over) until one is refused or the positions end.
    Edit Paste(std::string_view editText, std::size_t selStart, std::size_t selEnd,
               std::string_view text) const;

  private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, Alphanumeric, Any };
    struct Position {
        Kind kind;
        bool required;
        char literal;   // Kind::Literal
        CharCase caps;  // letters
    };
    bool Accepts(const Position& p, char c) const;
    char Cased(const Position& p, char c) const;
    std::string Normalised(std::string_view editText) const;
    void Clear(std::string& text, std::size_t from, std::size_t to) const;

    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    bool leadingBlanks_ = false;
    char blank_ = '_';
};

}  // namespace zk
