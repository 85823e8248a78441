/*
 * Puts stdin and stdout into the C runtime's untranslated binary mode.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/zcalc/binary_stdio.h"

namespace zk {

void UseBinaryStdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace zk
