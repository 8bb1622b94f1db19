# Fails when a file of the scene core includes a header from a subsystem built on top of it. The
# scene core may use only itself, the platform interfaces below it, Qt and the standard library.
file(GLOB_RECURSE sources ${SRC}/scene/*.cpp ${SRC}/scene/*.h)
set(offenders)
foreach(f IN LISTS sources)
  file(STRINGS ${f} hits REGEX "#include *\"(workspace|modelling|appearance|render|export|app)/")
  if(hits)
    list(APPEND offenders ${f})
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "Scene files include headers from a folder above them: ${offenders}")
endif()
message(STATUS "scene is below every other subsystem")
