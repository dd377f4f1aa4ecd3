#pragma once

// How writing a picture file ended.
enum class EPictureResult {
    Written,
    // The raster is empty or too large for the format's fields; no file is made.
    NoPicture,
    CreateFailed,
    OutOfMemory,
    WriteFailed,
    // The user cancelled; the target keeps what it held before.
    Cancelled,
};
