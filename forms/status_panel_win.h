// A status panel: a Panel container with a raised or lowered bevel along one edge of a form,
// holding labels separated by thin vertical bevels (two-pixel panels). It is built from the
// layer's own kinds, so it is written into a form's control table like any other control.
#pragma once

#include <string>
#include <vector>

#include "forms/form_win.h"

namespace zk {

// One label of the panel: its name, text and left edge (in the panel's client coordinates);
// width 0 sizes it to the room up to the next label.
struct StatusLabel {
    std::string name;
    std::string caption;
    int x = 0;
    int w = 0;
};

struct StatusPanelDef {
    std::string name;
    int x = 0, y = 0, w = 0, h = 22;
    Bevel bevel = Bevel::Lowered;      // the panel's own edge
    Bevel separator = Bevel::Lowered;  // the thin bevels between the labels (None: none)
    int labelY = 5;                    // top of the labels
    FontDef font = {};                 // of the labels (empty: the form's)
    std::vector<StatusLabel> labels = {};
};

// Returns the control definitions of the panel: the panel itself, then for each label after
// the first a separator named "<panel>Sep<n>" (n from 1) four pixels left of it, then the
// label. Further controls (a navigator) name the panel as their parent.
std::vector<ControlDef> StatusPanelControls(const StatusPanelDef& def);

}  // namespace zk
