# find_package(varnostelk): the target varnostelk::varnostelk, the static library with the
# public headers (#include "varnostelk/varnostelk.h"). It needs a C++20 compiler.
include("${CMAKE_CURRENT_LIST_DIR}/varnostelk-targets.cmake")
