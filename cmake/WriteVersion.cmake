# Writes the program's version header at every build: the project's version, plus the commit when
# the source is a git checkout (and "-modified" when it has uncommitted changes). The file is
# rewritten only when its text changes, so an unchanged commit rebuilds nothing.
# Called with -DKZ_VERSION=… -DKZ_SOURCE=… -DKZ_OUT=….
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${KZ_SOURCE}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${KZ_SOURCE}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${KZ_SOURCE}" status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes ERROR_QUIET)
    if(NOT changes STREQUAL "")
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
set(text "#pragma once\n// Made by cmake/WriteVersion.cmake at build time.\n#define KZ_VERSION \"${KZ_VERSION}\"\n#define KZ_COMMIT \"${commit}\"\n")
if(EXISTS "${KZ_OUT}")
  file(READ "${KZ_OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${KZ_OUT}" "${text}")
endif()
