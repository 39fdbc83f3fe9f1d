#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "budgetfile/byte_source.h"

namespace varnostelk {

// The pages of a regular file mapped into memory a window at a time and handed out in place,
// so that no system call copies them. Only one window is mapped at a time, so the run's memory
// does not grow with the file. A file that grows while it is read is read to its new end, as
// reading would. One that becomes shorter fails with a message naming the first lost byte:
// its lost pages, which would end the program with a bus error where they are touched, read as
// zeros there, and so do the lost bytes of its new last page; the file's size, asked for at
// every window, at the end and where the reader finds a header of zeros, tells both before a
// report can use them (see ByteSource::confirmBytesUsed).
//
// Takes `descriptor` (a regular file of `size` bytes, at offset 0) and closes it. Returns
// nothing, leaving the descriptor open, when the system cannot map the file or mapped reads are
// not guarded (guardMappedReads).
std::unique_ptr<ByteSource> mapFileByteSource(int descriptor, const std::string& path, int unit,
                                              std::uint64_t size);

// Puts in place, for the whole process, the handler of the bus errors that a mapped file cut
// short raises (the signal action of SIGBUS; one the process had is called for every other bus
// error). Until it is, files are read rather than mapped: the program's main path asks for it,
// a library caller may. False when the handler could not be put in place.
bool guardMappedReads();

// The bytes of the window a mapped source holds at most.
inline constexpr std::size_t mappedWindowBytes = std::size_t{4} << 20;

}  // namespace varnostelk
