# How the project builds quickly while it is being edited.
#
# The project's libraries are shared objects on Unix, and executables are not relinked when only
# a library they use changed (CMAKE_LINK_DEPENDS_NO_SHARED): an edit to one core file rebuilds
# that library alone instead of relinking every test program. Windows keeps static libraries
# (no export annotations needed).
option(ZR_SHARED_LIBS "Build the project's libraries as shared objects" ${UNIX})
set(BUILD_SHARED_LIBS ${ZR_SHARED_LIBS})
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Line tables and function names are what a backtrace needs; full debug information costs a
  # quarter of every optimised compile.
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO
                       "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
  # lld links the sixty programs and libraries several times faster than the default linker.
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZR_HAVE_LLD)
  if(ZR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A clean build compiles each target's sources together in batches (unity build): the precompiled
# header is loaded and the project's own headers are parsed once per batch instead of once per file.
# Names private to a file must therefore be unique within its target. A tree that is edited file by
# file may turn it off (-DZR_UNITY_BUILD=OFF) to recompile single files.
option(ZR_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${ZR_UNITY_BUILD})
if(ZR_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A source file included into a batch is not a header, whatever GCC's check for headers thinks.
  add_compile_options(-Wno-subobject-linkage)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer over every target (a build folder of its own:
# `cmake -S . -B build-asan -DZR_SANITIZE=ON`), the precompiled headers below too: a header
# compiled without them is refused. Any report of undefined behaviour ends the program, so a test
# that trips one fails.
option(ZR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets linked with libFuzzer (clang only; tools/fuzz makes such a build). Without it
# they are linked with a plain driver that runs each target over its seed corpus under ctest.
option(ZR_LIBFUZZER "Link the fuzz targets with libFuzzer (clang)" OFF)
if(ZR_LIBFUZZER)
  # Coverage feedback from the libraries under test, not only from the targets. Only the fuzz
  # targets link in such a build (they bring libFuzzer, which the instrumented code needs).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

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
  # The tests' own two, with Qt Test, compiled as the tests are (zr_test_options).
  add_library(zr_pch_test_core OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
  target_link_libraries(zr_pch_test_core PRIVATE Qt6::Test)
  target_precompile_headers(zr_pch_test_core PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/test_core.h)
  add_library(zr_pch_test_widgets OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
  target_link_libraries(zr_pch_test_widgets PRIVATE Qt6::Test Qt6::Widgets)
  target_precompile_headers(zr_pch_test_widgets PRIVATE
                            ${PROJECT_SOURCE_DIR}/cmake/pch/test_widgets.h)
endif()

# zr_test_options(<target>): how test code is compiled. Test code itself needs no optimisation
# (the libraries under test keep theirs), and compiles in half the time without it. Qt's
# per-folder test-data paths are dropped so that one precompiled header serves every test; no test
# finds its data through them.
function(zr_test_options TARGET)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${TARGET} PRIVATE -O0 -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
endfunction()
if(ZR_PRECOMPILED_HEADERS)
  zr_test_options(zr_pch_test_core)
  zr_test_options(zr_pch_test_widgets)
endif()

# zr_use_pch(<target> core|widgets|test_core|test_widgets)
function(zr_use_pch TARGET KIND)
  if(ZR_PRECOMPILED_HEADERS)
    target_precompile_headers(${TARGET} REUSE_FROM zr_pch_${KIND})
  endif()
endfunction()

