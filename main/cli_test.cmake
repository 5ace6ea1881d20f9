# Runs flexrun with good and bad command lines and checks exit statuses and messages.
function(expect_run status fragment)
    execute_process(COMMAND ${FLEXRUN} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 120)
    if(NOT rc EQUAL status)
        message(FATAL_ERROR "flexrun ${ARGN}: exit ${rc}, expected ${status}\n${out}\n${err}")
    endif()
    if(fragment AND NOT "${out}${err}" MATCHES "${fragment}")
        message(FATAL_ERROR "flexrun ${ARGN}: output lacks '${fragment}'\n${out}\n${err}")
    endif()
endfunction()

expect_run(0 "usage: flexrun" help)
expect_run(2 "unknown command 'frobnicate'" frobnicate)
expect_run(2 "unknown option '--bogus'" play --bogus)
expect_run(2 "--seconds needs a number" play --headless --seconds soon)
