// Errors of the dBase table engine. Every message names the file (or table) and the fault, so
// the program can show it as it stands in its default error box.
#pragma once

#include <stdexcept>
#include <string>

namespace zk::dbase {

// Base of every error the engine throws.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The operating system refused an operation on a file (open, read, write, lock, remove).
class IoError : public Error {
  public:
    using Error::Error;
};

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
