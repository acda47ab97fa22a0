# How the project builds quickly while it is being edited.
#
# The project's libraries are shared objects on Unix, and executables are not relinked when only
# a library they use changed (CMAKE_LINK_DEPENDS_NO_SHARED): an edit to one core file rebuilds
# that library alone instead of relinking every test program. Windows keeps static libraries
# (no export annotations needed).
option(ZR_SHARED_LIBS "Build the project's libraries as shared objects" ${UNIX})
set(BUILD_SHARED_LIBS ${ZR_SHARED_LIBS})
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Qt's headers dominate every compile. Two precompiled headers serve all targets: one of Qt Core
# for the core (which must not see the widgets) and one with Qt Widgets for the pages, the window
# and their tests.
option(ZR_PRECOMPILED_HEADERS "Precompile the Qt headers" ON)
if(ZR_PRECOMPILED_HEADERS)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    # ccache caches compiles that use a precompiled header only when it sees the header's name.
    add_compile_options(-fpch-preprocess)
  endif()
  add_library(zr_pch_core OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
  target_link_libraries(zr_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(zr_pch_core PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/core.h)
  add_library(zr_pch_widgets OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
  target_link_libraries(zr_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(zr_pch_widgets PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/widgets.h)
endif()

# zr_use_pch(<target> core|widgets)
function(zr_use_pch TARGET KIND)
  if(ZR_PRECOMPILED_HEADERS)
    target_precompile_headers(${TARGET} REUSE_FROM zr_pch_${KIND})
  endif()
endfunction()
