#pragma once
// Decodes an MS-NRBF stream (what the .NET binary formatter writes) into an NrbfGraph, taking
// only the classes of a caller's NrbfTypeTable.
//
// Safe on any input: every length and count is checked against the bytes left before anything
// is allocated, references must name an object of the stream whose type fits where they stand,
// object ids are unique, nesting is bounded, and every failure is an NrbfError with a one-line
// message. Nothing throws.
#include <cstdint>
#include <span>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfResult.h"
#include "engine/serial/NrbfTypeTable.h"

namespace engine {

class NrbfReader {
public:
    // Deepest nesting accepted, counted in objects and arrays from the root (a list of records
    // is three: the list, its item array, a record).
    static constexpr int kMaxDepth = 64;

    // The graph points into `types`, which must outlive it.
    static NrbfResult<NrbfGraph> Read(std::span<const uint8_t> data, const NrbfTypeTable& types);
};

}  // namespace engine
