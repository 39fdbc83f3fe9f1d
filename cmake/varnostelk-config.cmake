# find_package(varnostelk): the target varnostelk::varnostelk, the static library with the
# public headers (#include "varnostelk/varnostelk.h"). It needs a C++20 compiler.
# The report is written by a thread of its own.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("${CMAKE_CURRENT_LIST_DIR}/varnostelk-targets.cmake")
