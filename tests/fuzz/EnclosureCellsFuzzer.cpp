// The enclosure shape text of placed-object records (hex of raw DEFLATE of the compact cell-set
// bytes), as the server sends it: a text is read or refused with a reason, never a crash, and a
// shape that was read encodes to a text that reads back to the same shape.

#include "FuzzSupport.h"
#include "park/records/EnclosureCells.h"

#include <string>

namespace park = mirelon::park;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const park::EnclosureCells::DecodeResult read = park::EnclosureCells::Decode(text);
    FUZZ_CHECK(read.cells.has_value() == read.error.empty(), "a shape or a reason: " + read.error);
    if (!read.cells) {
        return 0;
    }
    const std::string encoded = park::EnclosureCells::Encode(*read.cells);
    const park::EnclosureCells::DecodeResult again = park::EnclosureCells::Decode(encoded);
    FUZZ_CHECK(again.cells && *again.cells == *read.cells, encoded + " | " + again.error);
    return 0;
}
