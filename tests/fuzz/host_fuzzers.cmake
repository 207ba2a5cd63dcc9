# libFuzzer harnesses of the host bridge and the ad gate: host messages, the lookup's
# reply, calendar files, host scripts. Built with clang when DUSKFALL_FUZZ is on:
#
#   cmake -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#     -DDUSKFALL_FUZZ=ON -DDUSKFALL_TESTS=OFF -DDUSKFALL_BENCH=OFF \
#     "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function -fno-omit-frame-pointer" \
#   && cmake --build build/fuzz -j8 && ctest --test-dir build/fuzz -L fuzz
#
# Each harness fuzz_<name> is also the ctest test fuzz.<name>: a fixed number of runs
# from a fixed seed, starting from corpus/<name>/. Where the fuzz folder's own
# CMakeLists defines duskfall_fuzzer, that one is used; this file then adds only its
# duskfall_fuzzer lines.
if(NOT COMMAND duskfall_fuzzer)
  function(duskfall_fuzzer name)
    cmake_parse_arguments(F "" "RUNS" "LIBS;SEEDS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_link_libraries(${target} PRIVATE ${F_LIBS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${work})
    add_test(NAME fuzz.${name}
             COMMAND ${target} -runs=${F_RUNS} -seed=1 -timeout=20 -rss_limit_mb=4096 ${work}
                     ${CMAKE_CURRENT_LIST_DIR}/corpus/${name} ${F_SEEDS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900)
  endfunction()
endif()

duskfall_fuzzer(host_messages RUNS 3000 LIBS duskfall_app)
duskfall_fuzzer(host_reply RUNS 50000 LIBS duskfall_app)
duskfall_fuzzer(host_calendar RUNS 20000 LIBS duskfall_app SEEDS ${PROJECT_SOURCE_DIR}/content/calendars)
duskfall_fuzzer(host_script RUNS 50000 LIBS duskfall_app)
