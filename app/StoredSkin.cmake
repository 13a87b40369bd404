# The program's stored skin package: the value of SkinStream (length, then the package
# file) as the resource SKINSTREAM, linked into every program that uses the app library.
# QH_STORED_SKIN names the package file, made by the target skins.
find_program(WRC wrc PATHS /usr/lib/wine REQUIRED)
set(STORED_SKIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/storedskin)
file(MAKE_DIRECTORY ${STORED_SKIN_DIR})
file(WRITE ${STORED_SKIN_DIR}/storedskin.rc "SKINSTREAM RCDATA \"skinstream.bin\"\n")
add_custom_command(
  OUTPUT ${STORED_SKIN_DIR}/storedskin.res
  COMMAND ${DEBIAN_PYTHON3} -c "import struct,sys; d=open(sys.argv[1],'rb').read(); open(sys.argv[2],'wb').write(struct.pack('<i',len(d))+d)"
          ${QH_STORED_SKIN} ${STORED_SKIN_DIR}/skinstream.bin
  COMMAND ${WRC} -o ${STORED_SKIN_DIR}/storedskin.res ${STORED_SKIN_DIR}/storedskin.rc
  WORKING_DIRECTORY ${STORED_SKIN_DIR}
  DEPENDS ${QH_STORED_SKIN}
  COMMENT "Storing the skin package in the program's resources"
  VERBATIM)
add_custom_target(app_stored_skin DEPENDS ${STORED_SKIN_DIR}/storedskin.res)
# The package comes from another directory's rule: the target orders it.
add_dependencies(app_stored_skin skins)
add_dependencies(app app_stored_skin)
target_link_libraries(app PUBLIC skin_data INTERFACE ${STORED_SKIN_DIR}/storedskin.res)
