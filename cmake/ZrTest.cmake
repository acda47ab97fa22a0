# How test code is compiled, with the precompiled headers (with Qt Test) of the widest layer
# that LIBS reaches.
function(zr_test_code TARGET LIBS)
  zr_test_options(${TARGET})
  target_compile_definitions(${TARGET} PRIVATE ZR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               ZR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(LIBS MATCHES "_ui|zr_shell|zr_print")
    zr_use_pch(${TARGET} test_widgets)
  else()
    zr_use_pch(${TARGET} test_core)
  endif()
endfunction()

# zr_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable per area, registered with CTest and run on the offscreen platform, with
# the shared test support (tests/support). Each test carries the label of its folder
# (`ctest -L link` runs the tests of src/link) and is compiled as zr_test_code says.
function(zr_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test zr_test_support ${T_LIBS})
  zr_test_code(${T_NAME} "${T_LIBS}")
  # Test code includes its own moc output, so the target's moc collection is empty: compiled
  # without the precompiled header it costs nothing instead of a second of loading that header.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
                                            LABELS ${area})
endfunction()

# zr_add_test_support(NAME <name> SOURCES <files...> LIBS <targets...>)
# Helpers several test programs of an area share, compiled once as the tests are.
function(zr_add_test_support)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${T_NAME} OBJECT ${T_SOURCES})
  target_link_libraries(${T_NAME} PUBLIC Qt6::Test zr_test_support ${T_LIBS})
  zr_test_code(${T_NAME} "${T_LIBS}")
endfunction()

# A test that drives the zr347-sim tool on a pseudo-terminal (POSIX only) learns its path.
function(zr_use_sim_tool TARGET)
  add_dependencies(${TARGET} zr347-sim)
  target_compile_definitions(${TARGET} PRIVATE ZR_SIM_TOOL="$<TARGET_FILE:zr347-sim>")
endfunction()
