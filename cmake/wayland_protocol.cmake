# Wayland protocols, compiled from their XML (Debian's packages) by wayland-scanner at build
# time: grindle_wayland_protocol(<library> <xml>...) makes a static library whose users include
# "<name>-client-protocol.h" (name: the XML file's name without ".xml").
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
find_library(WAYLAND_CLIENT_LIB wayland-client REQUIRED)
set(GRINDLE_WAYLAND_PROTOCOL_DIR ${CMAKE_BINARY_DIR}/generated/wayland)

# Where each protocol's XML lies on Debian 12.
set(GRINDLE_XDG_SHELL_XML /usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml)
set(GRINDLE_EXT_IDLE_NOTIFY_XML
    /usr/share/wayland-protocols/staging/ext-idle-notify/ext-idle-notify-v1.xml)
set(GRINDLE_IDLE_INHIBIT_XML
    /usr/share/wayland-protocols/unstable/idle-inhibit/idle-inhibit-unstable-v1.xml)
set(GRINDLE_KDE_IDLE_XML /usr/share/plasma-wayland-protocols/idle.xml)
set(GRINDLE_KDE_FAKE_INPUT_XML /usr/share/plasma-wayland-protocols/fake-input.xml)
# The layer shell's XML is shipped only with the Rust crate's sources.
file(GLOB GRINDLE_LAYER_SHELL_XML
     /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/wlr-layer-shell-unstable-v1.xml)

function(grindle_wayland_protocol library)
  set(sources)
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    set(copy ${GRINDLE_WAYLAND_PROTOCOL_DIR}/${name}.xml)
    set(header ${GRINDLE_WAYLAND_PROTOCOL_DIR}/${name}-client-protocol.h)
    set(code ${GRINDLE_WAYLAND_PROTOCOL_DIR}/${name}-protocol.c)
    # An argument called "namespace" is a C++ keyword in the header: the copy renames it.
    add_custom_command(
      OUTPUT ${header} ${code}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GRINDLE_WAYLAND_PROTOCOL_DIR}
      COMMAND sed "s/name=\"namespace\"/name=\"name_space\"/" ${xml} > ${copy}
      COMMAND ${WAYLAND_SCANNER} client-header ${copy} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${copy} ${code}
      DEPENDS ${xml}
      VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  add_library(${library} STATIC ${sources})
  set_target_properties(${library} PROPERTIES LINKER_LANGUAGE C)
  target_include_directories(${library} PUBLIC ${GRINDLE_WAYLAND_PROTOCOL_DIR})
  target_link_libraries(${library} PUBLIC ${WAYLAND_CLIENT_LIB})
endfunction()
