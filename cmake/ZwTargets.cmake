# SPDX-License-Identifier: GPL-3.0-or-later
# Every folder under src/ builds one static library, zw_<folder>, of one Qt
# tier: NONE (plain C++), Core, Gui or Widgets.
#   zw_library(<name> <tier> SOURCES <files>... [DEPS <targets>...])
# A library may use only libraries of its own tier or below, which is
# checked here, so a file that needs a higher tier shows where it went wrong.
set(ZW_TIERS NONE Core Gui Widgets)

function(zw_library name tier)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  list(FIND ZW_TIERS ${tier} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "zw_library(${name}): tier ${tier} is none of ${ZW_TIERS}")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      get_target_property(dep_rank ${dep} ZW_TIER_RANK)
      if(dep_rank AND dep_rank GREATER rank)
        message(FATAL_ERROR "zw_library(${name}): tier ${tier} cannot use ${dep}, of a higher tier")
      endif()
    endif()
  endforeach()
  add_library(zw_${name} STATIC ${ARG_SOURCES})
  set_target_properties(zw_${name} PROPERTIES ZW_TIER_RANK ${rank})
  target_include_directories(zw_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(NOT tier STREQUAL NONE)
    target_link_libraries(zw_${name} PUBLIC Qt6::${tier})
  else()
    set_target_properties(zw_${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  endif()
  target_link_libraries(zw_${name} PUBLIC ${ARG_DEPS})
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
