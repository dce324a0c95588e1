# cmake -DSOURCE=<file> -DTARGET=<file> -P CopyIfMissing.cmake: copies SOURCE to TARGET only when
# TARGET does not exist yet.
if(NOT EXISTS "${TARGET}")
  get_filename_component(folder "${TARGET}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
