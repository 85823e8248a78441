/*
 * Builds the refused-write error; the message is composed before the path is moved.
 */
#include "base/profile.h"

namespace zk {

ProfileWriteError::ProfileWriteError(std::string file)
    : std::runtime_error("Unable to write to " + file), file_(std::move(file)) {}

}  // namespace zk
