# SPDX-License-Identifier: GPL-3.0-or-later
# The program icon in the hicolor sizes, rendered from the one SVG at build
# time into ${ZW_ICON_DIR}/<N>x<N>/apps/${ZW_APP_ID}.png, and installed with
# the SVG as the scalable size. The target zw_icons renders them.
set(ZW_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ZW_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

function(zw_render_icons svg)
  find_program(ZW_RSVG_CONVERT rsvg-convert REQUIRED)
  set(rendered "")
  foreach(size IN LISTS ZW_ICON_SIZES)
    set(png ${ZW_ICON_DIR}/${size}x${size}/apps/${ZW_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZW_ICON_DIR}/${size}x${size}/apps
      COMMAND ${ZW_RSVG_CONVERT} --width=${size} --height=${size}
              --output=${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND rendered ${png})
  endforeach()
  add_custom_target(zw_icons ALL DEPENDS ${rendered})
  install(DIRECTORY ${ZW_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ZW_APP_ID}.svg)
endfunction()

# Every rendered size as a window icon, :/icons/zechwert-<N>.png, so that
# neither a title bar nor a task switcher scales one picture.
function(zw_desktop_identity target)
  set(pngs "")
  foreach(size IN LISTS ZW_ICON_SIZES)
    set(png ${ZW_ICON_DIR}/${size}x${size}/apps/${ZW_APP_ID}.png)
    set_source_files_properties(${png} PROPERTIES GENERATED TRUE
                                QT_RESOURCE_ALIAS zechwert-${size}.png)
    list(APPEND pngs ${png})
  endforeach()
  qt_add_resources(${target} icons PREFIX /icons FILES ${pngs} OUTPUT_TARGETS resources)
  foreach(user IN LISTS resources ITEMS ${target})
    add_dependencies(${user} zw_icons)
  endforeach()
endfunction()
