// libFuzzer target over the control-file parser and the rules that take its texts: any bytes
// are a control file; the parser must not fail, and what it reads keeps the format's limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "installer/control_file.h"
#include "installer/install_rules.h"

using namespace zk::install;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ControlData d = ParseControlFile(text, "A:\\", {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"});
    std::size_t files = 0;
    for (const DiskGroup& g : d.Disks) files += g.files.size();
    if (files != d.TotalFiles || d.Title.empty() || d.TargetDir.size() > kMaxLine) std::abort();
    d.TargetDir += "\\";
    for (const IconEntry& icon : d.Icons) (void)ExecuteCommand(d, icon);
    for (const std::string& c : d.Commands) {
        if (c.size() > kMaxLine) std::abort();
        (void)LaunchCommand(d, c);
    }
    for (CopyOrder order(d.Disks); !order.Done(); order.Advance())
        (void)DestinationOf(d.TargetDir, order.Current().target);
    (void)RequirementsMessage(d, {0, -1, 1});
    return 0;
}
