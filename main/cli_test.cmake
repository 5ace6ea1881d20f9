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

# Runs flexrun and checks that its output does not contain `fragment`.
function(expect_quiet fragment)
    execute_process(COMMAND ${FLEXRUN} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 120)
    if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "${fragment}")
        message(FATAL_ERROR "flexrun ${ARGN}: exit ${rc}, or shows '${fragment}'\n${out}\n${err}")
    endif()
endfunction()

set(work "${CMAKE_CURRENT_BINARY_DIR}/cli-test-work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# Help: every way of asking shows the usage, or a command's options, and succeeds.
expect_run(0 "usage: flexrun" help)
expect_run(0 "usage: flexrun" --help)
expect_run(0 "--days N .*--hit-obstacles N .*--record FILE .*--video FILE" play --help)
expect_run(0 "--png FILE" course --help)
expect_run(0 "usage: flexrun replay FILE" help replay)
expect_run(0 "--headless .*offscreen target" warm-up --help)
expect_run(2 "unknown command 'nope'" help nope)
expect_run(2 "unknown command 'frobnicate'" frobnicate)
expect_run(2 "unknown option '--bogus'" play --bogus)
expect_run(2 "--seconds needs a finite number" play --headless --seconds soon)

# Bad values get one clear line and status 2.
foreach(bad "--seconds;inf" "--seconds;-1" "--days;0" "--days;2x" "--day;0" "--day;-3"
            "--hit-obstacles;-1" "--hit-obstacles;some" "--hit-obstacles;"
            "--data-dir;" "--screenshot;" "--frames;" "--record;" "--video;" "--at;1")
    list(GET bad 0 option)
    expect_run(2 "${option}" play --headless --autoplay ${bad})
endforeach()
expect_run(2 "--days is for --autoplay" play --headless --days 3)
expect_run(2 "--hit-obstacles is for --autoplay" play --headless --hit-obstacles 1)
expect_run(2 "--day picks the day of the game or of --preview stage" play --headless --day 3 --preview win)
expect_run(2 "--video records a headless run" play --video "${work}/v.mp4")
expect_run(2 "unknown option '--frames'" warm-up --frames "${work}/f")
expect_run(2 "--size needs WIDTHxHEIGHT" warm-up --headless --size 3x3)
expect_run(2 "unknown option '-x'" course 1 -x)
expect_run(2 "--png needs a FILE" course 1 --png "")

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
expect_run(2 "--render-scale needs auto or a number" play --headless --render-scale 1.5)

# The game's start scene, the previews and the unattended player.
expect_run(0 "FlexRun: [0-9]+ frames" play --headless --seconds 0.3)
# Every preview the help lists opens; the list is registered once beside the previews.
execute_process(COMMAND "${FLEXRUN}" play --help OUTPUT_VARIABLE play_help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT play_help MATCHES "previews \\(--preview NAME\\): ([^\n]+)")
    message(FATAL_ERROR "flexrun play --help lists no previews:\n${play_help}")
endif()
string(REPLACE ", " ";" previews "${CMAKE_MATCH_1}")
foreach(name IN LISTS previews)
    expect_run(0 "FlexRun: [0-9]+ frames" play --headless --seconds 0.2 --preview ${name})
endforeach()
expect_run(2 "unknown preview 'shop'" play --headless --preview shop)
expect_run(2 "--preview needs a value" play --headless --preview)
expect_run(2 "cannot preview" play --headless --autoplay --preview title)
expect_run(0 "Day 1: points [0-9]+ of best [0-9]+ .*hearts [0-9]+\nDay 2: points" play --headless --autoplay)
expect_run(0 "Day 16: points [0-9]+ of best [0-9]+ [^\n]*\nFlexRun" play --headless --autoplay --days 1 --day 16)
expect_run(0 "FlexRun: [0-9]+ frames" play --headless --seconds 0.2 --preview stage --day 20)
# Day 19 holds an obstacle whatever gates are drawn: asked to, the bot runs into it (the game
# logs each hit).
expect_run(0 "Day 19: points[^\n]*\nFlexRun.*HIT OBSTACLE" play --headless --autoplay --days 1 --day 19
           --hit-obstacles 1 --verbose --data-dir "${work}/hit")

# Information lines only when asked for; the first start's empty record is one of them.
expect_quiet("\\[info\\]" play --headless --seconds 0.2 --data-dir "${work}/quiet")
expect_run(0 "\\[info\\]" play --headless --seconds 0.2 --verbose --data-dir "${work}/loud")

# A picture asked for later than the run lasts is a failure that says when the run ended.
expect_run(1 "ended at 0.5 s of game time, before --at 100|offscreen GL context"
           play --headless --seconds 0.5 --screenshot "${work}/late.png" --at 100)

# A video of a headless run, where ffmpeg and an offscreen context are there to make one.
find_program(ffmpeg ffmpeg)
if(ffmpeg)
    execute_process(COMMAND ${FLEXRUN} play --headless --seconds 0.5 --size 64x96
                            --video "${work}/clip.mp4" --data-dir "${work}/video"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    if(NOT (rc EQUAL 0 AND out MATCHES "video .*clip.mp4 \\(30 frames\\)" AND EXISTS "${work}/clip.mp4")
       AND NOT err MATCHES "offscreen GL context")
        message(FATAL_ERROR "flexrun play --video: exit ${rc}\n${out}\n${err}")
    endif()
endif()

# Without a display a window cannot be seen: say so instead of running invisibly.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=SDL_VIDEODRIVER ${FLEXRUN} play --seconds 0.1
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no display .*--headless")
    message(FATAL_ERROR "flexrun play without a display: exit ${rc}\n${err}")
endif()

# A recorded run replays to the same day lines; damaged or foreign files are refused.
expect_run(0 "Day 3: points" play --headless --autoplay --days 1 --day 3 --data-dir "${work}/rec"
           --record "${work}/run.json")
expect_run(0 "Day 3: points.*FlexRun replay: [0-9]+ frames" replay "${work}/run.json")
file(WRITE "${work}/bad.json" "{\"flexrunReplay\": 1, \"build\"")
expect_run(1 "is not a replay" replay "${work}/bad.json")
file(READ "${work}/run.json" recorded)
string(REGEX REPLACE "\"build\": \"[^\"]*\"" "\"build\": \"0.0-other\"" foreign "${recorded}")
file(WRITE "${work}/foreign.json" "${foreign}")
expect_run(1 "recorded by FlexRun 0.0-other" replay "${work}/foreign.json")
expect_run(1 "cannot read the replay" replay "${work}/missing.json")
expect_run(2 "needs the FILE" replay)
# Progress is stored: a second run in the same data folder goes on with the next days.
set(autoplay_dir "${CMAKE_CURRENT_BINARY_DIR}/cli-autoplay-data")
file(REMOVE_RECURSE "${autoplay_dir}")
expect_run(0 "Day 1: .*Day 2: " play --headless --autoplay --data-dir "${autoplay_dir}")
expect_run(0 "Day 3: .*Day 4: " play --headless --autoplay --data-dir "${autoplay_dir}")
file(REMOVE_RECURSE "${autoplay_dir}")
file(REMOVE_RECURSE "${work}")
