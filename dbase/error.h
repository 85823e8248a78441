// Errors of the dBase table engine. Every message names the file (or table) and the fault, so
// the program can show it as it stands in its default error box.
#pragma once

#include <stdexcept>
#include <string>

#include "base/error.h"

namespace zk::dbase {

// Every error the engine throws is a zk::Error; the file-system seam's refusals are zk::IoError.
using zk::Error;
using zk::IoError;

// A file's contents are not a valid table, memo file or index: bad header, record count beyond
// the file, memo pointer past the end, broken index node, ...
class FormatError : public Error {
  public:
    using Error::Error;
};

// The table is in use by another cursor that forbids the operation, or by another process.
class InUseError : public Error {
  public:
    using Error::Error;
};

// The call is not valid in the table's present state or with these arguments (post while
// inactive, unknown field, no index open, bad field definition, ...).
class UsageError : public Error {
  public:
    using Error::Error;
};

}  // namespace zk::dbase
