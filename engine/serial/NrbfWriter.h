#pragma once
// Encodes an NrbfGraph as MS-NRBF, laid out as the .NET binary formatter writes it, so that the
// standard reader accepts our files: serialization header (root id 1); the root record; then
// every object reached, breadth first, each in its own record behind a member reference (an
// array written inline as a member value would be dropped by that reader); a library record
// just before the first record that needs its assembly; the first object of each class with
// its member names and types, later ones as ClassWithId; each distinct string once, later uses
// as references; runs of null array items as one null-run record; message end. Ids count from
// 1 in the order objects, strings and libraries are first met.
#include <cstdint>
#include <vector>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfResult.h"

namespace engine {

class NrbfWriter {
public:
    // Fails, writing nothing, when a value does not fit its declared type, a string is not
    // valid UTF-8, or the root is neither a node nor a string.
    static NrbfResult<std::vector<uint8_t>> Write(const NrbfGraph& graph);
};

}  // namespace engine
