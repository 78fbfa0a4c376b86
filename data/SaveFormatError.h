#pragma once
// A save file that cannot be read as a record: a cipher length that is no multiple of the block,
// malformed MessagePack, a value of the wrong kind, a key that names no field, a nil record.
#include <stdexcept>
#include <string>

namespace kz {

class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kz
