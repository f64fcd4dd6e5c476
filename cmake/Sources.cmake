# What each library of src/ is built from, shared by the native and the browser build so
# that both name what they build. Needs TARNVIEW_ROOT and CODEPAGE_GEN; FONT_GEN
# (GeneratedSources.cmake) belongs to the kit.
set(TV_SRC ${TARNVIEW_ROOT}/src)

# The file formats: readers that take bytes and return a value or a fault, writers that
# take a value and return bytes. PNG (libpng) and XML (expat) are lists of their own: the
# browser build puts its stand-ins (web/NoPng.cpp, web/NoXml.cpp) in their place, so that
# neither they nor their libraries reach the download.
file(GLOB TV_FORMATS_SRC CONFIGURE_DEPENDS ${TV_SRC}/formats/*.cpp)
list(FILTER TV_FORMATS_SRC EXCLUDE REGEX "/(Png|Xml)\\.cpp$")
set(TV_PNG_SRC ${TV_SRC}/formats/Png.cpp)
set(TV_XML_SRC ${TV_SRC}/formats/Xml.cpp)

# The platform: the graphics kit, the run time, file access. PNG files on disk are a list
# of their own, replaced in the browser by web/NoPng.cpp with the PNG format itself.
file(GLOB TV_KIT_SRC CONFIGURE_DEPENDS ${TV_SRC}/platform/kit/*.cpp)
file(GLOB TV_RUNTIME_SRC CONFIGURE_DEPENDS ${TV_SRC}/platform/runtime/*.cpp)
set(TV_IO_SRC
  ${TV_SRC}/platform/io/CodePage.cpp
  ${TV_SRC}/platform/io/DataFiles.cpp
  ${TV_SRC}/platform/io/FileIo.cpp
  ${CODEPAGE_GEN})
set(TV_PNG_FILE_SRC ${TV_SRC}/platform/io/PngFile.cpp)
# What every backend reports (keystrokes and the PC key table), built with the platform
# because the run time's key scripts share it.
set(TV_INPUT_SRC ${TV_SRC}/platform/backends/Input.cpp)
set(TV_PLATFORM_SRC ${TV_KIT_SRC} ${TV_RUNTIME_SRC} ${TV_IO_SRC} ${TV_INPUT_SRC})

# The backends, each a library of its own: headless (the run time's default), the window
# geometry the desktop window and the page share, the desktop window (SDL), and the page
# (its key and wheel translation is plain C++ and tested natively).
set(TV_HEADLESS_SRC ${TV_SRC}/platform/backends/headless/HeadlessBackend.cpp)
set(TV_WINDOW_SRC ${TV_SRC}/platform/backends/WindowGeometry.cpp)
set(TV_SDL_SRC ${TV_SRC}/platform/backends/sdl/SdlBackend.cpp ${TV_SRC}/platform/backends/sdl/SdlX11.cpp
  ${TV_SRC}/platform/backends/sdl/FileWatch.cpp)
set(TV_WEB_INPUT_SRC
  ${TV_SRC}/platform/backends/web/WebKeys.cpp
  ${TV_SRC}/platform/backends/web/WebWheel.cpp)
set(TV_WEB_SRC ${TV_SRC}/platform/backends/web/WebBackend.cpp ${TV_WEB_INPUT_SRC})

# The layers above the platform: every file of their folder.
file(GLOB TV_MODEL_SRC CONFIGURE_DEPENDS ${TV_SRC}/model/*.cpp)
file(GLOB TV_DISPLAY_SRC CONFIGURE_DEPENDS ${TV_SRC}/display/*.cpp)
file(GLOB TV_EDITOR_SRC CONFIGURE_DEPENDS ${TV_SRC}/editor/*.cpp)
set(TV_PROFILES_SRC ${TV_SRC}/editions/cga/Profile.cpp ${TV_SRC}/editions/ega/Profile.cpp)
