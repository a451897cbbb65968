# Finding what the build needs: a missing dependency stops the configure with the Debian package
# that provides it, and scripts/install-deps.sh installs them all.

# quelvara_require(<package> DEBIAN <debian-package> [find_package arguments...])
macro(quelvara_require package)
    cmake_parse_arguments(_require "" "DEBIAN" "" ${ARGN})
    find_package(${package} ${_require_UNPARSED_ARGUMENTS} QUIET)
    if(NOT ${package}_FOUND)
        message(FATAL_ERROR "${package} was not found. Install the Debian package "
            "${_require_DEBIAN} (scripts/install-deps.sh installs everything the build needs).")
    endif()
    # Found now, so this only sets what REQUIRED would (and states what is required).
    find_package(${package} ${_require_UNPARSED_ARGUMENTS} REQUIRED)
endmacro()

# quelvara_require_program(<variable> <program> DEBIAN <debian-package>)
function(quelvara_require_program variable program)
    cmake_parse_arguments(_require "" "DEBIAN" "" ${ARGN})
    find_program(${variable} ${program})
    if(NOT ${variable})
        message(FATAL_ERROR "${program} was not found. Install the Debian package "
            "${_require_DEBIAN} (scripts/install-deps.sh installs everything the build needs).")
    endif()
endfunction()
