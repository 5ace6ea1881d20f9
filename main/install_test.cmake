# Installs the build into a scratch prefix and plays a day with the installed copy, started from
# another folder: it must find its assets in the prefix, not in the build or source tree.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
set(assets "${WORK_DIR}/prefix/share/flexrun/assets")
execute_process(COMMAND "${WORK_DIR}/prefix/bin/flexrun" play --headless --autoplay --days 1
        --verbose --data-dir "${WORK_DIR}/data"
    WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Day 1: points" OR NOT err MATCHES "assets from ${assets}\n")
    message(FATAL_ERROR "the installed game did not play from ${assets} (status ${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
