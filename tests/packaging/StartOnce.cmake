# start_once(<program> <work folder>): starts the program once as a new user would, with a home of
# its own under the work folder, and quits it after its first paint; fails unless the start made
# the user's folders and copied the examples into them. Sets USER_FOLDER in the caller.
function(start_once program work)
  set(home ${work}/home)
  file(REMOVE_RECURSE ${home} ${work}/runtime)
  file(MAKE_DIRECTORY ${home} ${work}/runtime)
  file(CHMOD ${work}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_DATA_HOME=${home}/.local/share
            XDG_CONFIG_HOME=${home}/.config XDG_RUNTIME_DIR=${work}/runtime
            QT_QPA_PLATFORM=offscreen NORRIK_QUIT_AFTER_FIRST_PAINT=0 ${program}
    RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 120)
  if(failed)
    message(FATAL_ERROR "${program} did not start and quit (${failed}):\n${said}")
  endif()
  set(user ${home}/.local/share/NorrikCAD)
  foreach(file Objects/Courtyard.obj Objects/House.lig Textures/Examples.tex Textures/Brick.bmp
               Materials/Global.mat)
    if(NOT EXISTS ${user}/${file})
      message(FATAL_ERROR "the first start did not copy ${file} into ${user}")
    endif()
  endforeach()
  set(USER_FOLDER ${user} PARENT_SCOPE)
endfunction()
