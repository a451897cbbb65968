# Optimised builds (the package is made from one) are hardened as Debian hardens its own packages:
# fortified string functions, stack protector, read-only relocations bound at start. The flags are
# dpkg-buildflags' own, less its -g and -O, which the build type decides, and its source path map,
# which would leave the debugger of a developer's build without sources.
option(QUELVARA_HARDEN "Harden optimised builds with Debian's build flags" ON)
if(NOT QUELVARA_HARDEN OR QUELVARA_SANITIZE OR QUELVARA_FUZZ)
    # The sanitizers do not see into fortified functions, so those builds stay plain.
    return()
endif()
quelvara_require_program(QUELVARA_DPKG_BUILDFLAGS dpkg-buildflags DEBIAN dpkg-dev)

function(quelvara_buildflags out kind)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUELVARA_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map=|fdebug-prefix-map=).*")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

quelvara_buildflags(harden_cpp CPPFLAGS)
quelvara_buildflags(harden_cxx CXXFLAGS)
quelvara_buildflags(harden_ld LDFLAGS)
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
foreach(flag IN LISTS harden_cpp harden_cxx)
    add_compile_options("$<${optimised}:${flag}>")
endforeach()
foreach(flag IN LISTS harden_ld)
    add_link_options("$<${optimised}:${flag}>")
endforeach()
string(JOIN " " shown ${harden_cpp} ${harden_cxx} ${harden_ld})
message(STATUS "Optimised builds hardened with: ${shown}")
