# The browser build's libraries, under the same target names the native build finds: SDL2,
# Dear ImGui and pugixml built from Debian's source packages (tools/web fetches them), and
# Debian's header-only libraries seen through a folder of links, so the compiler does not
# pick up the host's C library headers from /usr/include.
set(ENTOURAGE_WEB_SDL2 "" CACHE PATH "SDL2 built to WebAssembly (its install prefix)")
set(ENTOURAGE_WEB_IMGUI "" CACHE PATH "The Dear ImGui source folder")
set(ENTOURAGE_WEB_PUGIXML "" CACHE PATH "The pugixml source folder")
foreach(dir ENTOURAGE_WEB_SDL2 ENTOURAGE_WEB_IMGUI ENTOURAGE_WEB_PUGIXML)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} is not a folder (\"${${dir}}\"); build the browser version with tools/web")
  endif()
endforeach()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(lib nlohmann glm fmt stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing; run tools/setup")
  endif()
  if(NOT EXISTS "${host_headers}/${lib}")
    file(CREATE_LINK "/usr/include/${lib}" "${host_headers}/${lib}" SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${host_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${host_headers}/stb")
# WebGL 2 comes with the compiler; the program's link options ask for it.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
add_library(OpenGL::EGL INTERFACE IMPORTED)

# The browser has no SQLite, sockets or worker threads: the event store keeps its records in
# memory, the uploader and the remote fetch are off (platform/sdk, under __EMSCRIPTEN__), so
# these stand for nothing.
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION "${ENTOURAGE_WEB_SDL2}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${ENTOURAGE_WEB_SDL2}/include/SDL2")

add_library(web_pugixml STATIC "${ENTOURAGE_WEB_PUGIXML}/src/pugixml.cpp")
target_include_directories(web_pugixml SYSTEM PUBLIC "${ENTOURAGE_WEB_PUGIXML}/src")
target_compile_options(web_pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS web_pugixml)

set(imgui "${ENTOURAGE_WEB_IMGUI}")
add_library(web_imgui STATIC "${imgui}/imgui.cpp" "${imgui}/imgui_draw.cpp" "${imgui}/imgui_tables.cpp"
  "${imgui}/imgui_widgets.cpp" "${imgui}/backends/imgui_impl_sdl.cpp"
  "${imgui}/backends/imgui_impl_opengl3.cpp")
target_include_directories(web_imgui SYSTEM PUBLIC "${imgui}")
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(web_imgui PRIVATE -w)
target_link_libraries(web_imgui PUBLIC SDL2::SDL2)
add_library(PkgConfig::IMGUI ALIAS web_imgui)
