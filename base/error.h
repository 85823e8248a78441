// The errors of the shared portable code. Every message names the file (or object) and the
// fault, so that a program can show it as it stands in its default error box.
#pragma once

#include <stdexcept>
#include <string>

namespace zk {

// Base of the errors thrown by the portable core's file access and the engines built on it.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The operating system refused an operation on a file (open, read, write, lock, remove).
class IoError : public Error {
  public:
    using Error::Error;
};

}  // namespace zk
