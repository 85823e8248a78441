#include "forms/status_panel_win.h"

namespace zk {

std::vector<ControlDef> StatusPanelControls(const StatusPanelDef& def) {
    // Built member by member: designated initialisers of ControlDef here make GCC warn about
    // the nested font's string.
    auto control = [](ControlFactory kind, const std::string& name, int x, int y, int w, int h) {
        ControlDef c;
        c.kind = std::move(kind);
        c.name = name;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        return c;
    };
    std::vector<ControlDef> out;
    out.push_back(control(Make<Panel>(), def.name, def.x, def.y, def.w, def.h));
    out.back().bevel = def.bevel;
    const int labelH = def.h - def.labelY - 2 > 0 ? def.h - def.labelY - 2 : def.h;
    for (size_t i = 0; i < def.labels.size(); ++i) {
        const StatusLabel& l = def.labels[i];
        if (i > 0 && def.separator != Bevel::None) {
            out.push_back(control(Make<Panel>(), def.name + "Sep" + std::to_string(i), l.x - 4, 2,
                                  2, def.h - 4));
            out.back().parent = def.name;
            out.back().bevel = def.separator;
        }
        int w = l.w;
        if (w == 0) {
            const int end = i + 1 < def.labels.size() ? def.labels[i + 1].x - 6 : def.w - 4;
            w = end > l.x ? end - l.x : 1;
        }
        out.push_back(control(Make<Label>(), l.name, l.x, def.labelY, w, labelH));
        out.back().caption = l.caption;
        out.back().font = def.font;
        out.back().parent = def.name;
    }
    return out;
}

}  // namespace zk
