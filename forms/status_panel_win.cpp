/*
 * Expands one status panel description into a flat list of control definitions: the panel first,
 * then its separators and labels, tied to it by parent name. Child positions are therefore
 * relative to the panel.
 */
#include "forms/status_panel_win.h"

namespace zk {

std::vector<ControlDef> StatusPanelControls(const StatusPanelDef& def) {
    std::vector<ControlDef> out;
    out.push_back({.kind = Make<Panel>(),
                   .name = def.name,
                   .x = def.x,
                   .y = def.y,
                   .w = def.w,
                   .h = def.h,
                   .bevel = def.bevel});
    // Leaves two pixels below the labels: h 22 and labelY 5 give 15. If nothing would remain, the
    // full panel height is used.
    const int labelH = def.h - def.labelY - 2 > 0 ? def.h - def.labelY - 2 : def.h;
    for (size_t i = 0; i < def.labels.size(); ++i) {
        const StatusLabel& l = def.labels[i];
        if (i > 0 && def.separator != Bevel::None)
            out.push_back({.kind = Make<Panel>(),
                           .name = def.name + "Sep" + std::to_string(i),
                           .x = l.x - 4,
                           .y = 2,
                           .w = 2,
                           .h = def.h - 4,
                           .parent = def.name,
                           .bevel = def.separator});
        int w = l.w;
        if (w == 0) {
            // The label stops two pixels short of the next separator. With x = 8 and the next
            // label at 100, end is 94 and the width 86; the separator covers 96 to 98. The last
            // label stops four pixels before the panel's right edge, and the width is at least 1.
            const int end = i + 1 < def.labels.size() ? def.labels[i + 1].x - 6 : def.w - 4;
            w = end > l.x ? end - l.x : 1;
        }
        out.push_back({.kind = Make<Label>(),
                       .name = l.name,
                       .caption = l.caption,
                       .x = l.x,
                       .y = def.labelY,
                       .w = w,
                       .h = labelH,
                       .font = def.font,
                       .parent = def.name});
    }
    return out;
}

}  // namespace zk
