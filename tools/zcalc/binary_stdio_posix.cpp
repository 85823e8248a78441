#include "tools/zcalc/binary_stdio.h"

namespace zk {

// POSIX streams translate nothing.
void UseBinaryStdio() {}

}  // namespace zk
