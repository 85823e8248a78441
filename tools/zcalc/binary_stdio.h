// Standard input and output byte for byte, as on Linux: no CR LF translation, no end of input
// at a Ctrl-Z byte (the Windows C library translates both by default).
#pragma once

namespace zk {

void UseBinaryStdio();

}  // namespace zk
