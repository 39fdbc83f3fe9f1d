# Installs the build into a scratch prefix, then configures, builds and runs the consumer
# project (tests/consumer) against it with find_package(varnostelk), as a project outside this
# one would, on the bundled example.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DGENERATOR=... -P check_consumer.cmake
file(REMOVE_RECURSE "${PREFIX}")
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  message(STATUS "${what}: ${output}")
endfunction()
step("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}/install")
foreach(path include/varnostelk/varnostelk.h include/varnostelk/budget_statement.h
             include/varnostelk/error.h)
  if(NOT EXISTS "${PREFIX}/install/${path}")
    message(FATAL_ERROR "cmake --install did not install ${path}")
  endif()
endforeach()
step("configuring the consumer" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/consumer"
     -B "${PREFIX}/build" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}/install"
     -DCMAKE_BUILD_TYPE=Release)
step("building the consumer" "${CMAKE_COMMAND}" --build "${PREFIX}/build")
step("running the consumer" "${PREFIX}/build/zone_array_front_end"
     "${SOURCE_DIR}/examples/flow-model" compact/M2.BUD M2.ZON)
step("running the consumer on 8-byte reals" "${PREFIX}/build/zone_array_front_end"
     "${SOURCE_DIR}/examples/flow-model" double/M2.BUD M2.ZON)
file(REMOVE_RECURSE "${PREFIX}")
