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

# The course inspection command.
expect_run(0 "\"stage\":3,\"length\":55" course 3 --json)
expect_run(2 "abc" course abc)
expect_run(2 "" course 1.5)
expect_run(2 "" course 99999999999)
expect_run(2 "" course)

# Playing headless, and a data folder that cannot be made.
expect_run(0 "frames" play --headless --seconds 0.2)
expect_run(1 "cannot create the data directory" play --headless --seconds 0 --data-dir /proc/flexrun-nope)
expect_run(2 "--size needs" play --headless --size big)

# The game's start scene, the previews and the unattended player.
expect_run(0 "FlexRun: [0-9]+ frames" play --headless --seconds 0.3)
foreach(name title stage win in-game popup)
    expect_run(0 "FlexRun: [0-9]+ frames" play --headless --seconds 0.2 --preview ${name})
endforeach()
expect_run(2 "unknown preview 'shop'" play --headless --preview shop)
expect_run(2 "--preview needs a value" play --headless --preview)
expect_run(2 "cannot preview" play --headless --autoplay --preview title)
expect_run(0 "Day 1: points [0-9]+ .*hearts [0-9]+\nDay 2: points" play --headless --autoplay)
# Progress is stored: a second run in the same data folder goes on with the next days.
set(autoplay_dir "${CMAKE_CURRENT_BINARY_DIR}/cli-autoplay-data")
file(REMOVE_RECURSE "${autoplay_dir}")
expect_run(0 "Day 1: .*Day 2: " play --headless --autoplay --data-dir "${autoplay_dir}")
expect_run(0 "Day 3: .*Day 4: " play --headless --autoplay --data-dir "${autoplay_dir}")
file(REMOVE_RECURSE "${autoplay_dir}")
