# The version of a build: the project's version and, in a git checkout, the date (UTC) and the
# abbreviated hash of the commit, so that later commits sort later as Debian versions do:
# 0.1+git20261213.4511145. Without git, or outside a checkout, the project's version alone.
function(tessily_version_string source_dir base out_var)
    set(version ${base})
    find_program(TESSILY_GIT git)
    if(TESSILY_GIT)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${TESSILY_GIT} -C ${source_dir} log -1
                    --format=%cd.%h --date=format-local:%Y%m%d
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND commit MATCHES "^[0-9]+\\.[0-9a-f]+$")
            string(APPEND version "+git${commit}")
        endif()
    endif()
    set(${out_var} ${version} PARENT_SCOPE)
endfunction()

# Run as a script at every build (-DSOURCE_DIR -DBASE -DOUTPUT): writes the header that
# `tessily --version` prints from, touching it only when the version changed.
if(CMAKE_SCRIPT_MODE_FILE)
    tessily_version_string(${SOURCE_DIR} ${BASE} version)
    set(content "#pragma once\n#define TESSILY_VERSION \"${version}\"\n")
    set(old "")
    if(EXISTS ${OUTPUT})
        file(READ ${OUTPUT} old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE ${OUTPUT} "${content}")
    endif()
endif()
