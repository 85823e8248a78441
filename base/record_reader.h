// Reading a file of fixed-size records without a header, as the version-5 calendar and
// phonebook files are, from its start to its end, a block of records per read; and the text of a
// length-prefixed slot, which both files hold. (Filling the new table so that an error leaves it
// closed is the engine's: dbase/fill_then_close.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/error.h"

namespace zk {

class RecordReader {
  public:
    // Reads `file`, which must outlive the reader, in records of recordSize bytes (> 0).
    RecordReader(File& file, std::size_t recordSize, std::size_t recordsPerRead = 64)
        : file_(file), size_(recordSize), buffer_(recordSize * recordsPerRead) {}

    // Returns the next record, recordSize bytes valid until the next call, or null at the end
    // of the file. Throws IoError "Read beyond end of file" when the file ends inside a record
    // (after every complete record before it was returned), and the file's IoError when
    // reading fails.
    const uint8_t* Next() {
        if (pos_ == filled_) {
            if (atEnd_) {
                if (partial_) throw IoError("Read beyond end of file");
                return nullptr;
            }
            size_t got = file_.ReadAt(offset_, buffer_.data(), buffer_.size());
            offset_ += got;
            atEnd_ = got < buffer_.size();
            partial_ = got % size_ != 0;
            filled_ = got - got % size_;
            pos_ = 0;
            if (filled_ == 0) return Next();
        }
        const uint8_t* record = buffer_.data() + pos_;
        pos_ += size_;
        return record;
    }

  private:
    File& file_;
    std::size_t size_;
    std::vector<uint8_t> buffer_;
    uint64_t offset_ = 0;  // of the file, after the bytes in the buffer
    std::size_t filled_ = 0;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    bool partial_ = false;
};

// The text of a length-prefixed slot (a length byte, then `capacity` characters): a length
// byte larger than the slot counts as the slot.
inline std::string_view SlotText(const uint8_t* slot, std::size_t capacity) {
    std::size_t length = slot[0] < capacity ? slot[0] : capacity;
    return {reinterpret_cast<const char*>(slot + 1), length};
}

}  // namespace zk
