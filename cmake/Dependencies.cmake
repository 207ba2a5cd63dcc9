# Every dependency comes from a Debian package; see .ci/run for the list.
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Bullet REQUIRED)
# Time zones from the system's tz data (GCC 12's <chrono> has no zone database yet).
find_package(Threads REQUIRED)
find_package(date CONFIG REQUIRED)
# glTF 2.0 meshes; Debian ships tinygltf as a shared library with a CMake package.
find_package(TinyGLTF REQUIRED)

add_library(duskfall::bullet INTERFACE IMPORTED)
target_include_directories(duskfall::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(duskfall::bullet INTERFACE BulletDynamics BulletCollision LinearMath)

# Recast/Detour ship no CMake package on Debian: find the libraries by hand.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(duskfall::recast INTERFACE IMPORTED)
target_include_directories(duskfall::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(duskfall::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(DUSKFALL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DUSKFALL_TESTS OR DUSKFALL_BENCH)
  # The local HTTPS server of the network tests makes its certificates at run time.
  find_package(OpenSSL REQUIRED)
endif()
if(DUSKFALL_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The desktop window (duskfall play): SDL2, OpenGL, FreeType and fontconfig for its
# texts, libpng for screenshots, Dear ImGui (whose Debian library carries the SDL2 and
# OpenGL 3 backends) for the overlay.
find_package(SDL2 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)  # with stb, which it needs
add_library(duskfall::imgui INTERFACE IMPORTED)
target_link_libraries(duskfall::imgui INTERFACE PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
