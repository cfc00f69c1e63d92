# The resources every Kestrune program for Windows carries: the icon, its
# manifest and the version Explorer shows in its Properties (file and
# product version from project(), product name, description, copyright).
#
#   kestrune_windows_resources(TARGET
#     DESCRIPTION "what the program is"   # FileDescription
#     MANIFEST path/to/program.exe.manifest)
#
# The icon is resource 1, the first, so that Explorer and the shortcut take
# it. A program with resources of its own adds its own .rc beside this one.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KESTRUNE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(KESTRUNE_PUBLISHER "Kestrune developers")

function(kestrune_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST" "")
  if(NOT arg_DESCRIPTION OR NOT arg_MANIFEST)
    message(FATAL_ERROR "kestrune_windows_resources(${target}): DESCRIPTION and MANIFEST are required")
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(RESOURCE_ICON ${PROJECT_SOURCE_DIR}/assets/kestrune.ico)
  cmake_path(ABSOLUTE_PATH arg_MANIFEST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE RESOURCE_MANIFEST)
  set(RESOURCE_DESCRIPTION "${arg_DESCRIPTION}")
  set(RESOURCE_INTERNAL_NAME ${output_name})
  set(RESOURCE_FILE_NAME ${output_name}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_resources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${RESOURCE_ICON} ${RESOURCE_MANIFEST})
endfunction()
