// Reading one object's records from untrusted bytes.
#include "mesh/object_records.h"

#include "ops/factory.h"
#include "platform/system/counted.h"

namespace zemb {

namespace {

// pos must lie before end, because the type byte is read without a check. The offset and type are
// taken before the read so an error can name where the record starts. pos moves to read.next only
// when the read and the category check both pass.
bool readOne(const std::uint8_t*& pos, const std::uint8_t* begin, const std::uint8_t* end,
             std::uint32_t category, const char* what, std::unique_ptr<Operator>& out, std::string& error) {
    const std::size_t offset = static_cast<std::size_t>(pos - begin);
    const std::uint8_t type = *pos;
    ReadResult read = readOperator(pos, end, begin);
    if (!read.op) {
        error = read.error;
        return false;
    }
    // From here out owns the operator, so one of the wrong category is still held by out rather
    // than lost.
    out.reset(read.op);
    if (out->category != category) {
        const char* name = operatorClassName(type);
        // For a type byte with no class name, such as 200, the message reads "offset 0: type 200
        // is not a mesh generator".
        error = "offset " + std::to_string(offset) + ": " + (name ? name : "type " + std::to_string(type)) +
                " is not a " + what;
        return false;
    }
    pos = read.next;
    return true;
}

}  // namespace

bool readObjectRecords(std::span<const std::uint8_t> bytes, ObjectRecords& records, std::string& error) {
    if (bytes.empty()) {
        error = "no record bytes given";
        return false;
    }
    const std::uint8_t* begin = bytes.data();
    const std::uint8_t* end = begin + bytes.size();
    const std::uint8_t* pos = begin;
    if (!readOne(pos, begin, end, kMeshGenerator, "mesh generator", records.generator, error)) return false;
    // A generator with nothing after it is a complete set of records.
    if (pos == end) return true;
    // The count is one byte (0-255). A count of 0 is followed only by the trailing-bytes check.
    const int count = *pos++;
    for (int i = 0; i < count; ++i) {
        if (pos == end) {
            // For example, input that ends after 2 of 3 modifiers gives "modifier 3 of 3 is
            // missing".
            error = "offset " + std::to_string(pos - begin) + ": modifier " + std::to_string(i + 1) + " of " +
                    std::to_string(count) + " is missing";
            return false;
        }
        // The slot is added before reading, so on failure the vector keeps it along with the
        // modifiers read before it.
        records.modifiers.emplace_back();
        if (!readOne(pos, begin, end, kMeshModifier, "mesh modifier", records.modifiers.back(), error))
            return false;
    }
    if (pos != end) {
        error = "offset " + std::to_string(pos - begin) + ": " + counted(end - pos, "byte") + " after the last modifier";
        return false;
    }
    return true;
}

}  // namespace zemb
