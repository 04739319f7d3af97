# SPDX-License-Identifier: GPL-3.0-or-later
# Every layer is a static library made of the sources in its folder, so a
# new file needs no edit of a build file. A folder may hold more than one
# library: zw_layer(<name> FILES <stem>...) takes the files of those stems
# (.h, .cpp, .qrc); the folder's last call, without FILES, takes the rest.
function(zw_layer name)
  cmake_parse_arguments(ARG "" "" "FILES;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  get_property(taken DIRECTORY PROPERTY ZW_TAKEN_SOURCES)
  if(ARG_FILES)
    set(chosen "")
    foreach(src IN LISTS sources)
      get_filename_component(stem ${src} NAME_WE)
      if(stem IN_LIST ARG_FILES)
        list(APPEND chosen ${src})
      endif()
    endforeach()
    foreach(stem IN LISTS ARG_FILES)
      if(NOT chosen MATCHES "/${stem}\\.")
        message(FATAL_ERROR "zw_layer(${name}): no file ${stem} in ${CMAKE_CURRENT_SOURCE_DIR}")
      endif()
    endforeach()
    set(sources ${chosen})
    set_property(DIRECTORY APPEND PROPERTY ZW_TAKEN_SOURCES ${sources})
  elseif(taken)
    list(REMOVE_ITEM sources ${taken})
  endif()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(zw_${name} STATIC ${sources})
    # Also linked into the drawing module; Qt asks for this itself, the
    # layers without Qt have to.
    set_target_properties(zw_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(zw_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zw_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(zw_${name} INTERFACE)
    target_include_directories(zw_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zw_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Every tst_*.cpp in a test folder is its own test program, linked against
# the layer it tests. Unit tests carry the label "unit" and also run in the
# sanitizer build, where ZW_SANITIZED is defined for what runs only outside it.
function(zw_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE zw_${layer} ${ARG_DEPS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
      ZW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" $<$<BOOL:${ZW_SANITIZE}>:ZW_SANITIZED>)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endfunction()
