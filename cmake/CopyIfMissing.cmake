# cmake -DSOURCE=<file> -DTARGET=<file> -P CopyIfMissing.cmake: copies SOURCE to TARGET unless TARGET
# exists, so a file the user has changed is never replaced.
if(NOT EXISTS "${TARGET}")
  get_filename_component(dir "${TARGET}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
