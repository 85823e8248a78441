// A masked edit: a standard EDIT whose keys, pastes and texts go through the rules of an edit
// mask (forms/edit_mask.h). While it has the focus it shows the edit text (empty positions as
// the mask's blank character, "__:____"); without the focus it shows the value (" 7:05pm").
// The caret is not put on select-all when the edit is entered.
//
//     {.kind = zk::MaskEdit::Factory("!90:00>LL;1;_", zk::CharCase::Lower), .name = "MaskEdit1",
//      .x = 8, .y = 20, .w = 64, .h = 21}
#pragma once

#include <windows.h>

#include <string>

#include "forms/edit_mask.h"
#include "forms/edit_win.h"

namespace zk {

class MaskEdit : public Edit {
  public:
    MaskEdit(Form& owner, const ControlDef& def, const std::string& mask, CharCase charCase);

    // The ControlDef::kind of a masked edit with `mask`. Throws std::invalid_argument (from the
    // form's Create) for a bad mask.
    static ControlFactory Factory(std::string mask, CharCase charCase = CharCase::AsMask);

    const EditMask& Mask() const { return mask_; }
    // The value: empty positions as blanks, literals as the mask keeps them.
    std::string Value() const;
    // Shows `value` through the mask (SetText does the same).
    void SetValue(const std::string& value);
    // The text with the blank character in empty positions.
    std::string EditText() const;

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;

  private:
    void Apply(const EditMask::Edit& edit);
    void Selection(std::size_t& start, std::size_t& end) const;
    void ShowText(const std::string& text);
    bool Focused() const;

    EditMask mask_;
    bool setting_ = false;  // WM_SETTEXT of our own
};

}  // namespace zk
