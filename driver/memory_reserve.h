#pragma once

namespace varnostelk {

// Puts a little memory aside for the report of a failed allocation. When memory runs out, the
// first failed allocation gives it back and is tried again; one that still fails is thrown as
// std::bad_alloc, which the run reports as "not enough memory" and after which it keeps its
// listing: throwing, the message and the listing's last write need a few allocations of their
// own, which would otherwise end the process with an abort. Where even the reserve could not be
// had, the message is written straight to standard error and the process ends with status 1.
void reserveMemoryForFailures();

}  // namespace varnostelk
